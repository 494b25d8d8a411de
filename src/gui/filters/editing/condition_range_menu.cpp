/*
 * Builds the pop-up menu of a condition field from the entry texts for a match count, and carries
 * out a chosen entry on that field.
 */
#include "filters/editing/condition_range_menu.h"

#include "filters/editing/base_condition.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

void FillConditionRangeMenu(QMenu* menu, int match)
{
    menu->clear();
    for (const QString& text : ConditionRangeMenuTexts(match)) {
        if (text == QLatin1String("-"))
            menu->addSeparator();
        else
            menu->addAction(text);
    }
}

void ApplyConditionRangeItem(QLineEdit* field, const QAction* item)
{
    // The menu's accelerator marks are no part of the range.
    const QString text = item->text().remove(u'&');
    // Selecting everything first makes Copy take the whole field and Past replace all of it.
    field->selectAll();
    if (text == QLatin1String("Copy"))
        field->copy();
    else if (text == QLatin1String("Past"))
        field->paste();
    else
        field->setText(text);
}

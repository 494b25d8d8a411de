#include "widgets/control_kit.h"

#include <QPalette>

QColor ColorFromTColor(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void TRzButton::SetFontColor(int color)
{
    m_fontColor = color;
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, ColorFromTColor(color));
    setPalette(p);
}

void FillPositionItems(TRzCheckList* list, int count, int ticked)
{
    list->clear();
    for (int n = 1; n <= count; ++n) {
        auto* item = new QListWidgetItem(QString::number(n), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(n <= ticked ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList ListItemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void DeleteSelectedItem(QListWidget* list)
{
    QListWidgetItem* selected = list->currentItem();
    if (!selected || !selected->isSelected())
        return;
    const int row = list->row(selected);
    delete list->takeItem(row);
    list->clearSelection();
    if (row < list->count())
        list->setCurrentRow(row);
    else
        list->setCurrentItem(nullptr);
}

/*
 * Builds the grid's condition box: a read-only white line edit and a "..." button in one
 * zero-margin row. Text is set and read through SetText and Text, and a click on the button is
 * passed on as EditButtonClicked.
 */
#include "filters/editing/condition_edit_box.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TDBEditEh::TDBEditEh(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setReadOnly(true);
    Edit->setStyleSheet(QStringLiteral("background-color: white;"));
    EditButton = new QToolButton(this);
    EditButton->setObjectName(QStringLiteral("EditButton"));
    EditButton->setText(QStringLiteral("..."));
    // Stretch factor 1 gives the field all the spare width, while the button keeps its own size.
    layout->addWidget(Edit, 1);
    layout->addWidget(EditButton);
    // no handler: forwards the signal
    connect(EditButton, &QToolButton::clicked, this, &TDBEditEh::EditButtonClicked);
}

void TDBEditEh::SetText(const QString& text)
{
    Edit->setText(text);
}

QString TDBEditEh::Text() const
{
    return Edit->text();
}

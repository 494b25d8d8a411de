/*
 * A modal dialog for one new drawing, with a date picker and a line edit for the drawn numbers.
 * Each time it is shown, the date resets to today and focus goes to the numbers. Ok checks the
 * numbers with DrawingNumbersProblem, using g_Match + g_Bouns and g_From. If there is a problem it
 * shows it and stays open; otherwise it sets Accepted to 1 and accepts. Close sets Accepted to 0.
 * The opener reads Accepted and both inputs after exec returns.
 */
#include "lottery/add_insert_form.h"

#include "app/globals.h"
#include "lottery/drawing_editing.h"
#include "platform/prompter.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

TAddInsertForm::TAddInsertForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AddInsertForm"));
    setWindowTitle(QStringLiteral("Add Drawings"));
    auto* rows = new QVBoxLayout(this);
    auto* tabs = new TRzPageControl(this);
    tabs->setObjectName(QStringLiteral("RzPageControl1"));
    TabSheet1 = new QWidget(tabs);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    tabs->addTab(TabSheet1, QStringLiteral("Add Drawings"));
    rows->addWidget(tabs);

    auto* page = new QVBoxLayout(TabSheet1);
    RzDateTimePicker1 = new QDateEdit(TabSheet1);
    RzDateTimePicker1->setObjectName(QStringLiteral("RzDateTimePicker1"));
    RzDateTimePicker1->setCalendarPopup(true);
    // The locale's short date, but with the year in full: a two-digit year typed into
    // the picker would land in the wrong century.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Example: "M/d/yy" becomes "M/d/yyyy". A format that already holds "yyyy" is left alone,
    // because replacing "yy" inside it would produce eight y's.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    RzDateTimePicker1->setDisplayFormat(format);
    page->addWidget(RzDateTimePicker1);
    auto* line = new QHBoxLayout;
    Label2 = new TLabel(QStringLiteral("Drawn Numbers:"), TabSheet1);
    Label2->setObjectName(QStringLiteral("Label2"));
    RzEdit1 = new TRzEdit(TabSheet1);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    line->addWidget(Label2);
    line->addWidget(RzEdit1, 1);
    page->addLayout(line);
    Label3 = new TLabel(QStringLiteral("Format: 1 0 7"), TabSheet1);
    Label3->setObjectName(QStringLiteral("Label3"));
    page->addWidget(Label3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    RzBitBtn2 = new TRzBitBtn(QStringLiteral("Ok(&S)"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new TRzBitBtn(QStringLiteral("Close(&C)"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    rows->addLayout(buttons);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TAddInsertForm::RzBitBtn2Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TAddInsertForm::RzBitBtn3Click);
}

void TAddInsertForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so reopening the same dialog resets the date again.
    FormShow();
}

void TAddInsertForm::FormShow()
{
    RzDateTimePicker1->setDate(QDate::currentDate());
    RzEdit1->setFocus();
}

void TAddInsertForm::RzBitBtn2Click()
{
    // An empty edit makes Ok do nothing at all: no message and no close.
    if (RzEdit1->text().isEmpty())
        return;
    // A line the other windows cannot read would spoil the history for all of them, so
    // the numbers are checked here, while the user can still correct them.
    const QString problem = DrawingNumbersProblem(RzEdit1->text().trimmed(), g_Match + g_Bouns, g_From);
    if (!problem.isEmpty()) {
        prompter().MessageBox(problem, QStringLiteral("Tip"), Prompter::Ok, Prompter::Icon::Information);
        // Focus goes back to the numbers so the user can correct them at once, with the dialog
        // still open.
        RzEdit1->setFocus();
        return;
    }
    Accepted = 1;
    accept();
}

void TAddInsertForm::RzBitBtn3Click()
{
    Accepted = 0;
    reject();
}

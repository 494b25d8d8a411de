/*
 * Builds one small input dialog that serves three callers told apart by the window title: Random,
 * Input Numbers and Add a Ticket. OK accepts any non-empty text, except that under the title
 * Random the text must read as an integer. Through PresetOfCaption the title also picks the
 * section and key under which every close stores the edit text in the lottery's state file; a
 * title without a preset stores nothing. Enter in the edit clicks OK, and Escape is swallowed.
 */
#include "tickets/random_form.h"

#include "app/globals.h"
#include "app/lottery_settings.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QGridLayout>
#include <QKeyEvent>

TrandomForm* randomForm = nullptr;

// Maps a title to its section and key; any other title gives an empty preset, which FormClose
// takes as nothing to store.
RandomFormPreset PresetOfCaption(const QString& caption)
{
    if (caption == QLatin1String("Random"))
        return {QStringLiteral("Ramdom"), QStringLiteral("RamdomNumbers")};
    if (caption == QLatin1String("Input Numbers"))
        return {QStringLiteral("Select"), QStringLiteral("SelectNumbers")};
    if (caption == QLatin1String("Add a Ticket"))
        return {QStringLiteral("AddSelect"), QStringLiteral("AddNumbers")};
    return {};
}

TrandomForm::TrandomForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("randomForm"));
    setWindowTitle(QStringLiteral("Random"));
    // Title bar, system menu and close button only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Label1 = new TLabel(QStringLiteral("Please input random numbers count:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new TLabel(QStringLiteral("It must be an integer!"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: navy"));
    Edit1 = new TRzEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setStyleSheet(QStringLiteral("background: #FFFFE1"));
    BitBtnOk = new TRzBitBtn(QStringLiteral("Ok(&O)"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnCnacel = new TRzBitBtn(QStringLiteral("Cancel(&C)"), this);
    BitBtnCnacel->setObjectName(QStringLiteral("BitBtnCnacel"));
    // Enter is the edit line's business (it presses OK itself), never a default button's.
    for (TRzBitBtn* b : {BitBtnOk, BitBtnCnacel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(BitBtnOk, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(BitBtnCnacel, 1, 1);
    // The edit spans both columns, under the labels and buttons.
    grid->addWidget(Edit1, 2, 0, 1, 2);

    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TrandomForm::BitBtnOkClick);
    ConnectCommand(BitBtnCnacel, &QPushButton::clicked, this, &TrandomForm::BitBtnCnacelClick);
    Edit1->installEventFilter(this);
    Edit1->setFocus();
    // Focus given to the dialog passes on to the edit.
    setFocusProxy(Edit1);
}

void TrandomForm::BitBtnOkClick()
{
    const QString text = Edit1->text();
    // Empty text does nothing: the dialog stays open and shows no message.
    if (text.isEmpty())
        return;
    // The check depends on the title at the time of the click, so any other title skips it.
    if (windowTitle() == QLatin1String("Random")) {
        // The count reads as the old conversion did: leading blanks skipped, nothing after.
        qsizetype start = 0;
        // Only spaces are skipped at the front, not tabs; "  12" is checked as "12".
        while (start < text.size() && text[start] == QLatin1Char(' '))
            ++start;
        if (!TryStrToInt(QStringView(text).mid(start))) {
            prompter().ShowMessage(QStringLiteral("Format error!"));
            return;
        }
    }
    // Set before accept() ends the dialog, so the caller reads true afterwards.
    Accepted = true;
    accept();
}

void TrandomForm::BitBtnCnacelClick()
{
    Accepted = false;
    reject();
}

void TrandomForm::FormClose()
{
    const RandomFormPreset preset = PresetOfCaption(windowTitle());
    // A title with no preset leaves the state file untouched.
    if (preset.Section.isEmpty())
        return;
    // The path is set on each store, so the text goes to the state file of the lottery current
    // now.
    RzRegIniFile.SetPath(g_LotteryFolder + kCurrentSetIni);
    RzRegIniFile.WriteString(preset.Section, preset.Key, Edit1->text());
}

void TrandomForm::done(int result)
{
    // A preset that cannot be stored must not hold the dialog open: it closes with the
    // user's choice and the failure is shown once.
    QString failure;
    // Only std::exception is caught; its message is kept and shown after QDialog::done, once the
    // dialog has ended.
    try {
        FormClose();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    QDialog::done(result);
    if (!failure.isEmpty())
        ShowException(Exception(failure));
}

bool TrandomForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and keypad Enter both click OK; returning true keeps the edit from handling the
        // key itself.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtnOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TrandomForm::keyPressEvent(QKeyEvent* event)
{
    // Escape is not bound: only OK, Cancel and the close box end the dialog.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event and skipping the base call keeps QDialog from rejecting the dialog
        // on Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

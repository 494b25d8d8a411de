/*
 * Edits the drawing history file named by g_DrawingsFile through a list box that shows one entry
 * per file line. Each edit button builds its change with a drawing_editing function on the file
 * and passes it to RunEdit. RunEdit refills the list from the returned lines, or reloads the file
 * if the edit throws, then restores the selected row. Add, Insert, Split and Update first open
 * their own modal dialogs. HistoryChanged records a successful change so that Close refreshes the
 * main window's drawing combo. done reloads the main window's lottery when the list has grown
 * since the first show.
 */
#include "lottery/drawings_form.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "lottery/add_insert_form.h"
#include "lottery/drawing_editing.h"
#include "lottery/drawing_history.h"
#include "lottery/split_form.h"
#include "lottery/update_form.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

TDrawingsForm* DrawingsForm = nullptr;

namespace {

const QString kTextFileFilter = QStringLiteral("Text file(*.Txt)|*.Txt");

// Creates a named button and appends it to the given column, so the column's order follows the
// order of the calls below.
TRzBitBtn* Button(QWidget* parent, const char* name, const char* caption, QVBoxLayout* into)
{
    auto* b = new TRzBitBtn(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    into->addWidget(b);
    return b;
}

} // namespace

TDrawingsForm::TDrawingsForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DrawingsForm"));
    setWindowTitle(QStringLiteral("Edit Drawings"));
    resize(560, 460);
    auto* rows = new QVBoxLayout(this);
    auto* tabs = new TRzPageControl(this);
    tabs->setObjectName(QStringLiteral("RzPageControl1"));
    auto* sheet = new QWidget(tabs);
    sheet->setObjectName(QStringLiteral("TabSheet1"));
    tabs->addTab(sheet, QStringLiteral("Edit Drawings"));
    rows->addWidget(tabs);

    auto* columns = new QHBoxLayout(sheet);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right);

    Label1 = new TLabel(QStringLiteral("Drawings:"), sheet);
    Label1->setObjectName(QStringLiteral("Label1"));
    left->addWidget(Label1);
    drawsListBox = new TRzListBox(sheet);
    drawsListBox->setObjectName(QStringLiteral("drawsListBox"));
    left->addWidget(drawsListBox, 1);
    auto* editRow = new QHBoxLayout;
    RzEdit1 = new TRzEdit(sheet);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzBitBtn1 = new TRzBitBtn(QStringLiteral("Modify(&M)"), sheet);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    editRow->addWidget(RzEdit1, 1);
    editRow->addWidget(RzBitBtn1);
    left->addLayout(editRow);
    totalLabel = new TLabel(sheet);
    totalLabel->setObjectName(QStringLiteral("totalLabel"));
    left->addWidget(totalLabel);

    splitRzBitBtn1 = Button(sheet, "splitRzBitBtn1", "Split(&S)", right);
    RzBitBtn2 = Button(sheet, "RzBitBtn2", "Add(&A)", right);
    RzBitBtn7 = Button(sheet, "RzBitBtn7", "Insert(&T)", right);
    RzBitBtn4 = Button(sheet, "RzBitBtn4", "Delete(&D)", right);
    RzBitBtn5 = Button(sheet, "RzBitBtn5", "Export(&E)", right);
    RzBitBtn6 = Button(sheet, "RzBitBtn6", "Import(&I)", right);
    RzBitBtn10 = Button(sheet, "RzBitBtn10", "Update", right);
    RzBitBtn9 = Button(sheet, "RzBitBtn9", "Next(&E)", right);
    RzBitBtn8 = Button(sheet, "RzBitBtn8", "Previous(&P)", right);
    right->addStretch(1);
    RzBitBtn3 = Button(sheet, "RzBitBtn3", "Close(&C)", right);

    ConnectCommand(drawsListBox, &QListWidget::currentRowChanged, this, &TDrawingsForm::drawsListBoxClick);
    ConnectCommand(RzBitBtn9, &QPushButton::clicked, this, &TDrawingsForm::RzBitBtn9Click);
    ConnectCommand(RzBitBtn8, &QPushButton::clicked, this, &TDrawingsForm::RzBitBtn8Click);
    ConnectCommand(RzBitBtn1, &QPushButton::clicked, this, &TDrawingsForm::RzBitBtn1Click);
    ConnectCommand(RzBitBtn4, &QPushButton::clicked, this, &TDrawingsForm::RzBitBtn4Click);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TDrawingsForm::RzBitBtn2Click);
    ConnectCommand(RzBitBtn7, &QPushButton::clicked, this, &TDrawingsForm::RzBitBtn7Click);
    ConnectCommand(RzBitBtn6, &QPushButton::clicked, this, &TDrawingsForm::RzBitBtn6Click);
    ConnectCommand(RzBitBtn5, &QPushButton::clicked, this, &TDrawingsForm::RzBitBtn5Click);
    ConnectCommand(splitRzBitBtn1, &QPushButton::clicked, this, &TDrawingsForm::splitRzBitBtn1Click);
    ConnectCommand(RzBitBtn10, &QPushButton::clicked, this, &TDrawingsForm::RzBitBtn10Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TDrawingsForm::RzBitBtn3Click);
}

QString TDrawingsForm::HistoryPath() const
{
    return g_DrawingsFile;
}

void TDrawingsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show. Later shows keep the list and CountAtShow as they
    // were.
    if (m_shown)
        return;
    m_shown = true;
    RunReportingErrors([this] { FormShow(); });
}

void TDrawingsForm::FormShow()
{
    RefillDrawingList(LoadDrawingLines(HistoryPath()), true);
    // Baseline for done: a list longer than this at closing makes the main window reload the
    // lottery.
    CountAtShow = drawsListBox->count();
}

void TDrawingsForm::RefillDrawingList(const QStringList& lines, bool collectWeekdays)
{
    // Signals are blocked so that clearing and refilling do not fire drawsListBoxClick on each row
    // change, each of which would reread the file.
    const QSignalBlocker block(drawsListBox);
    drawsListBox->clear();
    for (const QString& line : lines)
        drawsListBox->addItem(DrawingListLine(line));
    if (collectWeekdays)
        CollectWeekdays(lines, SeenWeekdays);
    // Selects the last row. On an empty list this is row -1, which leaves nothing selected.
    drawsListBox->setCurrentRow(drawsListBox->count() - 1);
    totalLabel->setText(QStringLiteral("Total Drawings: %1.").arg(lines.size()));
    if (!lines.isEmpty())
        RzEdit1->setText(lines.last());
}

void TDrawingsForm::SelectRow(int row)
{
    // Out-of-range rows are ignored, so Next on the last row and Previous on the first do nothing.
    if (row < 0 || row >= drawsListBox->count())
        return;
    {
        const QSignalBlocker block(drawsListBox);
        drawsListBox->setCurrentRow(row);
    }
    // Called directly because the blocked signal did not fire, so the edit still follows the newly
    // selected row.
    drawsListBoxClick();
}

bool TDrawingsForm::RunEdit(const std::function<QStringList()>& edit, bool collectWeekdays)
{
    // Taken before the edit because RefillDrawingList moves the selection to the last row.
    const int selected = drawsListBox->currentRow();
    QStringList lines;
    bool done = false;
    try {
        lines = edit();
        done = true;
    } catch (const ERangeError&) {
        // Nothing selected to change: the file stays as it is.
        lines = LoadDrawingLines(HistoryPath());
    } catch (const std::exception& e) {
        // A save that failed is told; the list shows the file as it still is.
        ShowException(e);
        lines = LoadDrawingLines(HistoryPath());
    }
    RefillDrawingList(lines, collectWeekdays);
    // Example: with row 3 selected and a delete that leaves 3 lines, row 3 is out of range, so the
    // selection stays on the last row set by the refill.
    SelectRow(selected);
    // True only when the edit returned normally; the callers set HistoryChanged from this.
    return done;
}

void TDrawingsForm::drawsListBoxClick()
{
    const int row = drawsListBox->currentRow();
    // The edit takes the raw line from the file by index, so list rows must match file lines one
    // to one.
    const QStringList lines = LoadDrawingLines(HistoryPath());
    if (row >= 0 && row < lines.size())
        RzEdit1->setText(lines[row]);
}

void TDrawingsForm::RzBitBtn9Click()
{
    SelectRow(drawsListBox->currentRow() + 1);
}

void TDrawingsForm::RzBitBtn8Click()
{
    SelectRow(drawsListBox->currentRow() - 1);
}

void TDrawingsForm::RzBitBtn1Click()
{
    const int row = drawsListBox->currentRow();
    if (row < 0)
        return;
    const QString text = RzEdit1->text().trimmed();
    // The other windows read every line of the history, so a line that does not read
    // is refused before it is written.
    const QString problem = DrawingLineProblem(text, g_Match + g_Bouns, g_From);
    if (!problem.isEmpty()) {
        prompter().MessageBox(problem, QStringLiteral("Tip"), Prompter::Ok, Prompter::Icon::Information);
        return;
    }
    const QString path = HistoryPath();
    // Modify collects the weekdays again and leaves HistoryChanged as it was.
    RunEdit([&] { return ModifyDrawingLine(path, row, text); }, true);
}

void TDrawingsForm::RzBitBtn4Click()
{
    const int row = drawsListBox->currentRow();
    if (row < 0)
        return;
    if (prompter().MessageBox(QStringLiteral("Delete this line?"), QStringLiteral("Tip"),
                              Prompter::Yes | Prompter::No, Prompter::Icon::Information) != Prompter::Yes)
        return;
    const QString path = HistoryPath();
    if (RunEdit([&] { return DeleteDrawingLine(path, row); }, false))
        HistoryChanged = 1;
}

void TDrawingsForm::RzBitBtn2Click()
{
    AddOrInsert(false);
}

void TDrawingsForm::RzBitBtn7Click()
{
    AddOrInsert(true);
}

void TDrawingsForm::AddOrInsert(bool insert)
{
    // Read before the modal dialog opens, so it is the row that was selected when the button was
    // pressed.
    const int row = drawsListBox->currentRow();
    // Insert needs a drawing to go before.
    if (insert && row < 0)
        return;
    auto* form = new TAddInsertForm(this);
    form->setWindowTitle(QStringLiteral("Insert Drawings"));
    if (auto* tabs = form->findChild<QTabWidget*>())
        tabs->setTabText(0, QStringLiteral("Insert Drawings"));
    form->exec();
    const bool accepted = form->Accepted != 0;
    // Both inputs are read before the delete, because they belong to the dialog. The line is built
    // even on cancel but is used only when the dialog was accepted.
    const QString line = NewDrawingLine(form->RzDateTimePicker1->date(), form->RzEdit1->text());
    delete form;
    if (!accepted)
        return;
    const QString path = HistoryPath();
    const bool done = insert ? RunEdit([&] { return InsertDrawingLine(path, row, line); }, false)
                             : RunEdit([&] { return AddDrawingLine(path, line); }, false);
    if (done)
        HistoryChanged = 1;
}

void TDrawingsForm::RzBitBtn6Click()
{
    // The dialog starts in g_AppFolder; cancelling returns an empty name.
    const QString source = prompter().OpenFileName(QStringLiteral("Import"), kTextFileFilter, g_AppFolder);
    if (source.isEmpty())
        return;
    QStringList lines;
    try {
        // The game's g_Match + g_Bouns and g_From go along with the source. On failure the message
        // is shown and the list is left untouched.
        lines = ImportDrawings(HistoryPath(), source, g_Match + g_Bouns, g_From);
    } catch (const std::exception& e) {
        ShowException(e);
        return;
    }
    RefillDrawingList(lines, false);
    HistoryChanged = 1;
}

void TDrawingsForm::RzBitBtn5Click()
{
    const QString chosen = prompter().SaveFileName(QStringLiteral("Export"), kTextFileFilter, HistoryPath());
    if (chosen.isEmpty())
        return;
    // The file actually written is ExportTargetName(chosen), so the replace question checks that
    // name rather than the chosen one.
    const QString target = ExportTargetName(chosen);
    try {
        // A missing history file becomes an EFileError, reported through the same handler as a
        // failed export.
        if (!QFileInfo::exists(HistoryPath()))
            throw EFileError(
                QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(HistoryPath()));
        if (QFileInfo::exists(target) &&
            prompter().MessageBox(QStringLiteral("The file already exists, replace? "),
                                  QStringLiteral("Replace?"), Prompter::Yes | Prompter::No,
                                  Prompter::Icon::Warning) != Prompter::Yes)
            return;
        ExportDrawings(HistoryPath(), target);
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

void TDrawingsForm::splitRzBitBtn1Click()
{
    auto* form = new TSplitForm(this);
    for (const QString& weekday : SeenWeekdays)
        form->SplitRzComboBox->addItem(weekday);
    // With no weekdays collected the combo stays empty, its text is empty, and the check below
    // returns without splitting.
    form->SplitRzComboBox->setCurrentIndex(0);
    form->exec();
    const bool accepted = form->Accepted != 0;
    const QString weekday = form->SplitRzComboBox->currentText();
    delete form;
    if (!accepted || weekday.isEmpty())
        return;
    QStringList kept;
    try {
        kept = SplitDrawingsByWeekday(HistoryPath(), weekday);
    } catch (const std::exception& e) {
        ShowException(e);
        return;
    }
    // The list shows the kept lines that the split returned.
    RefillDrawingList(kept, false);
    HistoryChanged = 1;
}

void TDrawingsForm::RzBitBtn10Click()
{
    // updateForm is set only while the update dialog runs and is reset to null right after it is
    // deleted.
    updateForm = new TupdateForm(this);
    // Gives the update dialog the number of drawings the list held before it runs.
    updateForm->DrawingsBefore = drawsListBox->count();
    updateForm->exec();
    delete updateForm;
    updateForm = nullptr;
    // The list shows the history as the download left it. Nothing is written here: the
    // selected row of the old list need not be the same drawing in the new file.
    RefillDrawingList(LoadDrawingLines(HistoryPath()), true);
}

void TDrawingsForm::RzBitBtn3Click()
{
    // The main window's combo is refilled only after a successful change.
    if (HistoryChanged && frmMaim)
        frmMaim->FillDrawnIndexCombo();
    close();
}

void TDrawingsForm::done(int result)
{
    // Accepting, rejecting and closing all pass through done, so this reload also happens when the
    // dialog is closed by Esc or the title bar. An error from it is shown, and the dialog still
    // finishes closing.
    if (drawsListBox->count() > CountAtShow && frmMaim) {
        try {
            frmMaim->LoadChosenLottery();
        } catch (const std::exception& e) {
            ShowException(e);
        }
    }
    QDialog::done(result);
}

// The main window's commands for drawings as tickets, bonus numbers, projects and the
// ticket export formats. The work is done by the core routines of the tickets area;
// each command that changes the tickets file ends by recounting and reloading page 1.
#include "app/data_module.h"
#include "app/globals.h"
#include "app/lottery_switch.h"
#include "app/main_window.h"
#include "common/pass_progress.h"
#include "common/progress_form.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/mapped_file.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "platform/text_lines.h"
#include "tickets/bouns_form.h"
#include "tickets/drawings_as_tickets.h"
#include "tickets/forexp_form.h"
#include "tickets/projects.h"
#include "tickets/ticket_lists.h"
#include "tickets/tickets_file.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <memory>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>

namespace {

const QString kProjectFilter = QStringLiteral("Project file(*.pr2)|*.pr2");

using Handler = void (TfrmMaim::*)();

struct DrawingsItem
{
    const char* name; // without the menu's number
    const char* caption;
    Handler handler;
};

const DrawingsItem kDrawingsItems[] = {
    {"Last10Drawings", "Last 10 Drawings", &TfrmMaim::Last10Drawings1Click},
    {"Last20Drawings", "Last 20 Drawings", &TfrmMaim::Last20Drawings1Click},
    {"Last30Drawings", "Last 30 Drawings", &TfrmMaim::Last30Drawings1Click},
    {"Last50Drawings", "Last 50 Drawings", &TfrmMaim::Last50Drawings1Click},
    {"Last100Drawings", "Last 100 Drawings", &TfrmMaim::Last100Drawings1Click},
    {"Last200Drawings", "Last 200 Drawings", &TfrmMaim::Last200Drawings1Click},
    {"Last500Drawings", "Last 500 Drawings", &TfrmMaim::Last500Drawings1Click},
    {"AllDrawings", "All Drawings", &TfrmMaim::AllDrawings1Click},
};

void Tip(const QString& text)
{
    prompter().MessageBox(text, QStringLiteral("Tip!"), Prompter::Ok, Prompter::Icon::Information);
}

} // namespace

void TfrmMaim::BuildFormatCommands()
{
    // The popup's submenu already holds the items in this order; the Tickets menu's
    // "Load Drawings..." offers the same commands.
    const QList<QAction*> popupItems = LoadDrawings1->actions();
    LoadDrawings2 = new QMenu(QStringLiteral("Load Drawings..."), MnuTickets);
    LoadDrawings2->setObjectName(QStringLiteral("LoadDrawings2"));
    for (std::size_t i = 0; i < std::size(kDrawingsItems); ++i) {
        const DrawingsItem& item = kDrawingsItems[i];
        if (i < static_cast<std::size_t>(popupItems.size())) {
            popupItems[static_cast<qsizetype>(i)]->setObjectName(QString::fromLatin1(item.name) +
                                                                 QLatin1Char('1'));
            ConnectCommand(popupItems[static_cast<qsizetype>(i)], &QAction::triggered, this, item.handler);
        }
        QAction* twin = LoadDrawings2->addAction(QString::fromLatin1(item.caption));
        twin->setObjectName(QString::fromLatin1(item.name) + QLatin1Char('2'));
        ConnectCommand(twin, &QAction::triggered, this, item.handler);
    }
    MnuTickets->addMenu(LoadDrawings2);

    AddBounsNumber1 = MnuTickets->addAction(QStringLiteral("Add Bonus Number"));
    AddBounsNumber1->setObjectName(QStringLiteral("AddBounsNumber1"));
    ConnectCommand(AddBounsNumber1, &QAction::triggered, this, &TfrmMaim::AddBonusNumber1Click);
    ConnectCommand(AddBonusNumber1, &QAction::triggered, this, &TfrmMaim::AddBonusNumber1Click);

    for (TRzBitBtn* b : TicketToolButtons)
        if (b->objectName() == QLatin1String("RzBitBtn13"))
            ConnectCommand(b, &QPushButton::clicked, this, &TfrmMaim::RzBitBtn13Click);

    const auto tool = [this](const char* name, const QString& caption, const QString& hint, Handler handler) {
        auto* b = new TRzToolButton(TbrMain);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        SetHint(b, hint);
        TbrMain->addWidget(b);
        ConnectCommand(b, &QToolButton::clicked, this, handler);
        return b;
    };
    BtnSave = tool("BtnSave", QStringLiteral("Save Project"), QStringLiteral("Save Project As"),
                   &TfrmMaim::BtnSaveClick);
    BtnOpen = tool("BtnOpen", QStringLiteral("Load Project"), QStringLiteral("Load Project"),
                   &TfrmMaim::BtnOpenClick);
    SaveProject1 = new QAction(QStringLiteral("Save Project"), MnuFile);
    SaveProject1->setObjectName(QStringLiteral("SaveProject1"));
    LoadProject1 = new QAction(QStringLiteral("Load Project"), MnuFile);
    LoadProject1->setObjectName(QStringLiteral("LoadProject1"));
    MnuFile->insertActions(MnuExit, {SaveProject1, LoadProject1});
    MnuFile->insertSeparator(MnuExit);
    ConnectCommand(SaveProject1, &QAction::triggered, this, &TfrmMaim::BtnSaveClick);
    ConnectCommand(LoadProject1, &QAction::triggered, this, &TfrmMaim::BtnOpenClick);
}

// ---- Drawings as tickets -------------------------------------------------------------

void TfrmMaim::LoadDrawingsAsTickets(int n)
{
    if (!WriteDrawingsAsTickets(g_DrawingsFile, n, g_TicketsFile))
        return; // no history: nothing changes
    RefreshTicketTotals();
    ShowFirstTicketsPageAfterRewrite();
}

void TfrmMaim::Last10Drawings1Click()
{
    LoadDrawingsAsTickets(10);
}
void TfrmMaim::Last20Drawings1Click()
{
    LoadDrawingsAsTickets(20);
}
void TfrmMaim::Last30Drawings1Click()
{
    LoadDrawingsAsTickets(30);
}
void TfrmMaim::Last50Drawings1Click()
{
    LoadDrawingsAsTickets(50);
}
void TfrmMaim::Last100Drawings1Click()
{
    LoadDrawingsAsTickets(100);
}
void TfrmMaim::Last200Drawings1Click()
{
    LoadDrawingsAsTickets(200);
}
void TfrmMaim::Last500Drawings1Click()
{
    LoadDrawingsAsTickets(500);
}
void TfrmMaim::AllDrawings1Click()
{
    LoadDrawingsAsTickets(kAllDrawings);
}

// ---- Bonus numbers ---------------------------------------------------------------------

void TfrmMaim::AddBonusNumber1Click()
{
    const std::unique_ptr<TbounsForm> form = std::make_unique<TbounsForm>(this);
    bounsForm = form.get();
    struct Forget
    {
        ~Forget() { bounsForm = nullptr; }
    } forget;
    const QString section = QStringLiteral("AddBouns");
    RzRegIniFile.SetPath(StateFile());
    form->RzComboBox1->setCurrentIndex(
        RzRegIniFile.ReadInteger(section, QStringLiteral("Count"), 0, 0, form->RzComboBox1->count() - 1));
    form->RzEdit1->setText(RzRegIniFile.ReadString(section, QStringLiteral("Bumbers"), QString()));
    form->RzCheckBox1->setChecked(RzRegIniFile.ReadInteger(section, QStringLiteral("RandomChecked"), 1) != 0);
    form->exec();
    if (form->Accepted != 1)
        return;
    ProgressScope progress(this, 0);
    form->AddBonusToTickets();
    // One pass gives both totals and the page index the first page is then read with.
    RefreshTicketTotals();
    ShowFirstTicketsPageAfterRewrite();
}

// ---- Export formats ------------------------------------------------------------------------

void TfrmMaim::RzBitBtn13Click()
{
    const std::unique_ptr<TforexpForm> form = std::make_unique<TforexpForm>(this);
    forexpForm = form.get();
    form->exec();
    forexpForm = nullptr;
}

// ---- Projects --------------------------------------------------------------------------------

void TfrmMaim::BtnSaveClick()
{
    const QString chosen = prompter().SaveFileName(QStringLiteral("Save As"), kProjectFilter, QString());
    if (chosen.isEmpty())
        return;
    const QString projectFile = ProjectFileFor(chosen);
    SaveGridRunSettings();
    const QStringList stateLines = LoadTextLines(StateFile());
    if (QFileInfo::exists(projectFile) &&
        prompter().MessageBox(QStringLiteral("File already exists, overwrite") + QChar(0xFF1F),
                              QStringLiteral("Tip!"), Prompter::Yes | Prompter::No,
                              Prompter::Icon::Warning) != Prompter::Yes)
        return;
    if (!DataMod)
        throw EDatabaseError(QStringLiteral("The data module is not ready."));
    QString note;
    {
        // A project of millions of tickets on a slow stick takes seconds: it shows how far
        // it has come.
        const DelayedProgressScope progress(this, QStringLiteral("Saving the project ") + chosen);
        note = SaveProjectFiles(*DataMod, g_AppFolder, projectFile, stateLines,
                                {g_TicketsFile, g_AppFolder + QStringLiteral("randomlines.txt"),
                                 g_AppFolder + QStringLiteral("Data/Filters_Data.mdb"), g_Match},
                                m_changeFiles);
    }
    Tip(QStringLiteral("Project has been saved to: ") + chosen);
    // The project is saved: what the save could not tidy is told after that.
    if (!note.isEmpty())
        Tip(note);
}

void TfrmMaim::BtnOpenClick()
{
    const QString chosen = prompter().OpenFileName(QStringLiteral("Open"), kProjectFilter, QString());
    if (chosen.isEmpty()) {
        FormShow();
        return;
    }
    // A name that is no project file would replace the lottery's state by nothing; one
    // that is there but cannot be read (a named pipe, a folder) is said with its reason.
    if (!QFileInfo::exists(chosen))
        throw EFileError(QStringLiteral("Cannot find file:  ") + chosen);
    if (const QString reason = UnreadableFileReason(chosen); !reason.isEmpty())
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(chosen, reason));
    // The members and the working filters change as one: a project that fails part-way
    // leaves the lottery as it was, and one killed part-way is finished or undone at
    // the next start. The filters change through a connection of their own, so the
    // grids' query is closed now and read again after, whatever the outcome.
    const auto showFilters = [this] {
        RzPageControl2Change();
        // "Advanced 2" keeps the selection it showed last, read again.
        if (DataMod && !DataMod->QueFilters->Active())
            DataMod->QueFilters->Open();
    };
    ProjectOpening opening;
    if (DataMod) {
        if (DataMod->QueFilters->Editing())
            DataMod->QueFilters->Post();
        DataMod->QueFilters->Close();
    }
    {
        // A project of millions of tickets on a slow stick takes seconds: one bar shows
        // how far it has come, over the copy of its files (each byte read and written)
        // and the window's pass over the tickets then (read from memory by then).
        const DelayedProgressScope progress(this, QStringLiteral("Opening the project ") + chosen);
        const std::int64_t tickets =
            QFileInfo(ProjectFolderOf(chosen) + QStringLiteral("/Tickets.Txt")).size();
        PassPhases phases(3 * tickets);
        phases.Next(2 * tickets);
        try {
            opening =
                OpenProjectFiles(g_AppFolder, chosen,
                                 {StateFile(), g_TicketsFile, g_AppFolder + QStringLiteral("randomlines.txt"),
                                  g_Match, g_LotteryName},
                                 m_changeFiles);
        } catch (...) {
            try {
                showFilters();
            } catch (const std::exception&) {
                // The open's own error says more than a database that cannot show them.
            }
            throw;
        }
        phases.Next(tickets);
        // A set saved for a game with more positions must not name positions this one
        // does not have.
        const int positions = g_Match + g_Bouns;
        m_filtersGamePositions = positions;
        if (DataMod && DataMod->MainConnected())
            FitPositionsToGame(TDataMod::daConnect, positions, positions);
        showFilters();
        // The show reads the project's state and shows its page of tickets, once, before
        // the tip is up over the window: a page shown here as well would be filled only
        // to be filled again.
        g_iCurrentPage = 1;
        FormShow();
        phases.Done();
    }
    if (opening.HasRandomLines) {
        randomRzListBox->clear();
        randomRzListBox->addItems(opening.RandomLines);
    }
    Tip(QStringLiteral("Project has been opened from: ") + chosen);
    if (!opening.Note.isEmpty())
        Tip(opening.Note);
}

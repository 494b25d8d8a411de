#pragma once

// The commands of several files that the change scenarios run, each set up once: the
// generic change of the change layer's own tests, a project saved and opened, a filter set
// saved, a lottery of the other width chosen. A command's own tests derive their fixture from its setup; the
// scenario tables take each as a Command, which holds fresh folders of its own.

#include "app/data_module.h"
#include "app/lottery_switch.h"
#include "app/program_changes.h"
#include "change/change_recovery.h"
#include "change/file_change_set.h"
#include "change/file_replacement.h"
#include "change/scratch_files.h"
#include "filters/editing/filter_sets.h"
#include "platform/errors.h"
#include "support/change_points.h"
#include "support/core_fixture.h"
#include "support/test_change_files.h"
#include "tickets/projects.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <string>

namespace change_commands {

using change_points::State;

// One command as the scenario tables run it.
struct Command
{
    std::string name;
    std::function<void()> reset;    // puts the state from before the command back
    std::function<void()> run;      // the command, from the program folder
    std::function<QString()> start; // the program folder's next start: what it tells the user
    std::function<State()> now;     // every file the command may touch, and the working filters
    QString journal;                // the program folder's journal
    QStringList folders;            // the folders its files lie in
    // The start of another program folder holding journal as its own (a copy of this one's).
    std::function<void(const QByteArray& journal)> startOther;
    // Commands that write a file of the user's which another program folder may write too:
    // the command from a second program folder onto the same files, the second folder's
    // start, and the user's folder both write to. Empty run: none.
    std::function<void()> runSecond;
    std::function<QString()> startSecond;
    QString shared;
    TestChangeFiles* files = nullptr; // the layer the command and the starts work through
    std::shared_ptr<void> owner;      // the setup the functions work on
};

// The files of a folder, by "shared/" + their relative paths.
inline std::map<QString, QByteArray> FilesOf(const QString& folder)
{
    std::map<QString, QByteArray> files;
    change_points::AddFiles(files, QStringLiteral("shared"), folder);
    return files;
}

// ---- the generic change ----

inline const QString kGenericJournalName = QStringLiteral("change.journal");

// A change of five files in a program folder and a folder outside it (two replaced, one
// new, one removed, one of the user's folder replaced) with a closing step that loads a
// staged copy into a file of its own and records the change's id beside it, as a
// database transaction would.
class GenericChange
{
public:
    // Makes the program folder (with "sub") and the folder outside it, in their old state.
    void MakeFolders()
    {
        ASSERT_TRUE(parent.isValid());
        program = parent.path() + QStringLiteral("/program/");
        outside = parent.path() + QStringLiteral("/outside/");
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("sub")));
        ASSERT_TRUE(QDir().mkpath(outside));
        Reset(program);
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void Reset(const QString& root) const
    {
        QFile::remove(root + kGenericJournalName);
        QFile::remove(root + QStringLiteral("new.txt"));
        QFile::remove(root + QStringLiteral("step.id"));
        Write(root + QStringLiteral("a.txt"), "old a");
        Write(root + QStringLiteral("sub/b.txt"), "old b");
        Write(root + QStringLiteral("gone.txt"), "old gone");
        Write(root + QStringLiteral("step.txt"), "before");
        Write(root + QStringLiteral("source.bin"), QByteArray(100000, 'S'));
        Write(outside + QStringLiteral("o.txt"), "old o");
    }

    // Every file of the program folder root and of the folder outside ("step.id", where
    // the step records its change, differs from change to change, and so does the id
    // after step.txt's output).
    State Now(const QString& root) const
    {
        State s;
        change_points::AddFiles(s.files, QStringLiteral("program"), root, {QStringLiteral("step.id")});
        change_points::AddFiles(s.files, QStringLiteral("outside"), outside);
        const auto step = s.files.find(QStringLiteral("program/step.txt"));
        if (step != s.files.end() && step->second.contains('\0'))
            step->second.truncate(step->second.indexOf('\0'));
        return s;
    }

    ChangeSteps Steps(bool failing = false)
    {
        ChangeSteps steps;
        steps.kinds = {QStringLiteral("mark")};
        steps.run = [this, failing](const QString& kind, const QString& staged, const QStringList& args,
                                    const QByteArray& id) {
            EXPECT_EQ(kind, QStringLiteral("mark"));
            if (failing)
                throw EFileError(QStringLiteral("The step cannot run."));
            QFile f(staged);
            if (!f.open(QIODevice::ReadOnly))
                throw EFileError(QStringLiteral("Cannot read file: ") + staged);
            const QString root = QFileInfo(staged).absolutePath() + QLatin1Char('/');
            // The output carries the id too: the step commits at one instant, as a
            // database transaction does, a power cut between the two files included.
            ReplaceFileBytes(root + QStringLiteral("step.txt"),
                             f.readAll() + args.value(0).toUtf8() + '\0' + id);
            ReplaceFileBytes(root + QStringLiteral("step.id"), id);
            ++stepRuns;
        };
        steps.committed = [](const QString&, const QByteArray& id) {
            return !id.isEmpty() && CommittedIds().contains(id);
        };
        return steps;
    }
    // The ids the test's steps recorded, in any program folder the test uses.
    static QByteArrayList CommittedIds()
    {
        QByteArrayList ids;
        for (const QString& root : Roots()) {
            ids << Read(root + QStringLiteral("step.id"));
            const QByteArray step = Read(root + QStringLiteral("step.txt"));
            if (step.contains('\0'))
                ids << step.mid(step.indexOf('\0') + 1);
        }
        return ids;
    }
    static QStringList& Roots()
    {
        static QStringList roots;
        return roots;
    }

    // Returns the change's note (FileChangeSet::Commit).
    QString Change(const QString& root)
    {
        FileChangeSet change(root + kGenericJournalName, QStringLiteral("a test change"), changeFiles);
        change.WriteBytes(root + QStringLiteral("a.txt"), "new a");
        change.CopyOver(root + QStringLiteral("source.bin"), root + QStringLiteral("sub/b.txt"));
        change.WriteBytes(root + QStringLiteral("new.txt"), "new file");
        change.Remove(root + QStringLiteral("gone.txt"));
        change.WriteBytes(outside + QStringLiteral("o.txt"), "new o");
        const QString staged =
            change.StageCopy(root + QStringLiteral("a.txt"), root + QStringLiteral("step.txt"));
        change.SetClosingStep(QStringLiteral("mark"), staged, {QStringLiteral(" marked")});
        return change.Commit(Steps());
    }

    // What the start after a kill does: the journal, then the sweep of the program
    // folder only (a scratch file left outside it would stay, and show).
    ChangeRecovery Start(const QString& root)
    {
        Roots() = {root};
        const ChangeRecovery recovery =
            FinishInterruptedChange(root + kGenericJournalName, Steps(), changeFiles);
        RemoveUnfinishedSavesUnder(root);
        return recovery;
    }

    QTemporaryDir parent;
    QString program, outside;
    int stepRuns = 0;
    TestChangeFiles changeFiles; // the layer the change and the start work through
};

// The generic change as a command. Another program folder that starts with a copy of
// its journal is one beside the program folder.
inline Command GenericFiveFiles()
{
    const auto s = std::make_shared<GenericChange>();
    s->MakeFolders();
    GenericChange* g = s.get();
    GenericChange::Roots() = {g->program};
    Command c;
    c.name = "a change of five files";
    c.owner = s;
    c.files = &g->changeFiles;
    c.reset = [g] { g->Reset(g->program); };
    c.run = [g] { g->Change(g->program); };
    c.start = [g] { return g->Start(g->program).notice; };
    c.now = [g] { return g->Now(g->program); };
    c.journal = g->program + kGenericJournalName;
    c.folders = {g->program, g->outside};
    c.startOther = [g](const QByteArray& journal) {
        const QString other = g->parent.path() + QStringLiteral("/other/");
        ASSERT_TRUE(QDir().mkpath(other));
        GenericChange::Write(other + kGenericJournalName, journal);
        g->Start(other);
        GenericChange::Roots() = {g->program};
        QDir(other).removeRecursively();
    };
    return c;
}

// A change from two program folders of one new file outside them, and of one that is
// there ("o.txt"), without a closing step.
inline Command GenericSharedNewFile()
{
    const auto s = std::make_shared<GenericChange>();
    s->MakeFolders();
    GenericChange* g = s.get();
    GenericChange::Roots() = {g->program};
    const QString second = g->parent.path() + QStringLiteral("/second/");
    EXPECT_TRUE(QDir().mkpath(second));
    const QString shared = g->outside + QStringLiteral("shared.txt");
    const auto save = [g, shared](const QString& root, const QByteArray& bytes) {
        FileChangeSet change(root + kGenericJournalName, QStringLiteral("saving the shared file"),
                             g->changeFiles);
        change.WriteBytes(shared, bytes);
        change.WriteBytes(g->outside + QStringLiteral("o.txt"), bytes);
        (void)change.Commit(g->Steps());
    };
    Command c;
    c.name = "a change of a new file outside the program folder";
    c.owner = s;
    c.files = &g->changeFiles;
    c.reset = [g, shared] {
        QFile::remove(shared);
        g->Reset(g->program);
    };
    c.run = [g, save] { save(g->program, "first"); };
    c.start = [g] { return g->Start(g->program).notice; };
    c.now = [g] { return g->Now(g->program); };
    c.journal = g->program + kGenericJournalName;
    c.folders = {g->program, g->outside};
    c.runSecond = [save, second] { save(second, "second"); };
    c.startSecond = [g, second] { return g->Start(second).notice; };
    c.shared = g->outside;
    return c;
}

// ---- projects ----

// The lottery's files and working filters in a program folder, and a project beside
// them in a folder of the user's.
class ProjectSetup
{
public:
    ProjectSetup()
        : m_mainDb(program.Read(QStringLiteral("Data/Corvandrel_data.mdb"))),
          m_staging(program.Read(QStringLiteral("Data/Filters_Data.mdb")))
    {}

    QString MainDb() const { return program.File(QStringLiteral("Data/Corvandrel_data.mdb")); }

    // A copy of the main database whose filters all carry condition, as a project's or
    // a set's filter database.
    void WriteFilterDatabase(const QString& relative, const QString& condition) const
    {
        outside.Write(relative, m_mainDb);
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("project-db"));
            db.setDatabaseName(outside.File(relative));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("update Filters set Condition = '%1'").arg(condition)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("project-db"));
    }
    void SetWorkingFilters(const QString& condition) const
    {
        program.Write(QStringLiteral("Data/Corvandrel_data.mdb"), m_mainDb);
        if (condition.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("main-db"));
            db.setDatabaseName(MainDb());
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("update Filters set Condition = '%1'").arg(condition)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("main-db"));
    }

    // skipped: files of the program folder left out of the comparison.
    State Now(const QStringList& skipped) const
    {
        State s;
        change_points::AddFiles(s.files, QStringLiteral("program"), program.Path(),
                                QStringList{QStringLiteral("Data/Corvandrel_data.mdb")} + skipped);
        change_points::AddFiles(s.files, QStringLiteral("outside"), outside.Path());
        s.filters = change_points::FiltersRows(MainDb());
        return s;
    }

    // Opening: the lottery's files and filters, and a project to open.
    void ResetForOpen() const
    {
        outside.Write(QStringLiteral("P.pr2"), "[LotteryParam]\r\nRun0=7\r\n");
        outside.Write(QStringLiteral("P/Tickets.Txt"), "4k5k6ktwp");
        outside.Write(QStringLiteral("P/randomlines.txt"), "1 2 3\r\n");
        WriteFilterDatabase(QStringLiteral("P/Filters_Data.mdb"), QStringLiteral("project"));
        program.Write(QStringLiteral("Lotto/Current_Set.ini"), "[LotteryParam]\r\nRun0=1\r\n");
        program.Write(QStringLiteral("Data/Tickets.Txt"), "1k2k3ktwp");
        program.Write(QStringLiteral("randomlines.txt"), "9 9 9\r\n");
        SetWorkingFilters(QString());
    }
    void Open()
    {
        OpenProjectFiles(program.Path(), outside.File(QStringLiteral("P.pr2")),
                         {program.File(QStringLiteral("Lotto/Current_Set.ini")),
                          program.File(QStringLiteral("Data/Tickets.Txt")),
                          program.File(QStringLiteral("randomlines.txt"))},
                         changeFiles);
    }

    // Saving: an earlier save of the project; the lottery has tickets and no random
    // lines now, so the new save replaces three members and the project file and removes
    // one.
    void ResetForSave() const
    {
        outside.Write(QStringLiteral("Saved.pr2"), "old project");
        outside.Write(QStringLiteral("Saved/Tickets.Txt"), "old tickets");
        outside.Write(QStringLiteral("Saved/randomlines.txt"), "old lines");
        outside.Write(QStringLiteral("Saved/Filters_Data.mdb"), "old filters");
        program.Write(QStringLiteral("Data/Tickets.Txt"), "7k8k9ktwp");
        QFile::remove(program.File(QStringLiteral("randomlines.txt")));
        SetWorkingFilters(QStringLiteral("saved now"));
        // The same staging bytes before every save give the same saved bytes.
        program.Write(QStringLiteral("Data/Filters_Data.mdb"), m_staging);
    }
    void Save() { SaveFrom(program); }
    void SaveFrom(const TempProgramFolder& from)
    {
        TDataMod data;
        data.DataModuleCreate(from.Path());
        SaveProjectFiles(data, from.Path(), outside.File(QStringLiteral("Saved.pr2")),
                         {QStringLiteral("[LotteryParam]"), QStringLiteral("Run0=3")},
                         {from.File(QStringLiteral("Data/Tickets.Txt")),
                          from.File(QStringLiteral("randomlines.txt")),
                          from.File(QStringLiteral("Data/Filters_Data.mdb"))},
                         changeFiles);
    }
    // A save under a name no project has yet: the change makes the project folder.
    void ResetForNewSave() const
    {
        ResetForSave();
        QFile::remove(outside.File(QStringLiteral("Saved.pr2")));
        QDir(outside.File(QStringLiteral("Saved"))).removeRecursively();
    }
    QString Journal() const { return ProgramChangeJournal(program.Path()); }
    QString Start() { return TidyProgramFolderAtStart(program.Path(), changeFiles); }

    // A second program folder with tickets and random lines of its own, saving the same
    // project.
    TempProgramFolder& Second()
    {
        if (!m_second) {
            m_second = std::make_unique<TempProgramFolder>();
            m_second->Write(QStringLiteral("Data/Tickets.Txt"), "the second folder's tickets");
            m_second->Write(QStringLiteral("randomlines.txt"), "the second folder's lines");
        }
        return *m_second;
    }
    void SaveSecond()
    {
        Second().Write(QStringLiteral("Data/Filters_Data.mdb"), m_staging);
        SaveFrom(Second());
    }

    // The staging database is the program's scratch database, which a save writes
    // before its change.
    const QStringList kSaveSkips = {QStringLiteral("Data/Filters_Data.mdb")};

    TempProgramFolder program;
    TempProgramFolder outside{false};
    QByteArray m_mainDb, m_staging;
    TestChangeFiles changeFiles; // the layer the commands and the starts work through

private:
    std::unique_ptr<TempProgramFolder> m_second;
};

// The start of a fresh program folder holding journal as its own, through files.
inline void StartAnotherProgramFolder(const QByteArray& journal, ChangeFiles& files)
{
    TempProgramFolder other;
    other.Write(kProgramJournalName, journal);
    TidyProgramFolderAtStart(other.Path(), files);
}

namespace detail {

inline Command ProjectCommand(const std::shared_ptr<ProjectSetup>& s)
{
    ProjectSetup* p = s.get();
    Command c;
    c.owner = s;
    c.files = &p->changeFiles;
    c.start = [p] { return p->Start(); };
    c.journal = p->Journal();
    c.folders = {p->program.Path(), p->outside.Path()};
    c.startOther = [p](const QByteArray& journal) { StartAnotherProgramFolder(journal, p->changeFiles); };
    return c;
}

inline Command ProjectSave(bool earlier)
{
    const auto s = std::make_shared<ProjectSetup>();
    ProjectSetup* p = s.get();
    Command c = ProjectCommand(s);
    c.name = earlier ? "a project saved over an earlier save" : "a project saved under a new name";
    c.reset = [p, earlier] { earlier ? p->ResetForSave() : p->ResetForNewSave(); };
    c.run = [p] { p->Save(); };
    c.now = [p] { return p->Now(p->kSaveSkips); };
    c.runSecond = [p] { p->SaveSecond(); };
    c.startSecond = [p] { return TidyProgramFolderAtStart(p->Second().Path(), p->changeFiles); };
    c.shared = p->outside.Path();
    return c;
}

} // namespace detail

inline Command ProjectSaveOverAnEarlierSave()
{
    return detail::ProjectSave(true);
}

inline Command ProjectSaveUnderANewName()
{
    return detail::ProjectSave(false);
}

// Opening writes the program folder's own files: no second program folder shares them.
inline Command ProjectOpen()
{
    const auto s = std::make_shared<ProjectSetup>();
    ProjectSetup* p = s.get();
    Command c = detail::ProjectCommand(s);
    c.name = "a project opened";
    c.reset = [p] { p->ResetForOpen(); };
    c.run = [p] { p->Open(); };
    c.now = [p] { return p->Now({}); };
    return c;
}

// ---- filter sets ----

// The working filters saved as the set "Mine" in a folder of the user's: the marker
// "Mine.FLT" and the database "Mine/Filters_Data.mdb".
class FilterSetSetup
{
public:
    FilterSetSetup()
        : m_mainDb(program.Read(QStringLiteral("Data/Corvandrel_data.mdb"))),
          m_staging(program.Read(QStringLiteral("Data/Filters_Data.mdb")))
    {}

    QString Marker() const { return sets.File(QStringLiteral("Mine.FLT")); }
    QString Database() const { return sets.File(QStringLiteral("Mine/Filters_Data.mdb")); }

    // existing: an earlier set of that name, with other filters.
    void Reset(bool existing) const
    {
        QFile::remove(Marker());
        QFile::remove(Database());
        if (existing) {
            sets.Write(QStringLiteral("Mine.FLT"), QByteArray());
            sets.Write(QStringLiteral("Mine/Filters_Data.mdb"), "the old set");
        }
        program.Write(QStringLiteral("Data/Corvandrel_data.mdb"), m_mainDb);
        program.Write(QStringLiteral("Data/Filters_Data.mdb"), m_staging);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("main-db"));
            db.setDatabaseName(program.File(QStringLiteral("Data/Corvandrel_data.mdb")));
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("update Filters set Condition = 'saved now'")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("main-db"));
    }
    // A set of a name no set has yet: the save makes its folder.
    void ResetNew() const
    {
        Reset(false);
        QDir(sets.File(QStringLiteral("Mine"))).removeRecursively();
    }
    void Save() { SaveFrom(program); }
    void SaveFrom(const TempProgramFolder& from)
    {
        TDataMod data;
        data.DataModuleCreate(from.Path());
        SaveFilterSetFiles(data, from.Path(), Marker(), changeFiles);
    }
    QString Journal() const { return ProgramChangeJournal(program.Path()); }
    QString Start() { return TidyProgramFolderAtStart(program.Path(), changeFiles); }
    // The program's filter database is only the form a set is copied from: it stays as it is.
    State Now() const
    {
        State s;
        change_points::AddFiles(
            s.files, QStringLiteral("program"), program.Path(),
            {QStringLiteral("Data/Corvandrel_data.mdb"), QStringLiteral("Data/Filters_Data.mdb")});
        change_points::AddFiles(s.files, QStringLiteral("sets"), sets.Path());
        s.filters = change_points::FiltersRows(program.File(QStringLiteral("Data/Corvandrel_data.mdb")));
        return s;
    }

    // A second program folder whose working filters are "the second set", saving the same
    // set.
    TempProgramFolder& Second()
    {
        if (!m_second) {
            m_second = std::make_unique<TempProgramFolder>();
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second-db"));
                db.setDatabaseName(m_second->File(QStringLiteral("Data/Corvandrel_data.mdb")));
                EXPECT_TRUE(db.open());
                EXPECT_TRUE(
                    QSqlQuery(db).exec(QStringLiteral("update Filters set Condition = 'the second set'")));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("second-db"));
        }
        return *m_second;
    }
    void SaveSecond()
    {
        Second().Write(QStringLiteral("Data/Filters_Data.mdb"), m_staging);
        SaveFrom(Second());
    }

    TempProgramFolder program;
    TempProgramFolder sets{false};
    QByteArray m_mainDb, m_staging;
    TestChangeFiles changeFiles; // the layer the saves and the starts work through

private:
    std::unique_ptr<TempProgramFolder> m_second;
};

namespace detail {

inline Command FilterSetSave(bool earlier)
{
    const auto s = std::make_shared<FilterSetSetup>();
    FilterSetSetup* f = s.get();
    Command c;
    c.name = earlier ? "a filter set saved over an earlier set" : "a filter set saved under a new name";
    c.owner = s;
    c.files = &f->changeFiles;
    c.reset = [f, earlier] { earlier ? f->Reset(true) : f->ResetNew(); };
    c.run = [f] { f->Save(); };
    c.start = [f] { return f->Start(); };
    c.now = [f] { return f->Now(); };
    c.journal = f->Journal();
    c.folders = {f->program.Path(), f->sets.Path()};
    c.startOther = [f](const QByteArray& journal) { StartAnotherProgramFolder(journal, f->changeFiles); };
    c.runSecond = [f] { f->SaveSecond(); };
    c.startSecond = [f] { return TidyProgramFolderAtStart(f->Second().Path(), f->changeFiles); };
    c.shared = f->sets.Path();
    return c;
}

} // namespace detail

inline Command FilterSetSaveOverAnEarlierSet()
{
    return detail::FilterSetSave(true);
}

inline Command FilterSetSaveUnderANewName()
{
    return detail::FilterSetSave(false);
}

// ---- a change of lottery ----

// A program folder on the four-digit Sample Pick-4 with tickets, and the tickets a
// three-digit game left aside, switching to Sample Pick-3: the tickets change places
// with the choice of lottery and the working filters.
class WidthSwitchSetup
{
public:
    WidthSwitchSetup()
        : m_ini(program.Read(QStringLiteral("Lottery_Set.ini"))),
          m_mainDb(program.Read(QStringLiteral("Data/Corvandrel_data.mdb")))
    {}

    void Reset() const
    {
        program.Write(QStringLiteral("Lottery_Set.ini"), m_ini);
        program.Write(QStringLiteral("Data/Corvandrel_data.mdb"), m_mainDb);
        program.Write(QStringLiteral("Data/Tickets.Txt"), "1k2k3k4ktw5k6k7k8kywp");
        program.Write(QStringLiteral("Data/Tickets_Pick-3.Txt"), "1k2k3ktwp");
        QFile::remove(program.File(QStringLiteral("Data/Tickets_Pick-4.Txt")));
    }
    void Switch()
    {
        TDataMod data;
        data.DataModuleCreate(program.Path());
        (void)CommitLotterySwitch(data, {program.Path(), QStringLiteral("Sample Pick-3"),
                                         "[PlayLottery]\r\nLotteryName=Sample Pick-3\r\nFrom=9\r\nMatch=3\r\n"
                                         "Bouns=0\r\nLotteryFile=Sample_Pick-3.dat\r\n",
                                         QString(), 4, 3, &changeFiles});
    }
    // The program's filter database is only the form the switch's work copy is made from.
    State Now() const
    {
        State s;
        change_points::AddFiles(
            s.files, QStringLiteral("program"), program.Path(),
            {QStringLiteral("Data/Corvandrel_data.mdb"), QStringLiteral("Data/Filters_Data.mdb")});
        s.filters = change_points::FiltersRows(program.File(QStringLiteral("Data/Corvandrel_data.mdb")));
        return s;
    }

    TempProgramFolder program;
    QByteArray m_ini, m_mainDb;
    TestChangeFiles changeFiles;
};

// Writes the program folder's own files: no second program folder shares them.
inline Command LotterySwitchBetweenWidths()
{
    const auto s = std::make_shared<WidthSwitchSetup>();
    WidthSwitchSetup* w = s.get();
    Command c;
    c.name = "a switch to a lottery of the other width";
    c.owner = s;
    c.files = &w->changeFiles;
    c.reset = [w] { w->Reset(); };
    c.run = [w] { w->Switch(); };
    c.start = [w] { return TidyProgramFolderAtStart(w->program.Path(), w->changeFiles); };
    c.now = [w] { return w->Now(); };
    c.journal = ProgramChangeJournal(w->program.Path());
    c.folders = {w->program.Path()};
    c.startOther = [w](const QByteArray& journal) { StartAnotherProgramFolder(journal, w->changeFiles); };
    return c;
}

} // namespace change_commands

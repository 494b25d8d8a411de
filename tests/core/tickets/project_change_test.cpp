#include "app/data_module.h"
#include "app/program_changes.h"
#include "change/change_key.h"
#include "change/file_replacement.h"
#include "change/saves_record.h"
#include "platform/errors.h"
#include "support/change_points.h"
#include "support/core_fixture.h"
#include "support/power_cut.h"
#include "support/small_file_system.h"
#include "tickets/projects.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace change_points;

// The lottery's files and working filters in a program folder, and a project beside
// them in a folder of the user's.
class ProjectChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_mainDb = program.Read(QStringLiteral("Data/Corvandrel_data.mdb"));
        m_staging = program.Read(QStringLiteral("Data/Filters_Data.mdb"));
    }
    void TearDown() override
    {
        SetChangeCheckpoint(nullptr);
        SetChangeKeyFile(QString());
        SetSavesRecord(QString());
    }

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
        AddFiles(s.files, QStringLiteral("program"), program.Path(),
                 QStringList{QStringLiteral("Data/Corvandrel_data.mdb")} + skipped);
        AddFiles(s.files, QStringLiteral("outside"), outside.Path());
        s.filters = FiltersRows(MainDb());
        return s;
    }

    // The start after a cut sweeps the program folder only: a scratch file left in the
    // project's folder shows. On a disk with hard links and without (the generic change's
    // test and the exFAT one try new inodes).
    QStringList CutAtEveryPoint(const std::function<void()>& reset, const std::function<void()>& change,
                                const QStringList& skipped)
    {
        QStringList points;
        for (const Disk disk : {Disk::Plain, Disk::NoHardLinks}) {
            change_points::Cuts cuts{reset,
                                     change,
                                     [this, skipped] { return Now(skipped); },
                                     [this] { TidyProgramFolderAtStart(program.Path()); },
                                     ProgramChangeJournal(program.Path()),
                                     {program.Path(), outside.Path()}};
            cuts.disk = disk;
            points = change_points::CutAtEveryPoint(cuts);
        }
        return points;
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
    void Open() const
    {
        OpenProjectFiles(program.Path(), outside.File(QStringLiteral("P.pr2")),
                         {program.File(QStringLiteral("Lotto/Current_Set.ini")),
                          program.File(QStringLiteral("Data/Tickets.Txt")),
                          program.File(QStringLiteral("randomlines.txt"))});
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
    void Save() const { SaveFrom(program); }
    void SaveFrom(const TempProgramFolder& from) const
    {
        TDataMod data;
        data.DataModuleCreate(from.Path());
        SaveProjectFiles(data, from.Path(), outside.File(QStringLiteral("Saved.pr2")),
                         {QStringLiteral("[LotteryParam]"), QStringLiteral("Run0=3")},
                         {from.File(QStringLiteral("Data/Tickets.Txt")),
                          from.File(QStringLiteral("randomlines.txt")),
                          from.File(QStringLiteral("Data/Filters_Data.mdb"))});
    }
    // A save under a name no project has yet: the change makes the project folder.
    void ResetForNewSave() const
    {
        ResetForSave();
        QFile::remove(outside.File(QStringLiteral("Saved.pr2")));
        QDir(outside.File(QStringLiteral("Saved"))).removeRecursively();
    }
    QString Journal() const { return ProgramChangeJournal(program.Path()); }
    QString Start() const { return TidyProgramFolderAtStart(program.Path()); }
    // The staging database is the program's scratch database, which a save writes
    // before its change.
    const QStringList kSaveSkips = {QStringLiteral("Data/Filters_Data.mdb")};

    TempProgramFolder program;
    TempProgramFolder outside{false};
    QByteArray m_mainDb, m_staging;
};

// ---- open ----

// The state file, the tickets and the random lines replaced, and the closing step that
// loads the project's filters.
TEST_F(ProjectChangeTest, OpenCutShortAtAnyPointItLeavesTheWholeOldStateOrTheWholeProject)
{
    const QStringList points = CutAtEveryPoint([this] { ResetForOpen(); }, [this] { Open(); }, {});
    EXPECT_EQ(points.count(QStringLiteral("closing step")), 1) << points.join(", ").toStdString();
    // The project's filters are the working ones after it.
    ResetForOpen();
    Open();
    EXPECT_TRUE(FiltersRows(MainDb()).first().contains(QStringLiteral("|project|")));
}

// Opened, and the journal refuses every write once the loading of the project's filters
// has committed (a record after it cannot be written, the journal cannot be removed): the
// project is open, and a filter edited afterwards in the same run stays through the next
// start, which only tidies: the loading never runs again over it, and nothing of the
// opening is undone.
TEST_F(ProjectChangeTest, AnEditAfterAnOpeningWhoseLastRecordFailedOutlivesTheNextStart)
{
    ResetForOpen();
    std::unique_ptr<FileMountPoint> readOnly;
    SetChangeCheckpoint([&](const QString& point) {
        if (point == QLatin1String("closing step"))
            readOnly = std::make_unique<FileMountPoint>(ProgramChangeJournal(program.Path()), true);
    });
    ASSERT_NO_THROW(Open());
    SetChangeCheckpoint(nullptr);
    if (!readOnly->Mounted())
        GTEST_SKIP() << "no mount can be made here: " << readOnly->Problem().toStdString();
    readOnly.reset();
    ASSERT_TRUE(QFileInfo::exists(ProgramChangeJournal(program.Path())));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit-db"));
        db.setDatabaseName(MainDb());
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("update Filters set Condition = 'edited'")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit-db"));
    const State edited = Now({});

    EXPECT_TRUE(TidyProgramFolderAtStart(program.Path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ProgramChangeJournal(program.Path())));
    const State now = Now({});
    EXPECT_TRUE(now.filters == edited.filters);
    EXPECT_EQ(program.Read(QStringLiteral("Data/Tickets.Txt")), "4k5k6ktwp");
}

// A project whose filter database cannot be loaded is refused, naming it, before any
// file or filter changes.
TEST_F(ProjectChangeTest, OpenWithAFilterDatabaseThatCannotBeLoadedChangesNothing)
{
    const QString filters = outside.File(QStringLiteral("P/Filters_Data.mdb"));
    const auto narrow = [&] {
        QFile::remove(filters);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("narrow"));
            db.setDatabaseName(filters);
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(
                QSqlQuery(db).exec(QStringLiteral("create table Filters (ID integer, Condition text)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("narrow"));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> damages = {
        {"not a database",
         [&] { outside.Write(QStringLiteral("P/Filters_Data.mdb"), QByteArray(3000, 'x')); }},
        {"no Filters table", [&] { outside.Write(QStringLiteral("P/Filters_Data.mdb"), m_mainDb.left(0)); }},
        {"a narrow Filters table", narrow},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        ResetForOpen();
        damage();
        const State before = Now({});
        try {
            Open();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(filters)) << e.what();
            EXPECT_FALSE(e.Message().contains(QStringLiteral(".trellis-save-"))) << e.what();
        }
        const State now = Now({});
        EXPECT_TRUE(now == before) << Differences(now.files, before.files);
    }
}

// ---- save ----

// The tickets, the filters and the project file replaced, the random lines removed; no
// closing step.
TEST_F(ProjectChangeTest, SaveCutShortAtAnyPointItLeavesTheWholeOldProjectOrTheWholeNewOne)
{
    const QStringList points = CutAtEveryPoint([this] { ResetForSave(); }, [this] { Save(); }, kSaveSkips);
    EXPECT_EQ(points.count(QStringLiteral("ready")), 1) << points.join(", ").toStdString();
    ResetForSave();
    Save();
    EXPECT_FALSE(QFileInfo::exists(outside.File(QStringLiteral("Saved/randomlines.txt"))));
    EXPECT_TRUE(FiltersRows(outside.File(QStringLiteral("Saved/Filters_Data.mdb")))
                    .first()
                    .contains(QStringLiteral("|saved now|")));
}

// A project folder that became read-only (a stick's write switch): the save says which
// file and why, and leaves nothing behind that would hold up a later change or start.
TEST_F(ProjectChangeTest, ASaveIntoAReadOnlyFolderBlocksNothing)
{
    ResetForOpen();
    ResetForSave();
    std::map<QString, QByteArray> before;
    AddFiles(before, QStringLiteral("outside"), outside.Path());
    {
        const FileMountPoint readOnly(outside.Path(), true);
        if (!readOnly.Mounted())
            GTEST_SKIP() << "no mount can be made here: " << readOnly.Problem().toStdString();
        try {
            Save();
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(outside.Path())) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Read-only file system"))) << e.what();
        }
        EXPECT_FALSE(QFileInfo::exists(ProgramChangeJournal(program.Path())));
        // Opening the read-only project, a change of the program folder's files, goes on,
        // and a start has nothing to say.
        EXPECT_NO_THROW(Open());
        EXPECT_TRUE(TidyProgramFolderAtStart(program.Path()).isEmpty());
    }
    std::map<QString, QByteArray> now;
    AddFiles(now, QStringLiteral("outside"), outside.Path());
    EXPECT_EQ(now, before) << Differences(now, before);
}

// Two program folders save one project, and the first is killed amid its renames: the
// second's save removes none of the first's files and, seeing its change unfinished,
// waits for it, saying so; the first's next start undoes its change and starts; the
// second's save then goes through whole.
TEST_F(ProjectChangeTest, TwoProgramFoldersSavingOneProjectNeverMixTheirChanges)
{
    ResetForSave();
    std::map<QString, QByteArray> old;
    AddFiles(old, QStringLiteral("outside"), outside.Path());
    const QStringList points = PointsOf([this] { Save(); });
    ResetForSave();
    const int at = int(points.indexOf(QStringLiteral("ready"))) + 2;
    ASSERT_EQ(RunCut([this] { Save(); }, {{at, Cut::Kill}}), 7) << points.value(at).toStdString();
    std::map<QString, QByteArray> killed;
    AddFiles(killed, QStringLiteral("outside"), outside.Path());

    TempProgramFolder second;
    second.Write(QStringLiteral("Data/Tickets.Txt"), "the second folder's tickets");
    second.Write(QStringLiteral("randomlines.txt"), "the second folder's lines");
    try {
        SaveFrom(second);
        ADD_FAILURE() << "the second save went on over an unfinished change";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("from before a change of several files that did not "
                                                        "finish")))
            << e.what();
    }
    std::map<QString, QByteArray> now;
    AddFiles(now, QStringLiteral("outside"), outside.Path());
    EXPECT_EQ(now, killed) << Differences(now, killed);

    QString notice;
    ASSERT_NO_THROW(notice = TidyProgramFolderAtStart(program.Path()));
    EXPECT_FALSE(notice.isEmpty());
    now.clear();
    AddFiles(now, QStringLiteral("outside"), outside.Path());
    EXPECT_EQ(now, old) << Differences(now, old);

    SaveFrom(second);
    EXPECT_EQ(outside.Read(QStringLiteral("Saved/Tickets.Txt")), "the second folder's tickets");
    EXPECT_EQ(outside.Read(QStringLiteral("Saved/randomlines.txt")), "the second folder's lines");
}

// ---- a folder that refuses a rename after another one went through ----

// The refused target is a mount point, which no rename may replace, for root as for
// any user: the change is undone, every file and the working filters as before.
TEST_F(ProjectChangeTest, ARefusedRenameUndoesTheRenamesBeforeIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> reset, change;
        QString refused; // renamed after at least one other target
        QStringList skipped;
    };
    const std::vector<Case> cases = {
        {"open, the tickets file",
         [&] { ResetForOpen(); },
         [&] { Open(); },
         program.File(QStringLiteral("Data/Tickets.Txt")),
         {}},
        {"save, the project file", [&] { ResetForSave(); }, [&] { Save(); },
         outside.File(QStringLiteral("Saved.pr2")), kSaveSkips},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.reset();
        const State before = Now(c.skipped);
        {
            const FileMountPoint refusing(c.refused);
            if (!refusing.Mounted())
                GTEST_SKIP() << "no mount can be made here: " << refusing.Problem().toStdString();
            try {
                c.change();
                ADD_FAILURE() << "no error";
            } catch (const EFileError& e) {
                EXPECT_TRUE(e.Message().contains(c.refused)) << e.what();
            }
        }
        EXPECT_FALSE(QFileInfo::exists(ProgramChangeJournal(program.Path())));
        const State now = Now(c.skipped);
        EXPECT_TRUE(now == before) << Differences(now.files, before.files);
    }
}

// ---- power cuts ----

// A power cut keeps only what was synced: at every point of a save over an earlier save,
// of a save under a new name and of an opening, every state the disk can be left in
// starts into the whole old project and lottery files or the whole new ones, with no
// scratch file or journal left, and the change ends with nothing unsynced.
TEST_F(ProjectChangeTest, APowerCutAtAnyPointLeavesTheWholeOldStateOrTheWholeNewOne)
{
    struct Case
    {
        const char* name;
        std::function<void()> reset, change;
        QStringList skipped;
    };
    const std::vector<Case> cases = {
        {"save over an earlier save", [&] { ResetForSave(); }, [&] { Save(); }, kSaveSkips},
        {"save under a new name",
         [&] {
             ResetForSave();
             QFile::remove(outside.File(QStringLiteral("Saved.pr2")));
             QDir(outside.File(QStringLiteral("Saved"))).removeRecursively();
         },
         [&] { Save(); }, kSaveSkips},
        {"open", [&] { ResetForOpen(); }, [&] { Open(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const power_cut::Outcome o =
            power_cut::CutPowerEverywhere({{program.Path(), outside.Path()},
                                           c.reset,
                                           c.change,
                                           [this] { TidyProgramFolderAtStart(program.Path()); },
                                           [this, &c] { return Now(c.skipped); }});
        power_cut::ExpectWholeAfterEveryPowerCut(o);
    }
    SetSavesRecord(QString());
}

// Every sync of the program's in a save over an earlier save is one a power cut needs:
// made a no-op in turn, each leaves some state failing or something unsynced. SQLite's
// syncs of the project's filters are listed, and are SQLite's to judge.
TEST_F(ProjectChangeTest, EverySyncOfASaveIsNeededByAPowerCut)
{
    const power_cut::SyncAudit audit =
        power_cut::AuditSyncs({{program.Path(), outside.Path()},
                               [&] { ResetForSave(); },
                               [&] { Save(); },
                               [this] { TidyProgramFolderAtStart(program.Path()); },
                               [this] { return Now(kSaveSkips); }},
                              {QStringLiteral("program"), QStringLiteral("outside")});
    power_cut::ExpectEverySyncOfTheProgramNeeded(audit);
    SetSavesRecord(QString());
}

// ---- a journal that comes back, or comes back damaged ----

// Every file of the program folder and the project's folder whose name carries a
// scratch mark, and the journal: what a kept journal leaves for the user to move aside.
void RemoveChangeLeftovers(const QStringList& folders, const QString& journal)
{
    QFile::remove(journal);
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().contains(QStringLiteral(".trellis-")))
                QFile::remove(path);
        }
    }
}

// A journal that comes back after the command was cut short, undone at the next start
// and run again to its end (a backup of the program folder restored, a synced folder
// bringing back a file it had deleted): the marks it would act through are gone, so the
// start puts back and deletes nothing of what the second run made.
TEST_F(ProjectChangeTest, AJournalThatComesBackAfterTheCommandRanAgainActsOnNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> reset, change;
        QStringList skipped;
    };
    const std::vector<Case> cases = {
        {"save under a new name", [&] { ResetForNewSave(); }, [&] { Save(); }, kSaveSkips},
        {"save over an earlier save", [&] { ResetForSave(); }, [&] { Save(); }, kSaveSkips},
        {"open", [&] { ResetForOpen(); }, [&] { Open(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.reset();
        const QStringList points = PointsOf(c.change);
        const int firstRename = int(points.indexOf(QStringLiteral("ready"))) + 1;
        ASSERT_TRUE(points.value(firstRename).startsWith(QStringLiteral("renamed ")))
            << points.join(", ").toStdString();
        c.reset();
        ASSERT_EQ(RunCut(c.change, {{firstRename, Cut::Kill}}), 7);
        const QByteArray stale = program.Read(kProgramJournalName);
        ASSERT_FALSE(stale.isEmpty());
        ASSERT_NO_THROW(Start());
        ASSERT_FALSE(QFileInfo::exists(Journal()));

        c.change();
        const State finished = Now(c.skipped);
        program.Write(kProgramJournalName, stale);
        ASSERT_NO_THROW(Start());
        EXPECT_FALSE(QFileInfo::exists(Journal()));
        const State now = Now(c.skipped);
        EXPECT_TRUE(now == finished) << Differences(now.files, finished.files)
                                     << (now.filters == finished.filters ? "" : " (filters differ)");
    }
}

// A journal damaged on the disk after a kill amid the renames (a digit of a digest or of
// the ready record's signature flipped, the file cut inside that record): the start
// cannot tell how far the command went, so it keeps the journal, says so, and starts;
// every old file is still there, in its place or as the kept copy beside it.
TEST_F(ProjectChangeTest, AJournalDamagedAfterTheRenamesKeepsEveryOldFile)
{
    // Where the ready record lies in a journal: its first byte and its line's end.
    const auto readyLine = [](const QByteArray& j) {
        const qsizetype at = j.indexOf("\nready\t") + 1;
        return std::pair{at, j.indexOf('\n', at)};
    };
    const auto flip = [](QByteArray j, qsizetype at) {
        j[at] = j[at] == '0' ? '1' : '0';
        return j;
    };
    const std::vector<std::pair<const char*, std::function<QByteArray(const QByteArray&)>>> damages = {
        {"a digit of a digest flipped", [&](const QByteArray& j) { return flip(j, readyLine(j).first + 8); }},
        {"a digit of the record's signature flipped",
         [&](const QByteArray& j) {
             const auto [at, end] = readyLine(j);
             return flip(j, j.lastIndexOf('\t', end) + 3);
         }},
        {"cut inside the record", [&](const QByteArray& j) { return j.left(readyLine(j).first + 20); }},
    };
    struct Command
    {
        const char* name;
        std::function<void()> reset, change;
        QStringList skipped;
    };
    const std::vector<Command> commands = {
        {"save over an earlier save", [&] { ResetForSave(); }, [&] { Save(); }, kSaveSkips},
        {"open", [&] { ResetForOpen(); }, [&] { Open(); }, {}},
    };
    for (const Command& c : commands) {
        c.reset();
        const QStringList points = PointsOf(c.change);
        int secondRename = -1;
        for (int at = int(points.indexOf(QStringLiteral("ready"))) + 1, renames = 0;
             at > 0 && at < points.size() && secondRename < 0; ++at) {
            if (points[at].startsWith(QStringLiteral("renamed ")) && ++renames == 2)
                secondRename = at;
        }
        ASSERT_GT(secondRename, 0) << points.join(", ").toStdString();
        for (const auto& [damage, damaged] : damages) {
            SCOPED_TRACE(std::string(c.name) + ", " + damage);
            c.reset();
            const State before = Now(c.skipped);
            ASSERT_EQ(RunCut(c.change, {{secondRename, Cut::Kill}}), 7);
            const QByteArray journal = program.Read(kProgramJournalName);
            ASSERT_GT(journal.indexOf("\nready\t"), 0);
            program.Write(kProgramJournalName, damaged(journal));

            QString notice;
            EXPECT_NO_THROW(notice = Start());
            EXPECT_FALSE(notice.isEmpty());
            EXPECT_TRUE(QFileInfo::exists(Journal()));
            const State now = Now(c.skipped);
            EXPECT_TRUE(now.filters == before.filters);
            int onlyKept = 0; // old files whose place holds new bytes
            for (const auto& [name, bytes] : before.files) {
                const auto here = now.files.find(name);
                const bool inPlace = here != now.files.end() && here->second == bytes;
                bool kept = false;
                for (const auto& [other, otherBytes] : now.files)
                    kept = kept ||
                           (other.startsWith(name + QStringLiteral(".trellis-kept-")) && otherBytes == bytes);
                EXPECT_TRUE(inPlace || kept) << "the old bytes of " << name.toStdString() << " are gone";
                onlyKept += !inPlace && kept;
            }
            // Else the kill came before any rename, and the case shows nothing.
            EXPECT_GE(onlyKept, 1);
            // As the user would, once the old files are safe: the journal and the copies
            // moved aside.
            RemoveChangeLeftovers({program.Path(), outside.Path()}, Journal());
        }
    }
}

// ---- two program folders, one new project ----

// Two program folders save one project under a new name, and the first is killed amid
// its save: once the first renamed a file, the second's save is refused, naming the
// first's mark, even once the second has started again, until the first's next start has
// undone its change (before that, the first's marks tell nothing and go); the second's
// save then goes through whole, and a further start of the first changes nothing of it.
TEST_F(ProjectChangeTest, TwoProgramFoldersSavingOneNewProjectWaitForTheKilledOne)
{
    TempProgramFolder second;
    second.Write(QStringLiteral("Data/Tickets.Txt"), "the second folder's tickets");
    second.Write(QStringLiteral("randomlines.txt"), "the second folder's lines");
    const auto saveSecond = [&] {
        second.Write(QStringLiteral("Data/Filters_Data.mdb"), m_staging);
        SaveFrom(second);
    };
    ResetForNewSave();
    saveSecond();
    std::map<QString, QByteArray> secondsSave;
    AddFiles(secondsSave, QStringLiteral("outside"), outside.Path());

    ResetForNewSave();
    const QStringList points = PointsOf([this] { Save(); });
    const int marked = int(points.indexOf(QStringLiteral("kept Saved.pr2")));
    const int ready = int(points.indexOf(QStringLiteral("ready")));
    ASSERT_TRUE(marked > 0 && ready > marked) << points.join(", ").toStdString();
    for (const int at : {marked, ready, ready + 1}) {
        SCOPED_TRACE("the first killed at \"" + points.value(at).toStdString() + "\"");
        ResetForNewSave();
        ASSERT_EQ(RunCut([this] { Save(); }, {{at, Cut::Kill}}), 7);
        // Before the first renamed a file its marks tell nothing the files do not: the
        // second's save removes them and goes through. Once it renamed one, the second waits.
        if (at > ready) {
            for (const bool secondStarted : {false, true}) {
                if (secondStarted) {
                    EXPECT_TRUE(TidyProgramFolderAtStart(second.Path()).isEmpty());
                }
                try {
                    saveSecond();
                    ADD_FAILURE() << "the second save went on over an unfinished change";
                } catch (const EFileError& e) {
                    EXPECT_TRUE(e.Message().contains(QStringLiteral(".trellis-kept-"))) << e.what();
                }
            }
        } else {
            ASSERT_NO_THROW(saveSecond());
        }

        EXPECT_FALSE(Start().isEmpty());
        ASSERT_NO_THROW(saveSecond());
        std::map<QString, QByteArray> now;
        AddFiles(now, QStringLiteral("outside"), outside.Path());
        EXPECT_EQ(now, secondsSave) << Differences(now, secondsSave);
        EXPECT_TRUE(Start().isEmpty());
        now.clear();
        AddFiles(now, QStringLiteral("outside"), outside.Path());
        EXPECT_EQ(now, secondsSave) << Differences(now, secondsSave);
    }
}

// ---- whatever became of the key ----

// A save outside the program folder killed amid its renames finishes at the next start,
// whole, whatever became of the user's key since (gone, another, readable by others, its
// folder unusable), and a save begins without one.
TEST_F(ProjectChangeTest, ASaveOutsideTheProgramFolderFinishesWhateverBecameOfTheKey)
{
    QTemporaryDir keyPlace;
    ASSERT_TRUE(keyPlace.isValid());
    const QString blocker = keyPlace.filePath(QStringLiteral("blocker"));
    const QString readable = keyPlace.filePath(QStringLiteral("readable.key"));
    for (const auto& [path, bytes] :
         {std::pair{blocker, QByteArray("a file where the key's folder would be")},
          std::pair{readable, QByteArray(32, 'k')}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_TRUE(QFile::setPermissions(readable, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther | QFileDevice::ReadGroup));
    ResetForSave();
    std::map<QString, QByteArray> old;
    AddFiles(old, QStringLiteral("outside"), outside.Path());
    const QStringList points = PointsOf([this] { Save(); });
    const int at = int(points.indexOf(QStringLiteral("ready"))) + 2;
    for (const QString& key : {blocker + QStringLiteral("/trellisgram/change.key"), readable,
                               keyPlace.filePath(QStringLiteral("another.key"))}) {
        SCOPED_TRACE(key.toStdString());
        ResetForSave();
        ASSERT_EQ(RunCut([this] { Save(); }, {{at, Cut::Kill}}), 7);
        SetChangeKeyFile(key);
        const QString notice = Start();
        EXPECT_TRUE(notice.contains(QStringLiteral("every file is as it was"))) << notice.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Journal()));
        std::map<QString, QByteArray> now;
        AddFiles(now, QStringLiteral("outside"), outside.Path());
        EXPECT_EQ(now, old) << Differences(now, old);
        EXPECT_NO_THROW(Save());
        SetChangeKeyFile(QString());
    }
}

// ---- a new project cut short ----

// A save under a new name killed at any point before it commits: the next start tells
// the user the save of the project did not happen or was undone (killed before its
// journal, it had changed nothing and there is nothing to tell), and the project folder
// the save made is gone with it.
TEST_F(ProjectChangeTest, ASaveUnderANewNameCutShortIsToldAndLeavesNoProjectFolder)
{
    ResetForNewSave();
    const QStringList points = PointsOf([this] { Save(); });
    const int done = int(points.indexOf(QStringLiteral("done")));
    const int journal = int(points.indexOf(QStringLiteral("journal")));
    ASSERT_GT(done, 0) << points.join(", ").toStdString();
    for (int at = 0; at < done; ++at) {
        SCOPED_TRACE(points[at].toStdString());
        ResetForNewSave();
        ASSERT_EQ(RunCut([this] { Save(); }, {{at, Cut::Kill}}), 7);
        const QString notice = Start();
        EXPECT_EQ(notice.contains(QStringLiteral("saving the project")), at >= journal) << notice.toStdString();
        EXPECT_FALSE(QFileInfo::exists(outside.File(QStringLiteral("Saved"))));
        EXPECT_FALSE(QFileInfo::exists(outside.File(QStringLiteral("Saved.pr2"))));
        EXPECT_FALSE(QFileInfo::exists(Journal()));
    }
}

} // namespace

#include "app/data_module.h"
#include "app/program_changes.h"
#include "change/file_replacement.h"
#include "change/saves_record.h"
#include "platform/errors.h"
#include "support/change_commands.h"
#include "support/change_points.h"
#include "support/core_fixture.h"
#include "support/power_cut.h"
#include "support/small_file_system.h"
#include "tickets/projects.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace change_points;

// A project's files (change_commands::ProjectSetup).
class ProjectChangeTest : public ::testing::Test, protected change_commands::ProjectSetup
{
protected:
    void TearDown() override { SetSavesRecord(QString()); }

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
                                     [this] { TidyProgramFolderAtStart(program.Path(), changeFiles); },
                                     ProgramChangeJournal(program.Path()),
                                     {program.Path(), outside.Path()}};
            cuts.disk = disk;
            cuts.files = &changeFiles;
            points = change_points::CutAtEveryPoint(cuts);
        }
        return points;
    }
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
    changeFiles.onPoint = [&](const QString& point) {
        if (point == QLatin1String("closing step"))
            readOnly = std::make_unique<FileMountPoint>(ProgramChangeJournal(program.Path()), true);
    };
    ASSERT_NO_THROW(Open());
    changeFiles.onPoint = nullptr;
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

    EXPECT_TRUE(TidyProgramFolderAtStart(program.Path(), changeFiles).isEmpty());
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

// A project records the width of game its tickets are of, and is refused in a game of
// the other width before anything changes; one of an earlier version, without the
// record, is judged by its tickets. The state file never gets the record.
TEST_F(ProjectChangeTest, AProjectOfAnotherWidthIsRefusedAndOneOfItsOwnOpens)
{
    const QString state = program.File(QStringLiteral("Lotto/Current_Set.ini"));
    const auto openAs = [&](int positions) {
        OpenProjectFiles(program.Path(), outside.File(QStringLiteral("P.pr2")),
                         {state, program.File(QStringLiteral("Data/Tickets.Txt")),
                          program.File(QStringLiteral("randomlines.txt")), positions,
                          QStringLiteral("Lotto")},
                         changeFiles);
    };
    const struct
    {
        const char* name;
        QByteArray record; // after the state lines; the project's tickets are 4 5 6
        int refusedIn, opensIn;
    } cases[] = {
        {"no record: its tickets tell", "", 4, 3},
        {"the record tells, whatever its tickets look like", "[TicketsFile]\r\nPositions=4\r\n", 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForOpen();
        outside.Write(QStringLiteral("P.pr2"), "[LotteryParam]\r\nRun0=7\r\n" + c.record);
        const State before = Now({});
        try {
            openAs(c.refusedIn);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("of a game of %1 numbers").arg(c.opensIn)))
                << e.what();
            EXPECT_TRUE(e.Message().contains(outside.File(QStringLiteral("P.pr2")))) << e.what();
        }
        const State now = Now({});
        EXPECT_TRUE(now == before) << Differences(now.files, before.files);
        openAs(c.opensIn);
        EXPECT_EQ(program.Read(QStringLiteral("Data/Tickets.Txt")), QByteArray("4k5k6ktwp"));
        EXPECT_EQ(program.Read(QStringLiteral("Lotto/Current_Set.ini")),
                  QByteArray("[LotteryParam]\r\nRun0=7\r\n"));
    }

    // A save records the width once, whatever the state lines brought along.
    ResetForSave();
    TDataMod data;
    data.DataModuleCreate(program.Path());
    SaveProjectFiles(data, program.Path(), outside.File(QStringLiteral("Saved.pr2")),
                     {QStringLiteral("[LotteryParam]"), QStringLiteral("Run0=3"),
                      QStringLiteral("[TicketsFile]"), QStringLiteral("Positions=3")},
                     {program.File(QStringLiteral("Data/Tickets.Txt")),
                      program.File(QStringLiteral("randomlines.txt")),
                      program.File(QStringLiteral("Data/Filters_Data.mdb")), 4},
                     changeFiles);
    EXPECT_EQ(outside.Read(QStringLiteral("Saved.pr2")),
              QByteArray("[LotteryParam]\r\nRun0=3\r\n[TicketsFile]\r\nPositions=4\r\n"));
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
        EXPECT_TRUE(TidyProgramFolderAtStart(program.Path(), changeFiles).isEmpty());
    }
    std::map<QString, QByteArray> now;
    AddFiles(now, QStringLiteral("outside"), outside.Path());
    EXPECT_EQ(now, before) << Differences(now, before);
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
                                           [this] { TidyProgramFolderAtStart(program.Path(), changeFiles); },
                                           [this, &c] { return Now(c.skipped); },
                                           kProgramJournalName,
                                           &changeFiles});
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
                               [this] { TidyProgramFolderAtStart(program.Path(), changeFiles); },
                               [this] { return Now(kSaveSkips); },
                               kProgramJournalName,
                               &changeFiles},
                              {QStringLiteral("program"), QStringLiteral("outside")});
    power_cut::ExpectEverySyncOfTheProgramNeeded(audit);
    SetSavesRecord(QString());
}

// ---- whatever became of the key ----

// A save outside the program folder killed amid its renames finishes at the next start,
// whole, whatever became of the key an earlier version made (gone, another, readable by
// others, its folder unusable), and a save begins without one and makes none.
TEST_F(ProjectChangeTest, ASaveOutsideTheProgramFolderFinishesWhateverBecameOfTheKey)
{
    QTemporaryDir keyPlace;
    ASSERT_TRUE(keyPlace.isValid());
    const QString blocker = keyPlace.filePath(QStringLiteral("blocker"));
    const QString readable = keyPlace.filePath(QStringLiteral("readable.key"));
    const QString replaced = keyPlace.filePath(QStringLiteral("replaced.key"));
    const QString gone = keyPlace.filePath(QStringLiteral("gone.key"));
    for (const auto& [path, bytes] :
         {std::pair{blocker, QByteArray("a file where the key's folder would be")},
          std::pair{readable, QByteArray(32, 'k')}, std::pair{replaced, QByteArray(32, 'r')}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_TRUE(QFile::setPermissions(readable, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther | QFileDevice::ReadGroup));
    ASSERT_TRUE(QFile::setPermissions(replaced, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ResetForSave();
    std::map<QString, QByteArray> old;
    AddFiles(old, QStringLiteral("outside"), outside.Path());
    const QStringList points = PointsOf(changeFiles, [this] { Save(); });
    const int at = int(points.indexOf(QStringLiteral("ready"))) + 2;
    for (const QString& key :
         {blocker + QStringLiteral("/trellisgram/change.key"), readable, replaced, gone}) {
        SCOPED_TRACE(key.toStdString());
        ResetForSave();
        ASSERT_EQ(RunCut(changeFiles, [this] { Save(); }, {{at, Cut::Kill}}), 7);
        changeFiles.keyFile = key;
        const QString notice = Start();
        EXPECT_TRUE(notice.contains(QStringLiteral("every file is as it was"))) << notice.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Journal()));
        std::map<QString, QByteArray> now;
        AddFiles(now, QStringLiteral("outside"), outside.Path());
        EXPECT_EQ(now, old) << Differences(now, old);
        EXPECT_NO_THROW(Save());
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_TRUE(QFileInfo(blocker).isFile());
        changeFiles.keyFile = QString();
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
    const QStringList points = PointsOf(changeFiles, [this] { Save(); });
    const int done = int(points.indexOf(QStringLiteral("done")));
    const int journal = int(points.indexOf(QStringLiteral("journal")));
    ASSERT_GT(done, 0) << points.join(", ").toStdString();
    for (int at = 0; at < done; ++at) {
        SCOPED_TRACE(points[at].toStdString());
        ResetForNewSave();
        ASSERT_EQ(RunCut(changeFiles, [this] { Save(); }, {{at, Cut::Kill}}), 7);
        const QString notice = Start();
        EXPECT_EQ(notice.contains(QStringLiteral("saving the project")), at >= journal)
            << notice.toStdString();
        EXPECT_FALSE(QFileInfo::exists(outside.File(QStringLiteral("Saved"))));
        EXPECT_FALSE(QFileInfo::exists(outside.File(QStringLiteral("Saved.pr2"))));
        EXPECT_FALSE(QFileInfo::exists(Journal()));
    }
}

} // namespace

#include "app/data_module.h"
#include "app/program_changes.h"
#include "change/file_replacement.h"
#include "change/saves_record.h"
#include "filters/editing/filter_sets.h"
#include "platform/errors.h"
#include "support/change_points.h"
#include "support/core_fixture.h"
#include "support/power_cut.h"
#include "support/small_file_system.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

using namespace change_points;

// The working filters saved as the set "Mine" in a folder of the user's: the marker
// "Mine.FLT" and the database "Mine/Filters_Data.mdb".
class FilterSetSaveTest : public ::testing::Test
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
        SetSavesRecord(QString());
    }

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
    void Save() const { SaveFrom(program); }
    void SaveFrom(const TempProgramFolder& from) const
    {
        TDataMod data;
        data.DataModuleCreate(from.Path());
        SaveFilterSetFiles(data, from.Path(), Marker());
    }
    QString Journal() const { return ProgramChangeJournal(program.Path()); }
    QString Start() const { return TidyProgramFolderAtStart(program.Path()); }
    // The staging database is the program's scratch database, written before the change.
    State Now() const
    {
        State s;
        AddFiles(s.files, QStringLiteral("program"), program.Path(),
                 {QStringLiteral("Data/Corvandrel_data.mdb"), QStringLiteral("Data/Filters_Data.mdb")});
        AddFiles(s.files, QStringLiteral("sets"), sets.Path());
        s.filters = FiltersRows(program.File(QStringLiteral("Data/Corvandrel_data.mdb")));
        return s;
    }

    TempProgramFolder program;
    TempProgramFolder sets{false};
    QByteArray m_mainDb, m_staging;
};

// Over an existing set: two kept copies, two renames. A new set: two renames. Either
// way, on a disk with hard links or without, a cut never leaves a marker without its
// database or a new database under the old set's marker.
TEST_F(FilterSetSaveTest, CutShortAtAnyPointItLeavesTheWholeOldSetOrTheWholeNewOne)
{
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over an existing set" : "a new set");
        for (const Disk disk : {Disk::Plain, Disk::NoHardLinks}) {
            Cuts cuts{[&] { Reset(existing); },
                      [this] { Save(); },
                      [this] { return Now(); },
                      [this] { TidyProgramFolderAtStart(program.Path()); },
                      ProgramChangeJournal(program.Path()),
                      {program.Path(), sets.Path()}};
            cuts.disk = disk;
            const QStringList points = CutAtEveryPoint(cuts);
            EXPECT_EQ(points.count(QStringLiteral("ready")), 1) << points.join(", ").toStdString();
        }
    }
    Reset(true);
    Save();
    EXPECT_TRUE(FiltersRows(Database()).first().contains(QStringLiteral("|saved now|")));
}

// The marker refuses its rename after the database's went through (it is a mount point,
// for root too): the old set stays whole.
TEST_F(FilterSetSaveTest, ARefusedRenameLeavesTheOldSet)
{
    Reset(true);
    const State before = Now();
    {
        const FileMountPoint refusing(Marker());
        if (!refusing.Mounted())
            GTEST_SKIP() << "no mount can be made here: " << refusing.Problem().toStdString();
        try {
            Save();
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(Marker())) << e.what();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(ProgramChangeJournal(program.Path())));
    const State now = Now();
    EXPECT_TRUE(now == before) << Differences(now.files, before.files);
}

// A power cut at any point of a save over an existing set or under a new name: every
// state the disk can be left in starts into the whole old set (or none) or the whole
// new one, with no scratch file or journal left, and nothing stays unsynced.
TEST_F(FilterSetSaveTest, APowerCutAtAnyPointLeavesTheWholeOldSetOrTheWholeNewOne)
{
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over an existing set" : "a new set");
        const power_cut::Outcome o = power_cut::CutPowerEverywhere(
            {{program.Path(), sets.Path()},
             [&] {
                 Reset(existing);
                 if (!existing)
                     QDir(sets.File(QStringLiteral("Mine"))).removeRecursively();
             },
             [this] { Save(); },
             [this] { TidyProgramFolderAtStart(program.Path()); },
             [this] { return Now(); }});
        power_cut::ExpectWholeAfterEveryPowerCut(o);
    }
    SetSavesRecord(QString());
}

// A journal that comes back after the save was cut short at its first rename, undone at
// the next start and run again to its end (a backup of the program folder restored): the
// start removes nothing of the second save's, neither its marker nor its database.
TEST_F(FilterSetSaveTest, AJournalThatComesBackAfterTheSaveRanAgainActsOnNothing)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a new set", [&] { ResetNew(); }},
        {"over an existing set", [&] { Reset(true); }},
    };
    for (const auto& [name, reset] : cases) {
        SCOPED_TRACE(name);
        reset();
        const QStringList points = PointsOf([this] { Save(); });
        const int firstRename = int(points.indexOf(QStringLiteral("ready"))) + 1;
        ASSERT_TRUE(points.value(firstRename).startsWith(QStringLiteral("renamed ")))
            << points.join(", ").toStdString();
        reset();
        ASSERT_EQ(RunCut([this] { Save(); }, {{firstRename, Cut::Kill}}), 7);
        const QByteArray stale = program.Read(kProgramJournalName);
        ASSERT_FALSE(stale.isEmpty());
        ASSERT_NO_THROW(Start());
        ASSERT_FALSE(QFileInfo::exists(Journal()));

        Save();
        const State finished = Now();
        program.Write(kProgramJournalName, stale);
        ASSERT_NO_THROW(Start());
        EXPECT_FALSE(QFileInfo::exists(Journal()));
        const State now = Now();
        EXPECT_TRUE(now == finished) << Differences(now.files, finished.files)
                                     << (now.filters == finished.filters ? "" : " (filters differ)");
    }
}

// Two program folders save one new set, and the first is killed amid its save: once the
// first renamed a file, the second's save is refused, naming the first's mark, until the
// first's next start has undone its change (before that, the first's marks tell nothing
// and go); the second's set then goes in whole, and a further start of the first changes
// nothing of it.
TEST_F(FilterSetSaveTest, TwoProgramFoldersSavingOneNewSetWaitForTheKilledOne)
{
    TempProgramFolder second;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second-db"));
        db.setDatabaseName(second.File(QStringLiteral("Data/Corvandrel_data.mdb")));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("update Filters set Condition = 'the second set'")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("second-db"));
    const auto saveSecond = [&] {
        second.Write(QStringLiteral("Data/Filters_Data.mdb"), m_staging);
        SaveFrom(second);
    };
    ResetNew();
    saveSecond();
    std::map<QString, QByteArray> secondsSet;
    AddFiles(secondsSet, QStringLiteral("sets"), sets.Path());
    ASSERT_TRUE(FiltersRows(Database()).first().contains(QStringLiteral("|the second set|")));

    ResetNew();
    const QStringList points = PointsOf([this] { Save(); });
    const int marked = int(points.indexOf(QStringLiteral("kept Mine.FLT")));
    const int ready = int(points.indexOf(QStringLiteral("ready")));
    ASSERT_TRUE(marked > 0 && ready > marked) << points.join(", ").toStdString();
    for (const int at : {marked, ready, ready + 1}) {
        SCOPED_TRACE("the first killed at \"" + points.value(at).toStdString() + "\"");
        ResetNew();
        ASSERT_EQ(RunCut([this] { Save(); }, {{at, Cut::Kill}}), 7);
        // Before the first renamed a file its marks tell nothing the files do not: the
        // second's save removes them and goes through. Once it renamed one, the second waits.
        if (at > ready) {
            try {
                saveSecond();
                ADD_FAILURE() << "the second save went on over an unfinished change";
            } catch (const EFileError& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral(".trellis-kept-"))) << e.what();
            }
        } else {
            ASSERT_NO_THROW(saveSecond());
        }

        EXPECT_FALSE(Start().isEmpty());
        ASSERT_NO_THROW(saveSecond());
        std::map<QString, QByteArray> now;
        AddFiles(now, QStringLiteral("sets"), sets.Path());
        EXPECT_EQ(now, secondsSet) << Differences(now, secondsSet);
        EXPECT_TRUE(Start().isEmpty());
        now.clear();
        AddFiles(now, QStringLiteral("sets"), sets.Path());
        EXPECT_EQ(now, secondsSet) << Differences(now, secondsSet);
    }
}

} // namespace

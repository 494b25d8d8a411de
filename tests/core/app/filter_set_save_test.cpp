#include "app/data_module.h"
#include "app/program_changes.h"
#include "filters/editing/filter_sets.h"
#include "platform/saves_record.h"
#include "platform/errors.h"
#include "platform/file_replacement.h"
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
    void TearDown() override { SetChangeCheckpoint(nullptr); }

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
    void Save() const
    {
        TDataMod data;
        data.DataModuleCreate(program.Path());
        SaveFilterSetFiles(data, program.Path(), Marker());
    }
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
        EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
        EXPECT_TRUE(o.failures.isEmpty()) << power_cut::Summary(o);
        EXPECT_TRUE(o.unsyncedAtEnd.isEmpty()) << o.unsyncedAtEnd.join(", ").toStdString();
        EXPECT_TRUE(o.renamesOfUnsyncedBytes.isEmpty()) << o.renamesOfUnsyncedBytes.join(", ").toStdString();
        EXPECT_TRUE(o.recordsOverUnsyncedNames.isEmpty())
            << o.recordsOverUnsyncedNames.join(", ").toStdString();
    }
    SetSavesRecord(QString());
}

} // namespace

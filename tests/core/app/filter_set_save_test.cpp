#include "app/data_module.h"
#include "app/program_changes.h"
#include "change/file_replacement.h"
#include "change/saves_record.h"
#include "filters/editing/filter_sets.h"
#include "platform/errors.h"
#include "support/change_commands.h"
#include "support/change_points.h"
#include "support/core_fixture.h"
#include "support/power_cut.h"
#include "support/small_file_system.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace change_points;

// The working filters saved as a set (change_commands::FilterSetSetup).
class FilterSetSaveTest : public ::testing::Test, protected change_commands::FilterSetSetup
{
protected:
    void TearDown() override { SetSavesRecord(QString()); }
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
                      [this] { TidyProgramFolderAtStart(program.Path(), changeFiles); },
                      ProgramChangeJournal(program.Path()),
                      {program.Path(), sets.Path()}};
            cuts.disk = disk;
            cuts.files = &changeFiles;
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
             [this] { TidyProgramFolderAtStart(program.Path(), changeFiles); },
             [this] { return Now(); },
             kProgramJournalName,
             &changeFiles});
        power_cut::ExpectWholeAfterEveryPowerCut(o);
    }
    SetSavesRecord(QString());
}

} // namespace

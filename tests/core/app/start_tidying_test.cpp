#include "app/program_changes.h"
#include "platform/errors.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace {

// What a kill leaves in the program folder goes at the next start; the user's own files
// of similar names stay.
TEST(StartTidying, RemovesWhatAKillLeftAndNothingOfTheUsers)
{
    TempProgramFolder folder;
    QDir(folder.Path()).mkpath(QStringLiteral("Sample Pick-4"));
    const QStringList left = {"tmp.tmp",
                              "sumtmp.txt",
                              "Sample Pick-4/tmp_print.Txt",
                              "Sample Pick-4/Tickets_Print.Txt",
                              "Data/Tickets.Txt.trellis-save-a1B2c3",
                              "Data/Corvandrel_data.mdb.trellis-stage-Qq1w2e",
                              "Sample Pick-4/Filters_Data.mdb.trellis-save-Zz9yX8-journal"};
    // A kept copy with no journal to tidy it is what a journal moved aside left: maybe the
    // only copy of a file's old bytes.
    const QStringList kept = {"Sample Pick-4/tmp_print.Txt.old", "Data/Tickets.Txt", "my tmp.tmp",
                              "Data/Tickets.Txt.trellis-kept-a1B2c3"};
    for (const QString& name : left + kept)
        folder.Write(name, "x");
    TidyProgramFolderAtStart(folder.Path());
    for (const QString& name : left)
        EXPECT_FALSE(QFileInfo::exists(folder.File(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(folder.File(name))) << name.toStdString();
}

// A journal that cannot be read stops the start before anything is removed: the
// scratch files it may name are what a later start needs.
TEST(StartTidying, ADamagedJournalStopsBeforeAnythingIsRemoved)
{
    TempProgramFolder folder;
    folder.Write(kProgramJournalName, "not a journal");
    folder.Write(QStringLiteral("Data/Tickets.Txt.trellis-save-a1B2c3"), "new tickets");
    try {
        TidyProgramFolderAtStart(folder.Path());
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        // What the user can do about it, too.
        EXPECT_TRUE(e.Message().contains(folder.File(kProgramJournalName))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Move the file out of the program folder"))) << e.what();
    }
    EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("Data/Tickets.Txt.trellis-save-a1B2c3"))));
}

} // namespace

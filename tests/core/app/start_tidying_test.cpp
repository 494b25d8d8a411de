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
    // A kept copy with no journal to tidy it is what a journal moved aside left: one whose
    // file holds the same bytes tells nothing and goes; one whose file changed may be the
    // only copy of the file's old bytes, and stays, named.
    const QStringList kept = {"Sample Pick-4/tmp_print.Txt.old", "Data/Tickets.Txt", "my tmp.tmp",
                              "Data/Tickets.Txt.trellis-kept-a1B2c3"};
    for (const QString& name : left + kept)
        folder.Write(name, "x");
    folder.Write(QStringLiteral("randomlines.txt"), "changed since");
    folder.Write(QStringLiteral("randomlines.txt.trellis-kept-Kk3lL4"), "from before");
    const QString notice = TidyProgramFolderAtStart(folder.Path());
    for (const QString& name : left)
        EXPECT_FALSE(QFileInfo::exists(folder.File(name))) << name.toStdString();
    for (const QString& name : kept.mid(0, 3))
        EXPECT_TRUE(QFileInfo::exists(folder.File(name))) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Data/Tickets.Txt.trellis-kept-a1B2c3"))));
    EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("randomlines.txt.trellis-kept-Kk3lL4"))));
    EXPECT_TRUE(notice.contains(QStringLiteral("randomlines.txt.trellis-kept-Kk3lL4"))) << notice.toStdString();
}

// A journal the start cannot use is said, with what the user can do about it, before
// anything is removed: the scratch files it may name stay until it is moved aside. The
// program starts all the same.
TEST(StartTidying, ADamagedJournalIsSaidBeforeAnythingIsRemoved)
{
    TempProgramFolder folder;
    folder.Write(kProgramJournalName, "not a journal");
    folder.Write(QStringLiteral("Data/Tickets.Txt.trellis-save-a1B2c3"), "new tickets");
    const QString notice = TidyProgramFolderAtStart(folder.Path());
    EXPECT_TRUE(notice.contains(folder.File(kProgramJournalName))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("is damaged"))) << notice.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("Data/Tickets.Txt.trellis-save-a1B2c3"))));
}

} // namespace

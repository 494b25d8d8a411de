/*
 * Checks that saving a project or a filter set fails cleanly when a file of the user's stands
 * where the save's own folder, or a folder above it, must be made. Each case expects an EFileError
 * whose message names that folder with the system's reason, and expects the user's folder to hold
 * nothing but that file, unchanged.
 */
#include "app/data_module.h"
#include "filters/editing/filter_sets.h"
#include "platform/errors.h"
#include "support/core_fixture.h"
#include "tickets/projects.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>

namespace {

// A save that needs a folder of its own (a project's, a filter set's) and cannot make it
// says which folder and the system's reason, and writes nothing.
TEST(SaveFolders, AFolderThatCannotBeMadeIsSaidWithTheSystemsReason)
{
    TempProgramFolder program;
    TDataMod data;
    data.DataModuleCreate(program.Path());
    const struct
    {
        const char* name;
        QString chosen;  // under the user's folder
        QString blocker; // a file there
        std::function<void(const QString& chosen)> save;
        QString message; // %1 the folder
    } saves[] = {
        {"project, a file in the folder's place", QStringLiteral("game.pr2"), QStringLiteral("game"),
         [&](const QString& chosen) {
             SaveProjectFiles(data, program.Path(), chosen, {QStringLiteral("[LotteryParam]")},
                              {program.File(QStringLiteral("Data/Tickets.Txt")),
                               program.File(QStringLiteral("randomlines.txt")),
                               program.File(QStringLiteral("Data/Filters_Data.mdb"))});
         },
         QStringLiteral("Cannot create:%1 directory.\nFile exists")},
        {"project, a file in the place of a folder above", QStringLiteral("file/game.pr2"),
         QStringLiteral("file"),
         [&](const QString& chosen) {
             SaveProjectFiles(data, program.Path(), chosen, {QStringLiteral("[LotteryParam]")},
                              {program.File(QStringLiteral("Data/Tickets.Txt")),
                               program.File(QStringLiteral("randomlines.txt")),
                               program.File(QStringLiteral("Data/Filters_Data.mdb"))});
         },
         QStringLiteral("Cannot create:%1 directory.\nNot a directory")},
        {"filter set, a file in the folder's place", QStringLiteral("Mine.FLT"), QStringLiteral("Mine"),
         [&](const QString& chosen) { SaveFilterSetFiles(data, program.Path(), chosen); },
         QStringLiteral("Cannot create %1\nFile exists")},
        {"filter set, a file in the place of a folder above", QStringLiteral("file/Mine.FLT"),
         QStringLiteral("file"),
         [&](const QString& chosen) { SaveFilterSetFiles(data, program.Path(), chosen); },
         QStringLiteral("Cannot create %1\nNot a directory")},
    };
    // Each case runs in a fresh user folder, so no case's blocker or leftovers can affect the
    // next.
    for (const auto& c : saves) {
        SCOPED_TRACE(c.name);
        TempProgramFolder user(false);
        user.Write(c.blocker, "the user's");
        const QString chosen = user.File(c.chosen);
        // A chosen path ending in .pr2 is a project, so its folder comes from ProjectFolderOf; any
        // other is a filter set. For game.pr2 the file game sits where the folder goes (File
        // exists); for file/game.pr2 the path runs through the file named file (Not a directory).
        const QString folder =
            c.chosen.endsWith(QLatin1String(".pr2")) ? ProjectFolderOf(chosen) : FilterSetFolder(chosen);
        try {
            c.save(chosen);
            // Reached only if the save returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Message().toStdString(), c.message.arg(folder).toStdString());
        }
        // The listing must be exactly the blocker, so any folder or scratch file left by the
        // failed save shows up here.
        EXPECT_EQ(QDir(user.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{c.blocker});
        EXPECT_EQ(user.Read(c.blocker), "the user's");
    }
}

} // namespace

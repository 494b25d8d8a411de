#include "change/file_replacement.h"
#include "lottery/drawing_editing.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/text_lines.h"
#include "support/core_fixture.h"
#include "support/pipe_rescue.h"
#include "tickets/selected_numbers_file.h"
#include "tickets/ticket_building.h"
#include "tickets/tickets_file.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A named pipe in the place of a file the program reads (a settings file, a list, a file
// the user picked) would hold the program waiting for a writer that never comes: it
// reads as a file that cannot be read, and a write to it is refused, at once.
TEST(NamedPipe, IsReadAsAFileThatCannotBeReadWithoutWaiting)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("Drawings/Pick3.dat"), "1/1/2024 1 2 3\r\n");
    const QString path = folder.File(QStringLiteral("Current_Set.ini"));
    const QByteArray pipe = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    PipeRescue rescue(path);
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("LotteryParam"), QStringLiteral("Run0"), 7), 7);
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"ini write",
         [&] { IniFile(path).WriteInteger(QStringLiteral("LotteryParam"), QStringLiteral("Run0"), 3); }},
        {"list", [&] { LoadTextLines(path); }},
        {"history import",
         [&] { ImportDrawings(folder.File(QStringLiteral("Drawings/Pick3.dat")), path, 3, 9); }},
        {"selected numbers", [&] { ReadSelectedNumbersFile(path); }},
    };
    for (const auto& [name, read] : refused)
        EXPECT_THROW(read(), EFileError) << name;
    EXPECT_EQ(rescue.Stop(), 0) << "a read waited on the pipe";
    EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile()); // the pipe is left as it was
    EXPECT_EQ(folder.Read(QStringLiteral("Drawings/Pick3.dat")), "1/1/2024 1 2 3\r\n");
}

// A list the user picks that is a named pipe is refused as what it is, not as a missing
// file, and the tickets file stays as it was.
TEST(NamedPipe, AListImportSaysItIsNotARegularFile)
{
    TempProgramFolder folder(false);
    const QString path = folder.File(QStringLiteral("list.Txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    const QString tickets = folder.File(QStringLiteral("Tickets.Txt"));
    folder.Write(QStringLiteral("Tickets.Txt"), "1k2k3ktwp");
    const QString opening = QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(path);
    const struct
    {
        const char* name;
        std::function<void()> read;
        QString message;
    } imports[] = {
        {"plain list", [&] { ImportTicketsText(path, tickets); }, opening},
        {"selected numbers", [&] { ReadSelectedNumbersFile(path); }, opening},
        {"complete list", [&] { SumLines(path, {6}); }, opening},
        {"tickets file copy", [&] { CopyFileOver(path, tickets); },
         QStringLiteral("Cannot read file: %1\nNot a regular file").arg(path)},
    };
    for (const auto& c : imports) {
        try {
            c.read();
            ADD_FAILURE() << "no error: " << c.name;
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
    }
    EXPECT_EQ(folder.Read(QStringLiteral("Tickets.Txt")), "1k2k3ktwp");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{"list.Txt", "Tickets.Txt"}));
}

// Each read of a file that is there but is no file to read (a named pipe, a folder) says
// the file and why, in the words the program's writes use; nothing is written.
TEST(NamedPipe, EachReadSaysTheFileAndWhyItCannotBeRead)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("Drawings/Pick3.dat"), "1/1/2024 1 2 3\r\n");
    const QString history = folder.File(QStringLiteral("Drawings/Pick3.dat"));
    const std::vector<IniFile::IniValue> values{
        {QStringLiteral("LotteryParam"), QStringLiteral("Run0"), QStringLiteral("3")}};
    const struct
    {
        const char* name;
        std::function<void(const QString& path)> read;
        QString message; // %1 the file, %2 the reason
    } reads[] = {
        {"history import", [&](const QString& path) { ImportDrawings(history, path, 3, 9); },
         QStringLiteral("Cannot open file \"%1\". %2")},
        {"lines", [](const QString& path) { LoadTextLines(path); },
         QStringLiteral("Cannot read file: %1\n%2")},
        {"ini write", [&](const QString& path) { IniFile(path).WriteValues(values); },
         QStringLiteral("Cannot open file: %1\n%2")},
        {"ini bytes", [&](const QString& path) { IniFile(path).WithValues(values); },
         QStringLiteral("Cannot open file: %1\n%2")},
    };
    const QString pipe = folder.File(QStringLiteral("pipe.Txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString inFolder = folder.File(QStringLiteral("folder.Txt"));
    ASSERT_TRUE(QDir().mkdir(inFolder));
    const std::pair<QString, QString> unreadable[] = {{pipe, QStringLiteral("Not a regular file")},
                                                      {inFolder, QStringLiteral("Is a directory")}};
    for (const auto& [path, reason] : unreadable)
        for (const auto& c : reads) {
            try {
                c.read(path);
                ADD_FAILURE() << "no error: " << c.name << " of " << path.toStdString();
            } catch (const EFileError& e) {
                EXPECT_EQ(e.Message().toStdString(), c.message.arg(path, reason).toStdString()) << c.name;
            }
        }
    EXPECT_EQ(folder.Read(QStringLiteral("Drawings/Pick3.dat")), "1/1/2024 1 2 3\r\n");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{"Drawings", "folder.Txt", "pipe.Txt"}));
}

} // namespace

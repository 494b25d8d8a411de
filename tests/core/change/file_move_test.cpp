#include "change/change_journal.h"
#include "change/change_recovery.h"
#include "change/file_change_set.h"
#include "platform/errors.h"
#include "support/change_commands.h"
#include "support/change_points.h"
#include "support/power_cut.h"

#include <gtest/gtest.h>
#include <map>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace change_points;

const QString kJournalName = change_commands::kGenericJournalName;

// A change that moves files by rename in the program folder: "kept.txt" over "over.txt"
// (whose old file the change keeps), "lone.txt" to the free name "moved.txt", and one
// file written beside them, as a switch of lottery writes its settings.
class FileMoveTest : public ::testing::Test, protected change_commands::GenericChange
{
protected:
    void SetUp() override
    {
        MakeFolders();
        ResetMoves();
    }

    void ResetMoves()
    {
        Reset(program);
        for (const char* name : {"moved.txt", "kept.txt", "lone.txt", "over.txt", "settings.ini"})
            QFile::remove(program + QLatin1String(name));
        Write(program + QStringLiteral("kept.txt"), QByteArray(70000, 'K'));
        Write(program + QStringLiteral("lone.txt"), "the lone file");
        Write(program + QStringLiteral("over.txt"), "the file moved over");
        Write(program + QStringLiteral("settings.ini"), "old settings");
    }

    QString MoveChange()
    {
        FileChangeSet change(program + kJournalName, QStringLiteral("a test move"), changeFiles);
        change.MoveOver(program + QStringLiteral("kept.txt"), program + QStringLiteral("over.txt"));
        change.MoveOver(program + QStringLiteral("lone.txt"), program + QStringLiteral("moved.txt"));
        change.WriteBytes(program + QStringLiteral("settings.ini"), "new settings");
        return change.Commit(ChangeSteps{});
    }

    // The start of a program whose change lies in its own folder: the record, the sweep,
    // then the marks a record lost to a power cut left (the program folder's journal name is
    // synced with the change's first names, before "ready").
    void StartHere()
    {
        Start(program);
        EXPECT_TRUE(SettleLeftoverMarks(QDir::cleanPath(program)).isEmpty());
    }

    std::map<QString, QByteArray> Files() const { return ProgramFilesOf(program); }

    static std::map<QString, QByteArray> ProgramFilesOf(const QString& root)
    {
        std::map<QString, QByteArray> files;
        AddFiles(files, QStringLiteral("program"), root, {QStringLiteral("step.id")});
        return files;
    }

    Cuts CutsOf(Disk disk)
    {
        Roots() = {program};
        Cuts c{[this] { ResetMoves(); }, [this] { MoveChange(); }, [this] { return Now(program); },
               [this] { StartHere(); },  program + kJournalName,   {program, outside}};
        c.disk = disk;
        c.files = &changeFiles;
        return c;
    }
};

TEST_F(FileMoveTest, AMoveRenamesTheFileAndKeepsNothingElse)
{
    std::map<QString, QByteArray> expected = Files();
    ASSERT_TRUE(MoveChange().isEmpty());
    expected[QStringLiteral("program/over.txt")] = expected.at(QStringLiteral("program/kept.txt"));
    expected[QStringLiteral("program/moved.txt")] = expected.at(QStringLiteral("program/lone.txt"));
    expected.erase(QStringLiteral("program/kept.txt"));
    expected.erase(QStringLiteral("program/lone.txt"));
    expected[QStringLiteral("program/settings.ini")] = "new settings";
    const auto now = Files();
    EXPECT_EQ(now, expected) << Differences(now, expected);
}

// No byte of a moved file is copied: the file in the target's place is the very file the
// source was, on every disk (a kept copy is a copy where the disk has no hard links, and
// only of the target's old file).
TEST_F(FileMoveTest, TheMovedFileIsTheSourceItself)
{
    changeFiles.keptCopiesByLink = false;
    const auto inode = [](const QString& path) {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t kept = inode(program + QStringLiteral("kept.txt"));
    const ino_t lone = inode(program + QStringLiteral("lone.txt"));
    ASSERT_TRUE(MoveChange().isEmpty());
    EXPECT_EQ(inode(program + QStringLiteral("over.txt")), kept);
    EXPECT_EQ(inode(program + QStringLiteral("moved.txt")), lone);
}

// Kills and failures at every point of the change, of its undoing and of the next start,
// on every kind of disk: the whole old set or the whole new one, nothing left behind.
TEST_F(FileMoveTest, ACutAtAnyPointEndsWhollyOldOrWhollyNewOnEveryDisk)
{
    for (const Disk disk : kEveryDisk) {
        SCOPED_TRACE(DiskName(disk));
        const QStringList points = CutAtEveryPoint(CutsOf(disk));
        EXPECT_EQ(points.join(", ").toStdString(),
                  "journal, kept over.txt, kept moved.txt, kept settings.ini, second name kept.txt, second "
                  "name lone.txt, prepared settings.ini, ready, moved over.txt, moved moved.txt, renamed "
                  "settings.ini, done, tidied");
    }
}

// A power cut at any point, of the change, of its undoing and of the start recovering from
// it: every state a disk keeping only synced names and bytes can be left in starts into
// the whole old set or the whole new one. Such a disk keeps or loses each name of a folder
// on its own, so a rename is two changes (a FAT folder writes the new entry and frees the
// old one apart): the moved file's second name is what no cut can take.
// Kept copies and second names by hard link and by copy: a copy can be cut short half
// written, and its record is then durable for the start to tell it from a file's copy.
TEST_F(FileMoveTest, APowerCutAtAnyPointEndsWhollyOldOrWhollyNew)
{
    Roots() = {program};
    for (const bool byLink : {true, false}) {
        SCOPED_TRACE(byLink ? "kept copies by hard link" : "kept copies by copy");
        changeFiles.keptCopiesByLink = byLink;
        const power_cut::Outcome o = power_cut::CutPowerEverywhere({{program, outside},
                                                                    [this] { ResetMoves(); },
                                                                    [this] { MoveChange(); },
                                                                    [this] { StartHere(); },
                                                                    [this] { return Now(program); },
                                                                    kJournalName,
                                                                    &changeFiles});
        power_cut::ExpectWholeAfterEveryPowerCut(o);
    }
}

// After a kill once the files are moved, something else takes the source's free name: the
// undo never renames over it, and the start keeps the record and every file.
TEST_F(FileMoveTest, TheWayBackNeverTakesTheSourcesNameFromAnotherFile)
{
    Roots() = {program};
    const QStringList points = PointsOf(changeFiles, [&] { MoveChange(); });
    ResetMoves();
    ASSERT_EQ(RunCut(changeFiles, [&] { MoveChange(); },
                     {{int(points.indexOf(QStringLiteral("moved moved.txt"))) + 1, Cut::Kill}}),
              7);
    // The record's way back for over.txt is there (its mark), but kept.txt is another file now.
    Write(program + QStringLiteral("kept.txt"), "a file made since");
    const auto before = Files();
    const ChangeRecovery recovery = Start(program);
    // Each moved file is named with the name it came from, the way back being a rename.
    EXPECT_TRUE(recovery.notice.contains(program + QStringLiteral("moved.txt: holds the file ") + program +
                                         QStringLiteral("lone.txt, moved here by the change")))
        << recovery.notice.toStdString();
    EXPECT_TRUE(recovery.notice.contains(QStringLiteral("rename it back to ") + program +
                                         QStringLiteral("lone.txt.")))
        << recovery.notice.toStdString();
    EXPECT_TRUE(recovery.notice.contains(QStringLiteral("a second name the change gave lone.txt")))
        << recovery.notice.toStdString();
    const auto now = Files();
    EXPECT_EQ(now, before) << Differences(now, before);
    EXPECT_TRUE(QFileInfo::exists(program + kJournalName));
}

ChangeJournal::Entry Move(const QString& name, const QString& source, const QString& mark)
{
    ChangeJournal::Entry e;
    e.kind = ChangeJournal::Entry::Kind::Move;
    e.folder = QStringLiteral(".");
    e.name = name;
    e.source = source;
    e.scratch = name + QStringLiteral(".trellis-save-abc123");
    e.mark = mark;
    e.fresh = QByteArray(32, 'a');
    return e;
}

// A move is written and read back whole; one that would move anything but a plain file
// name beside its target that the program does not itself make, or one file twice, is
// refused as a record this program never writes.
TEST(ChangeJournalMove, AMoveReadsBackAndOnlyAPlainFileOfTheUsersIsMoved)
{
    const QString mark = QStringLiteral("b.txt.trellis-kept-abc123");
    const auto bytes = [](std::vector<ChangeJournal::Entry> entries) {
        ChangeJournal j;
        j.id = QByteArray(32, 'a');
        j.about = QStringLiteral("a move");
        j.entries = std::move(entries);
        QByteArray out = j.BodyBytes();
        return out + j.ReadyRecord();
    };
    ChangeJournal read;
    QString problem;
    ASSERT_EQ(ChangeJournal::Read(bytes({Move("b.txt", "a.txt", mark)}), &read, &problem),
              ChangeJournal::ReadResult::Usable)
        << problem.toStdString();
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].kind, ChangeJournal::Entry::Kind::Move);
    EXPECT_EQ(read.entries[0].source, QStringLiteral("a.txt"));
    EXPECT_EQ(read.entries[0].fresh, QByteArray(32, 'a'));
    // A name one move frees, taken by the next: read back, the second told so.
    const QString aMark = QStringLiteral("a.txt.trellis-kept-abc123");
    ASSERT_EQ(ChangeJournal::Read(bytes({Move("b.txt", "a.txt", mark), Move("a.txt", "c.txt", aMark)}), &read,
                                  &problem),
              ChangeJournal::ReadResult::Usable)
        << problem.toStdString();
    EXPECT_EQ(read.FreedBefore(0), -1);
    EXPECT_EQ(read.FreedBefore(1), 0);

    ChangeJournal::Entry replace = Move("a.txt", "", aMark);
    replace.kind = ChangeJournal::Entry::Kind::Replace;
    replace.source.clear();
    ChangeJournal::Entry keeping = Move("a.txt", "c.txt", aMark);
    keeping.old = true;
    const struct
    {
        const char* what;
        std::vector<ChangeJournal::Entry> entries;
    } refused[] = {
        {"a source in another folder", {Move("b.txt", "../a.txt", mark)}},
        {"a source that is its target", {Move("b.txt", "b.txt", mark)}},
        {"the program's new file", {Move("b.txt", "b.txt.trellis-save-abc123", mark)}},
        {"a kept copy", {Move("b.txt", "a.txt.trellis-kept-abc123", mark)}},
        {"a work copy", {Move("b.txt", "a.db.trellis-stage-abc123", mark)}},
        {"no source", {Move("b.txt", "", mark)}},
        {"one file moved twice",
         {Move("b.txt", "a.txt", mark), Move("c.txt", "a.txt", QStringLiteral("c.txt.trellis-kept-abc123"))}},
        {"a freed name taken by a new file", {Move("b.txt", "a.txt", mark), replace}},
        {"a freed name taken keeping a copy", {Move("b.txt", "a.txt", mark), keeping}},
        {"a file put in place moved on",
         {Move("b.txt", "a.txt", mark), Move("d.txt", "b.txt", QStringLiteral("d.txt.trellis-kept-abc123"))}},
        {"a chain turned back on itself", {Move("b.txt", "a.txt", mark), Move("a.txt", "b.txt", aMark)}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChangeJournal::Read(bytes(c.entries), &read, &problem), ChangeJournal::ReadResult::Refused);
    }
}

} // namespace

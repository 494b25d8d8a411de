#include "platform/errors.h"
#include "platform/file_change_set.h"
#include "platform/file_replacement.h"
#include "support/change_points.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <map>

namespace {

struct ForcedFailure
{
};

// Every file under folder with its bytes (a failure shows the names that differ).
std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

// A change of four files in two folders (two replaced, one new, one removed) with a
// closing step that writes a file of its own, as a database update would.
class FileChangeSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write(QStringLiteral("a.txt"), "old a");
        QDir(folder.Path()).mkpath(QStringLiteral("sub"));
        folder.Write(QStringLiteral("sub/b.txt"), "old b");
        folder.Write(QStringLiteral("gone.txt"), "old gone");
        folder.Write(QStringLiteral("step.txt"), "before");
        source = folder.File(QStringLiteral("source.bin"));
        folder.Write(QStringLiteral("source.bin"), QByteArray(100000, 'S'));
        before = Snapshot(folder.Path());
        after = before;
        after[QStringLiteral("a.txt")] = "new a";
        after[QStringLiteral("sub/b.txt")] = QByteArray(100000, 'S');
        after[QStringLiteral("new.txt")] = "new file";
        after.erase(QStringLiteral("gone.txt"));
        after[QStringLiteral("step.txt")] = "after";
    }
    void TearDown() override { SetChangeCheckpoint(nullptr); }

    QString Journal() const { return folder.File(QStringLiteral("change.journal")); }

    ChangeStepRunner Step()
    {
        return [this](const QString& kind, const QStringList& args) {
            EXPECT_EQ(kind, QStringLiteral("mark"));
            ReplaceFileBytes(folder.File(QStringLiteral("step.txt")), args.value(0).toUtf8());
            ++stepRuns;
        };
    }

    void Change()
    {
        FileChangeSet change(Journal());
        change.WriteBytes(folder.File(QStringLiteral("a.txt")), "new a");
        change.CopyOver(source, folder.File(QStringLiteral("sub/b.txt")));
        change.WriteBytes(folder.File(QStringLiteral("new.txt")), "new file");
        change.Remove(folder.File(QStringLiteral("gone.txt")));
        change.SetClosingStep(QStringLiteral("mark"), {QStringLiteral("after")});
        change.Commit(Step());
    }

    TempProgramFolder folder{false};
    QString source;
    std::map<QString, QByteArray> before, after;
    int stepRuns = 0;
};

// Three kept copies (new.txt has no old bytes), the journal, four renames and the
// closing step.
constexpr int kJournalPoint = 3;
constexpr int kPoints = 9;

TEST_F(FileChangeSetTest, ACommittedChangeReplacesEveryFileAndLeavesNothingElse)
{
    Change();
    EXPECT_EQ(Snapshot(folder.Path()), after);
    EXPECT_EQ(stepRuns, 1);
}

// A failure at any point before the closing step has run, the step's own included,
// puts back every old file and removes every scratch file and the journal; the error
// reaches the caller.
TEST_F(FileChangeSetTest, AFailureAtAnyPointLeavesEveryOldFile)
{
    for (int point = 0; point < kPoints - 1; ++point) {
        SCOPED_TRACE(point);
        SetChangeCheckpoint([point](int at) {
            if (at == point)
                throw ForcedFailure();
        });
        EXPECT_THROW(Change(), ForcedFailure);
        EXPECT_EQ(Snapshot(folder.Path()), before);
    }
    // The closing step's own failure too.
    SetChangeCheckpoint(nullptr);
    FileChangeSet change(Journal());
    change.WriteBytes(folder.File(QStringLiteral("a.txt")), "new a");
    change.SetClosingStep(QStringLiteral("fail"), {});
    EXPECT_THROW(change.Commit([](const QString&, const QStringList&) { throw EFileError("no"); }), EFileError);
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

// The process is killed at every point; the next start finishes the change from its
// journal (then the clean-up of scratch files runs, as at a real start). Before the
// journal is whole the old files stand, after it the whole change.
TEST_F(FileChangeSetTest, AKillAtAnyPointIsFinishedWholeAtTheNextStart)
{
    for (int point = 0; point <= kPoints; ++point) {
        SCOPED_TRACE(point);
        folder.Write(QStringLiteral("a.txt"), "old a");
        folder.Write(QStringLiteral("sub/b.txt"), "old b");
        folder.Write(QStringLiteral("gone.txt"), "old gone");
        folder.Write(QStringLiteral("step.txt"), "before");
        QFile::remove(folder.File(QStringLiteral("new.txt")));
        ASSERT_EQ(Snapshot(folder.Path()), before);

        EXPECT_EQ(change_points::KilledAt(point, [this] { Change(); }), point < kPoints ? 7 : 0);

        const bool journalled = QFileInfo::exists(Journal());
        EXPECT_EQ(journalled, point >= kJournalPoint && point < kPoints);
        EXPECT_EQ(FinishInterruptedChange(Journal(), Step()), journalled);
        RemoveUnfinishedSavesUnder(folder.Path());
        EXPECT_EQ(Snapshot(folder.Path()), point >= kJournalPoint ? after : before);
    }
}

TEST_F(FileChangeSetTest, AJournalThatDoesNotReadStopsTheStartNamingIt)
{
    folder.Write(QStringLiteral("change.journal"), "trellisgram change 1\nreplace\tx\n");
    try {
        FinishInterruptedChange(Journal(), Step());
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(Journal())) << e.what();
    }
    EXPECT_TRUE(QFileInfo::exists(Journal()));
}

} // namespace

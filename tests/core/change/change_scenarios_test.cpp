// Scenarios every command of several files must pass, each one table over the commands:
// the generic change, a project saved and opened, a filter set saved, a lottery switched.

#include "change/file_change_set.h"
#include "change/saves_record.h"
#include "platform/errors.h"
#include "support/change_commands.h"
#include "support/change_points.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace change_points;
using change_commands::Command;

using Row = Command (*)();

class ChangeScenarios : public ::testing::Test
{
protected:
    void TearDown() override { SetSavesRecord(QString()); }

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
};

std::string Joined(const QStringList& points)
{
    return points.join(QStringLiteral(", ")).toStdString();
}

// Every file of the folders whose name carries a scratch mark, and the journal: what a
// kept journal leaves for the user to move aside.
void RemoveChangeLeftovers(const QStringList& folders, const QString& journal)
{
    QFile::remove(journal);
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().contains(QStringLiteral(".trellis-")))
                QFile::remove(path);
        }
    }
}

// A journal that comes back after its command was cut short, finished by the next start
// and run again to its end (a backup of the program folder restored, a synced folder
// bringing back a file it had deleted, a copy of another program folder's journal): the
// marks it would act through are gone, so the start puts back and deletes nothing of what
// the second run made, and neither does another program folder starting with a copy of it.
TEST_F(ChangeScenarios, AJournalThatComesBackAfterItsCommandRanAgainActsOnNothing)
{
    const Row rows[] = {
        change_commands::GenericFiveFiles,
        change_commands::ProjectSaveUnderANewName,
        change_commands::ProjectSaveOverAnEarlierSave,
        change_commands::ProjectOpen,
        change_commands::FilterSetSaveUnderANewName,
        change_commands::FilterSetSaveOverAnEarlierSet,
        change_commands::LotterySwitchBetweenWidths,
    };
    const struct
    {
        const char* name;
        int (*at)(int ready, int done);
    } kills[] = {
        {"killed before ready", [](int ready, int) { return ready - 2; }},
        {"killed at the first rename", [](int ready, int) { return ready + 1; }},
        {"killed once every target was renamed", [](int, int done) { return done - 1; }},
        {"killed once committed", [](int, int done) { return done; }},
    };
    for (const Row row : rows) {
        const Command c = row();
        SCOPED_TRACE(c.name);
        c.reset();
        const QStringList points = PointsOf(*c.files, c.run);
        const int ready = int(points.indexOf(QStringLiteral("ready")));
        const int done = int(points.indexOf(QStringLiteral("done")));
        ASSERT_TRUE(ready >= 2 && done > ready + 1) << Joined(points);
        ASSERT_TRUE(points.value(ready + 1).startsWith(QStringLiteral("renamed ")) ||
                    points.value(ready + 1).startsWith(QStringLiteral("moved ")))
            << Joined(points);
        for (const auto& kill : kills) {
            SCOPED_TRACE(kill.name);
            c.reset();
            ASSERT_EQ(RunCut(*c.files, c.run, {{kill.at(ready, done), Cut::Kill}}), 7);
            const QByteArray stale = Read(c.journal);
            ASSERT_FALSE(stale.isEmpty());
            ASSERT_NO_THROW(c.start());
            ASSERT_FALSE(QFileInfo::exists(c.journal));

            // The same command again, to its end (new ids, new marks).
            c.run();
            const State finished = c.now();
            Write(c.journal, stale);
            ASSERT_NO_THROW(c.start());
            EXPECT_FALSE(QFileInfo::exists(c.journal));
            const State now = c.now();
            EXPECT_TRUE(now == finished) << Differences(now.files, finished.files)
                                         << (now.filters == finished.filters ? "" : " (filters differ)");
            c.startOther(stale);
            const State still = c.now();
            EXPECT_TRUE(still == finished) << Differences(still.files, finished.files)
                                           << (still.filters == finished.filters ? "" : " (filters differ)");
        }
    }
}

// A journal damaged on the disk after a kill amid the renames (a digit of a digest or of
// the ready record's check flipped, the file cut inside that record or right before it, a
// mark's name or a flag changed): the start cannot tell how far the command went, so it
// keeps the journal, says so, and starts; every old file is still there, in its place or
// as the one copy kept beside it, and no other change begins meanwhile.
TEST_F(ChangeScenarios, AJournalDamagedAfterTheRenamesKeepsEveryOldFile)
{
    const Row rows[] = {
        change_commands::GenericFiveFiles,
        change_commands::ProjectSaveOverAnEarlierSave,
        change_commands::ProjectOpen,
        change_commands::FilterSetSaveOverAnEarlierSet,
        change_commands::LotterySwitchBetweenWidths,
    };
    // Where the ready record lies in a journal: its first byte and its line's end.
    const auto readyLine = [](const QByteArray& j) {
        const qsizetype at = j.indexOf("\nready\t") + 1;
        return std::pair{at, j.indexOf('\n', at)};
    };
    const auto flip = [](QByteArray j, qsizetype at) {
        j[at] = j[at] == '0' ? '1' : '0';
        return j;
    };
    const std::vector<std::pair<const char*, std::function<QByteArray(const QByteArray&)>>> damages = {
        {"a digit of a digest flipped", [&](const QByteArray& j) { return flip(j, readyLine(j).first + 8); }},
        {"a digit of the record's check flipped",
         [&](const QByteArray& j) {
             const auto [at, end] = readyLine(j);
             return flip(j, j.lastIndexOf('\t', end) + 3);
         }},
        {"cut inside the record", [&](const QByteArray& j) { return j.left(readyLine(j).first + 20); }},
        {"cut right after its first part", [&](const QByteArray& j) { return j.left(readyLine(j).first); }},
        {"a letter of a mark's name changed",
         [](QByteArray j) {
             const qsizetype at = j.indexOf(".trellis-kept-") + 14;
             j[at] = j[at] == 'a' ? 'b' : 'a';
             return j;
         }},
        {"a flag changed",
         [](QByteArray j) {
             const qsizetype at = j.indexOf("\to\n");
             j[at + 1] = 'n';
             return j;
         }},
    };
    const QString kept = QStringLiteral(".trellis-kept-");
    for (const Row row : rows) {
        const Command c = row();
        c.reset();
        const QStringList points = PointsOf(*c.files, c.run);
        int secondRename = -1;
        for (int at = int(points.indexOf(QStringLiteral("ready"))) + 1, renames = 0;
             at > 0 && at < points.size() && secondRename < 0; ++at) {
            if ((points[at].startsWith(QStringLiteral("renamed ")) ||
                 points[at].startsWith(QStringLiteral("moved "))) &&
                ++renames == 2)
                secondRename = at;
        }
        ASSERT_GT(secondRename, 0) << Joined(points);
        for (const auto& [damage, damaged] : damages) {
            SCOPED_TRACE(c.name + ", " + damage);
            c.reset();
            const State before = c.now();
            ASSERT_EQ(RunCut(*c.files, c.run, {{secondRename, Cut::Kill}}), 7);
            const QByteArray journal = Read(c.journal);
            ASSERT_GT(journal.indexOf("\nready\t"), 0);
            ASSERT_GE(journal.indexOf("\to\n"), 0);
            Write(c.journal, damaged(journal));

            QString notice;
            EXPECT_NO_THROW(notice = c.start());
            EXPECT_TRUE(notice.contains(QStringLiteral("is damaged"))) << notice.toStdString();
            EXPECT_FALSE(notice.contains(QStringLiteral("every file is as it was"))) << notice.toStdString();
            EXPECT_TRUE(QFileInfo::exists(c.journal));
            // Every file the change wrote and never put in place is named, for no start
            // removes one outside the program folder once the record is moved aside.
            for (const QString& folder : c.folders) {
                QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString path = it.next();
                    if (it.fileName().contains(QStringLiteral(".trellis-save-"))) {
                        EXPECT_TRUE(notice.contains(QFileInfo(path).canonicalFilePath()) ||
                                    notice.contains(path))
                            << path.toStdString() << " is not named in: " << notice.toStdString();
                    }
                }
            }
            const State now = c.now();
            EXPECT_TRUE(now.filters == before.filters);
            int onlyKept = 0; // old files whose place holds new bytes
            for (const auto& [name, bytes] : before.files) {
                const auto here = now.files.find(name);
                const bool inPlace = here != now.files.end() && here->second == bytes;
                int copies = 0;
                bool keptWhole = false;
                for (const auto& [other, otherBytes] : now.files) {
                    if (other.startsWith(name + kept)) {
                        ++copies;
                        keptWhole = keptWhole || otherBytes == bytes;
                    }
                    // A file the change moves: under another name the notice gives.
                    const QString inFolder = other.mid(other.indexOf(QLatin1Char('/')) + 1);
                    keptWhole =
                        keptWhole || (otherBytes == bytes && other != name && notice.contains(inFolder));
                }
                EXPECT_TRUE(inPlace || keptWhole) << "the old bytes of " << name.toStdString() << " are gone";
                EXPECT_LE(copies, 1) << name.toStdString();
                onlyKept += !inPlace && keptWhole;
            }
            // Else the kill came before any rename, and the case shows nothing.
            EXPECT_GE(onlyKept, 1);
            EXPECT_THROW(FileChangeSet(c.journal, QStringLiteral("another"), *c.files), EFileError);
            // As the user would, once the old files are safe: the journal and the copies
            // moved aside.
            RemoveChangeLeftovers(c.folders, c.journal);
        }
    }
}

// Two program folders write one file of the user's, and the first is killed amid its
// command. Before the first renamed a file its marks tell nothing the files do not: the
// second's command removes them and goes through, and the first's next start acts on
// nothing. Once the first renamed one, the second's command is refused, naming the
// first's mark and removing none of its files, even once the second has started again,
// until the first's next start has undone its change; the second's command then goes
// through whole, and a further start of the first changes nothing of it.
TEST_F(ChangeScenarios, TwoProgramFoldersWritingOneFileWaitForTheKilledOne)
{
    const Row rows[] = {
        change_commands::GenericSharedNewFile,       change_commands::ProjectSaveOverAnEarlierSave,
        change_commands::ProjectSaveUnderANewName,   change_commands::FilterSetSaveOverAnEarlierSet,
        change_commands::FilterSetSaveUnderANewName,
    };
    for (const Row row : rows) {
        const Command c = row();
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.runSecond);
        c.reset();
        c.runSecond();
        const auto secondsResult = change_commands::FilesOf(c.shared);
        c.reset();
        const auto old = change_commands::FilesOf(c.shared);
        const QStringList points = PointsOf(*c.files, c.run);
        const int ready = int(points.indexOf(QStringLiteral("ready")));
        int marked = -1; // the last mark made
        for (int at = 0; at < ready; ++at)
            if (points[at].startsWith(QStringLiteral("kept ")))
                marked = at;
        ASSERT_TRUE(marked > 0 && ready > marked) << Joined(points);
        ASSERT_TRUE(points.value(ready + 2).startsWith(QStringLiteral("re"))) << Joined(points);
        const QString firstMark =
            points[ready + 1].section(QLatin1Char(' '), 1) + QStringLiteral(".trellis-kept-");
        for (const int at : {marked, ready, ready + 1, ready + 2}) {
            SCOPED_TRACE("the first killed at \"" + points.value(at).toStdString() + "\"");
            c.reset();
            ASSERT_EQ(RunCut(*c.files, c.run, {{at, Cut::Kill}}), 7);
            const auto killed = change_commands::FilesOf(c.shared);
            if (at > ready) {
                for (const bool secondStarted : {false, true}) {
                    if (secondStarted) {
                        EXPECT_TRUE(c.startSecond().isEmpty());
                    }
                    try {
                        c.runSecond();
                        ADD_FAILURE() << "the second went on over an unfinished change";
                    } catch (const EFileError& e) {
                        EXPECT_TRUE(e.Message().contains(firstMark)) << e.what();
                        EXPECT_TRUE(e.Message().contains(
                            QStringLiteral("from before a change of several files that did not finish")))
                            << e.what();
                    }
                    const auto now = change_commands::FilesOf(c.shared);
                    EXPECT_EQ(now, killed) << Differences(now, killed);
                }
                EXPECT_FALSE(c.start().isEmpty());
                const auto now = change_commands::FilesOf(c.shared);
                EXPECT_EQ(now, old) << Differences(now, old);
            } else {
                ASSERT_NO_THROW(c.runSecond());
                EXPECT_FALSE(c.start().isEmpty());
                const auto now = change_commands::FilesOf(c.shared);
                EXPECT_EQ(now, secondsResult) << Differences(now, secondsResult);
            }

            ASSERT_NO_THROW(c.runSecond());
            auto now = change_commands::FilesOf(c.shared);
            EXPECT_EQ(now, secondsResult) << Differences(now, secondsResult);
            EXPECT_TRUE(c.start().isEmpty());
            now = change_commands::FilesOf(c.shared);
            EXPECT_EQ(now, secondsResult) << Differences(now, secondsResult);
        }
    }
}

} // namespace

#pragma once

// Helpers for the tests that cut a change of several files short at every point where
// it can be (SetChangeCheckpoint): by a failure, and by a kill in a child process.

#include "platform/file_change_set.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <sys/wait.h>
#include <unistd.h>

namespace change_points {

struct ForcedFailure
{
};

// Every file under folder with its bytes, by label + "/" + its relative path, leaving out
// the relative paths in skipped.
inline void AddFiles(std::map<QString, QByteArray>& files, const QString& label, const QString& folder,
                     const QStringList& skipped = {})
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (skipped.contains(relative))
            continue;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[label + QLatin1Char('/') + relative] = f.readAll();
    }
}

// The rows of the Filters table of database, every column of a row joined, read through
// a connection of the test's own that is closed again (no connection stays open across
// a fork).
inline QStringList FiltersRows(const QString& database)
{
    const QString name = QStringLiteral("change-points-read");
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        EXPECT_TRUE(db.open()) << database.toStdString();
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("select * from Filters"))) << database.toStdString();
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            rows << fields.join(QLatin1Char('|'));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// What differs between two snapshots, by file name.
inline std::string Differences(const std::map<QString, QByteArray>& a, const std::map<QString, QByteArray>& b)
{
    QStringList names;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes)
            names << name;
    for (const auto& [name, bytes] : b)
        if (!a.count(name))
            names << name;
    return names.join(QStringLiteral(", ")).toStdString();
}

// Runs change with a failure forced at checkpoint point. Returns false when the change
// ended before reaching it (it is then done).
inline bool FailsAt(int point, const std::function<void()>& change)
{
    SetChangeCheckpoint([point](int at) {
        if (at == point)
            throw ForcedFailure();
    });
    bool failed = false;
    try {
        change();
    } catch (const ForcedFailure&) {
        failed = true;
    }
    SetChangeCheckpoint(nullptr);
    return failed;
}

// Runs change in a child process that dies at checkpoint point (as a kill would: no
// clean-up runs). Returns the child's exit code: 7 when it died there, 0 when the change
// ended before it, 1 when the change raised.
inline int KilledAt(int point, const std::function<void()>& change)
{
    const pid_t child = ::fork();
    if (child == 0) {
        SetChangeCheckpoint([point](int at) {
            if (at == point)
                ::_exit(7);
        });
        try {
            change();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The files a change touches (AddFiles) and the working filters (FiltersRows).
struct State
{
    std::map<QString, QByteArray> files;
    QStringList filters;
    bool operator==(const State&) const = default;
};

// One change to cut short: reset puts the old state back, change runs it, now reads the
// state, nextStart does what the start after a kill does (finish the journal, sweep the
// scratch files), journal is where the change keeps its journal. Before journalPoint a
// kill leaves the old state, from it on the new one; donePoint is the first point after
// the change is done (only a kill can come there).
struct Cuts
{
    std::function<void()> reset, change;
    std::function<State()> now;
    std::function<void()> nextStart;
    QString journal;
    int journalPoint = 0;
    int donePoint = 0;
};

// Cuts the change short at every point: by a kill, after which the next start must find
// the whole old state or the whole new one, and by a failure before donePoint, which must
// leave the old state and nothing else. Returns the number of points.
inline int CutAtEveryPoint(const Cuts& c)
{
    c.reset();
    const State before = c.now();
    c.change();
    const State after = c.now();
    EXPECT_NE(after.files, before.files);

    int points = 0;
    for (;; ++points) {
        SCOPED_TRACE(points);
        c.reset();
        const int exit = KilledAt(points, c.change);
        EXPECT_TRUE(exit == 7 || exit == 0) << exit;
        EXPECT_EQ(QFile::exists(c.journal), exit == 7 && points >= c.journalPoint);
        c.nextStart();
        const State now = c.now();
        const State& expected = points < c.journalPoint ? before : after;
        EXPECT_TRUE(now == expected) << Differences(now.files, expected.files);
        if (exit != 7 || points > 50)
            break;
    }
    for (int point = 0; point < c.donePoint; ++point) {
        SCOPED_TRACE(point);
        c.reset();
        EXPECT_TRUE(FailsAt(point, c.change));
        const State now = c.now();
        EXPECT_TRUE(now == before) << Differences(now.files, before.files);
    }
    return points;
}

} // namespace change_points

#pragma once

#include <QString>

// Writes of SQLite made to fail as a sick or full disk fails them, for the tests of what
// a command leaves behind when its database refuses a write half-way. Once Install() has
// run, every SQLite connection opened afterwards (Qt's too: it loads the same library)
// writes through a thin layer over the system's own files; armed, it fails the n-th
// write (counted from 1) to a file whose name contains `fileNamePart` (the database and
// its journal) with EIO (SQLITE_IOERR_WRITE) or a full disk (SQLITE_FULL): that one
// write only, as a passing fault of the disk, or with `lasting` every write after it
// too, as a disk that stays full.
namespace failing_sqlite_writes {

enum class Failure
{
    InputOutput,
    FullDisk,
};

// Makes the layer SQLite's default for the rest of the process (idempotent).
void Install();
// From now on: writes to files named with fileNamePart are counted from 1; with
// failAt > 0 the failAt-th one fails (and every later one with `lasting`).
void Arm(const QString& fileNamePart, int failAt, Failure failure = Failure::InputOutput,
         bool lasting = false);
// No more failures.
void Disarm();

} // namespace failing_sqlite_writes

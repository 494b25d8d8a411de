#pragma once

#include <QString>
#include <QStringList>

// System calls made to fail as a sick disk fails them, for the tests of what a command
// leaves behind, on disk and in the running program, when the disk refuses one call
// half-way. The window tests' executable stands in for libc's calls that open, read,
// write, sync, rename, link, remove, make folders and truncate (those of Qt and SQLite
// too, since the executable exports them); armed, it counts from 1 every such call on a
// file or folder under `folder` (a path it names, or the file a descriptor has open)
// and fails the failAt-th with EIO, once, as a passing fault of the disk. Calls elsewhere
// and calls while disarmed pass on untouched.
namespace failing_system_calls {

// From now on: counts the calls under folder; with failAt > 0 the failAt-th fails.
void Arm(const QString& folder, int failAt);
// No more counting, no more failures.
void Disarm();
// How many calls were counted since Arm.
int Counted();
// Every call counted since Arm, in order ("write of /x/Lottery_Set.ini.trellis-save-Q1w2e3").
QStringList Calls();
// The call that was failed ("pwrite64 of /x/Data/Corvandrel_data.mdb"); empty while none was.
QString Failed();

} // namespace failing_system_calls

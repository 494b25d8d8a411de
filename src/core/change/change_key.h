#pragma once

#include "change/change_files.h"

#include <QByteArray>
#include <QString>

// The key by which earlier versions of the program signed the records of their changes
// of several files ("trellisgram change 4") and the lines of their saves record. It was
// this user's own, kept outside any program folder (where files keeps it:
// "trellisgram/change.key" in the user's data folder, readable by the user alone). The
// program signs nothing any more: a change's record is checked by a digest and acts
// outside the program folder only through marks of the user's own, and the saves record
// removes only scratch files of the user's own. The key is read only to check such an
// earlier record, and never made.
//
// The key as it stands now, looked at again at every use (a key removed, made readable
// by others, or replaced since it was read is refused or read anew); empty when there is
// no usable one, and then an earlier record is never taken as checked. problem, when
// given, receives the file and the reason.
QByteArray ChangeKey(const ChangeFiles& files, QString* problem = nullptr);

// The signature of bytes under key, as hex; empty when key is.
QByteArray KeyedCheck(const QByteArray& key, const QByteArray& bytes);

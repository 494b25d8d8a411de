#pragma once

#include <QByteArray>
#include <QString>

// The key by which the program signs the records it leaves for a later start (the
// journal of a change of several files, the list of saves under way outside the program
// folder). It is this user's own, kept outside any program folder
// ("trellisgram/change.key" in the user's data folder, readable by the user alone), so a
// record that arrives with a program folder (someone else's archive, a file another
// program wrote) cannot pass for one this program made for this user.
//
// The key, made on first use; empty when the user's data folder cannot hold one (the
// records are then written unsigned, and a start trusts them only inside the program
// folder). problem, when given, receives the file and the reason.
QByteArray ChangeKey(QString* problem = nullptr);

// The signature of bytes under key, as hex; empty when key is.
QByteArray KeyedCheck(const QByteArray& key, const QByteArray& bytes);

// Tests: the file the key is kept in (another user's key, or none: a path that cannot be
// made). Empty: the user's data folder again.
void SetChangeKeyFile(const QString& path);

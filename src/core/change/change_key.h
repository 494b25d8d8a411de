#pragma once

#include "change/change_files.h"

#include <QByteArray>
#include <QString>

// The key by which the program signs the list of saves under way outside the program
// folder, which a later start acts on. It is this user's own, kept outside any program
// folder (where files keeps it: "trellisgram/change.key" in the user's data folder,
// readable by the user alone), so a list that arrives with a program folder (someone
// else's archive, a file another program wrote) cannot pass for one this program made
// for this user. (The record of a change of several files needs no key: it acts outside
// the program folder only through marks of the user's own.) Read earlier versions'
// change records too.
//
// The key, made on first use and looked at again at every use (a key made readable by
// others since, or replaced, is read anew or refused); empty when the user's data folder
// cannot hold one. problem, when given, receives the file and the reason.
QByteArray ChangeKey(const ChangeFiles& files, QString* problem = nullptr);

// The signature of bytes under key, as hex; empty when key is.
QByteArray KeyedCheck(const QByteArray& key, const QByteArray& bytes);

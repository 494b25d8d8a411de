#pragma once

#include "change/change_files.h"

#include <QString>

class TDataMod;

// A filter set on disk: an empty marker file "Name.FLT", which the file dialogs show,
// and beside it the folder "Name/" holding the set's "Filters_Data.mdb".

// The marker file for a name chosen in the save dialog: the name itself when its file
// name ends in ".FLT", ".Flt" or ".flt", otherwise the name with ".FLT" appended.
QString FilterSetMarkerPath(const QString& chosen);

// The set folder of a marker file, with a trailing "/": the marker without its
// four-character extension.
QString FilterSetFolder(const QString& marker);

// The set database that a marker file leads to.
QString FilterSetDatabase(const QString& marker);

// Saves the working filters as the set of marker, over an existing set too: creates the
// set folder (EFileError "Cannot create " + folder, then the system's reason), copies
// the working filters into a work copy of the program's filter database appFolder +
// "Data/Filters_Data.mdb" (which stays as it is), then replaces the set database and the marker as one change
// (FileChangeSet, journal in appFolder). A failure raises the error naming the file and
// leaves the set as it was; after a kill the next start finds the whole old set or the
// whole new one. Whoever hears this thread's passes hears one pass from the start to the
// end. Returns what the user must be told once the set is saved (FileChangeSet::Commit's
// note; empty when all went well). files: the layer the change works through.
QString SaveFilterSetFiles(TDataMod& data, const QString& appFolder, const QString& marker,
                           ChangeFiles& files = SystemChangeFiles());

#pragma once

#include <QString>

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

#pragma once

#include <QString>

class TDataMod;

// The working filters travel between the main database and filter-set databases
// ("Filters_Data.mdb") as whole tables: the destination is emptied and every source
// row is copied column by column by position, the first eleven columns, as text, in
// source order. A copy is one transaction on the destination and starts only once the
// source has been read, so a failure leaves the destination as it was.

inline constexpr int kFilterCopyColumns = 11;

// Copies the Filters table of the source connection into that of the target
// connection. Raises EDatabaseError when either table has fewer than eleven columns or
// a statement fails; the target is then unchanged.
void CopyFiltersTable(const QString& sourceConnection, const QString& targetConnection);
// The same inside a transaction the caller holds on the target connection, so that the
// copy is one step with the caller's other writes.
void ReplaceFiltersRows(const QString& sourceConnection, const QString& targetConnection);

// Copies the working filters into staged, a copy under a scratch name of the program's
// filter database ("Data/Filters_Data.mdb", which stays as installed: only its tables'
// form is used), through the data module's filter-set connection, closed again
// afterwards: the file is then a whole database that can be copied or put in place.
// Nothing of it is synced here (UseAsWorkCopy): a work copy is of no use after any stop,
// and a change's new file is synced by the change.
void StageFilters(TDataMod& data, const QString& staged);

// The working filters over targetFile: written into a copy of templateFile (the
// program's filter database) under targetFile's scratch name, which then replaces it
// (complete and synced, or targetFile as it was). A failed write raises the
// FileReplacement's EFileError: the file, then the system's reason.
void ExportFiltersToFile(TDataMod& data, const QString& templateFile, const QString& targetFile);

// Replaces the working filters by the Filters table of sourceFile. A missing file
// raises EFileError("Cannot find file:  " + path) before anything changes.
void ImportFiltersFromFile(TDataMod& data, const QString& sourceFile);

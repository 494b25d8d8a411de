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

// Copies the working filters into the staging database stagingFile (the program's
// "Data/Filters_Data.mdb") through the data module's filter-set connection, which is
// closed again afterwards: the file is then a whole database that can be copied.
void StageFilters(TDataMod& data, const QString& stagingFile);

// StageFilters, then a copy of the staging file over targetFile (complete and synced,
// or targetFile as it was). A failed copy raises CopyFileOver's EFileError: the file,
// then the system's reason.
void ExportFiltersToFile(TDataMod& data, const QString& stagingFile, const QString& targetFile);

// Replaces the working filters by the Filters table of sourceFile. A missing file
// raises EFileError("Cannot find file:  " + path) before anything changes.
void ImportFiltersFromFile(TDataMod& data, const QString& sourceFile);

#include "app/filter_set_copies.h"

#include "app/data_module.h"
#include "change/durable_files.h"
#include "change/file_replacement.h"
#include "common/pass_progress.h"
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/sql_connection.h"

#include <QFileInfo>

namespace {

void RequireColumns(const Query& q, const QString& connection)
{
    if (q.FieldCount() < kFilterCopyColumns)
        throw EDatabaseError(QStringLiteral("The Filters table of '%1' has %2 columns; a filter set needs %3")
                                 .arg(ConnectionTarget(connection))
                                 .arg(q.FieldCount())
                                 .arg(kFilterCopyColumns));
}

// Disconnects the filter-set connection however the copy ends.
struct FilterSetConnection
{
    TDataMod& data;
    FilterSetConnection(TDataMod& d, const QString& path) : data(d) { data.ConnectFilters(path); }
    ~FilterSetConnection() { data.DisconnectFilters(); }
};

} // namespace

void CopyFiltersTable(const QString& sourceConnection, const QString& targetConnection)
{
    SqlTransaction transaction(targetConnection);
    ReplaceFiltersRows(sourceConnection, targetConnection);
    transaction.Commit();
}

void ReplaceFiltersRows(const QString& sourceConnection, const QString& targetConnection)
{
    Query source(sourceConnection);
    source.SetSQL(QStringLiteral("select * from Filters"));
    source.Open();
    RequireColumns(source, sourceConnection);

    Query target(targetConnection);
    target.SetSQL(QStringLiteral("delete from Filters"));
    target.ExecSQL();
    target.SetSQL(QStringLiteral("select * from Filters"));
    target.Open();
    RequireColumns(target, targetConnection);
    // A large set takes a while to write: whoever shows how far a save or a switch has come
    // hears it as a pass over the rows.
    PassProgress progress(source.RecordCount());
    std::int64_t copied = 0;
    for (source.First(); !source.Eof(); source.Next()) {
        target.Append();
        for (int i = 0; i < kFilterCopyColumns; ++i)
            target.SetField(i, source.Field(i));
        target.Post();
        progress.At(++copied);
    }
    progress.Done();
}

void StageFilters(TDataMod& data, const QString& staged)
{
    const FilterSetConnection connection(data, staged);
    UseAsWorkCopy(TDataMod::daConnectFilters);
    CopyFiltersTable(TDataMod::daConnect, TDataMod::daConnectFilters);
}

void ExportFiltersToFile(TDataMod& data, const QString& templateFile, const QString& targetFile)
{
    // Filled where it lies, under the target's scratch name, then synced and put over the
    // target: no copy of its own beside the template to write and remove.
    FileReplacement out(targetFile);
    WriteFileContents(out, templateFile);
    try {
        StageFilters(data, out.ScratchPath());
    } catch (const Exception& failure) {
        // The scratch name means nothing to the user: the error names the file.
        RaiseWriteError(out.ReplacedPath(), failure.Message().replace(out.ScratchPath(), out.ReplacedPath()));
    }
    out.Commit();
}

void ImportFiltersFromFile(TDataMod& data, const QString& sourceFile)
{
    if (!QFileInfo::exists(sourceFile))
        throw EFileError(QStringLiteral("Cannot find file:  ") + sourceFile);
    const FilterSetConnection connection(data, sourceFile);
    CopyFiltersTable(TDataMod::daConnectFilters, TDataMod::daConnect);
}

#include "filters/editing/filter_sets.h"

#include "app/filter_set_copies.h"
#include "app/program_changes.h"
#include "change/file_change_set.h"
#include "platform/errors.h"
#include "platform/folder_path.h"

#include <QFileInfo>

namespace {

constexpr int kExtensionLength = 4; // ".FLT"

} // namespace

QString FilterSetMarkerPath(const QString& chosen)
{
    // Only the file name's own end counts: a folder with a "." in its name must not
    // decide whether the extension is there.
    const QString name = QFileInfo(chosen).fileName();
    const QString ending = name.right(kExtensionLength);
    if (name.size() > kExtensionLength &&
        (ending == QLatin1String(".FLT") || ending == QLatin1String(".Flt") ||
         ending == QLatin1String(".flt")))
        return chosen;
    return chosen + QStringLiteral(".FLT");
}

QString FilterSetFolder(const QString& marker)
{
    return marker.left(marker.size() - kExtensionLength) + QLatin1Char('/');
}

QString FilterSetDatabase(const QString& marker)
{
    return FilterSetFolder(marker) + QStringLiteral("Filters_Data.mdb");
}

QString SaveFilterSetFiles(TDataMod& data, const QString& appFolder, const QString& marker,
                           ChangeFiles& files)
{
    const QString folder = FilterSetFolder(marker);
    const QString emptyDatabase = appFolder + QStringLiteral("Data/Filters_Data.mdb");
    FileChangeSet change(ProgramChangeJournal(appFolder),
                         QStringLiteral("saving the filter set %1").arg(marker), files);
    // A save cut short on a new name leaves no empty folder behind.
    change.MakeFolder(folder, QStringLiteral("Cannot create ") + folder);
    change.CopyOver(emptyDatabase, FilterSetDatabase(marker),
                    [&data](const QString& scratch) { StageFilters(data, scratch); });
    change.WriteBytes(marker, QByteArray());
    return change.Commit(ProgramChangeSteps(appFolder));
}

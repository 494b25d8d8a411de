#include "tickets/projects.h"

#include "app/filter_set_copies.h"
#include "platform/errors.h"
#include "platform/text_lines.h"
#include "tickets/ticket_lists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void Copy(const QString& source, const QString& target)
{
    if (!CopyFileReplacing(source, target))
        throw EFileError(QStringLiteral("Cannot copy \"%1\" to \"%2\".").arg(source, target));
}

} // namespace

QString ProjectFileFor(const QString& chosen)
{
    const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString ext = name.mid(dot);
        if (ext == QLatin1String(".pr2") || ext == QLatin1String(".PR2"))
            return chosen;
    }
    return chosen + QStringLiteral(".pr2");
}

QString ProjectFolderOf(const QString& projectFile)
{
    const qsizetype slash = projectFile.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = projectFile.lastIndexOf(QLatin1Char('.'));
    return dot > slash + 1 ? projectFile.left(dot) : projectFile;
}

void SaveProjectFiles(TDataMod& data, const QString& projectFile, const QStringList& stateLines,
                      const ProjectSources& sources)
{
    const QString folder = ProjectFolderOf(projectFile);
    if (folder == projectFile || !QDir().mkpath(folder))
        throw EFileError(QStringLiteral("Cannot create:") + folder + QStringLiteral(" directory."));
    SaveTextLines(projectFile, stateLines);

    const QString tickets = folder + QStringLiteral("/Tickets.Txt");
    if (QFileInfo::exists(sources.TicketsFile))
        Copy(sources.TicketsFile, tickets);
    else
        QFile::remove(tickets);

    const QString randomLines = folder + QStringLiteral("/randomlines.txt");
    if (QFileInfo::exists(sources.RandomLines))
        Copy(sources.RandomLines, randomLines);
    else
        QFile::remove(randomLines);

    const QString filters = folder + QStringLiteral("/Filters_Data.mdb");
    if (!ExportFiltersToFile(data, sources.FilterStaging, filters))
        throw EFileError(QStringLiteral("Cannot copy \"%1\" to \"%2\".").arg(sources.FilterStaging, filters));
}

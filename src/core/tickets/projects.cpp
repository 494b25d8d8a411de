#include "tickets/projects.h"

#include "app/filter_set_copies.h"
#include "platform/errors.h"
#include "platform/file_replacement.h"
#include "platform/text_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

namespace {

// The files of one save or open, each written and synced beside its place before any
// of them replaces its target: a failure on the way (a full disk) leaves every target
// as it was.
class ReadyFiles
{
public:
    void Copy(const QString& source, const QString& target)
    {
        auto file = std::make_unique<FileReplacement>(target);
        WriteFileContents(*file, source);
        file->Finish();
        m_files.push_back(std::move(file));
    }
    void Lines(const QString& target, const QStringList& lines)
    {
        auto file = std::make_unique<FileReplacement>(target);
        file->Write(TextLinesBytes(lines));
        file->Finish();
        m_files.push_back(std::move(file));
    }
    // Puts them in place in the order they were made ready.
    void Commit()
    {
        for (const auto& file : m_files)
            file->Commit();
    }

private:
    std::vector<std::unique_ptr<FileReplacement>> m_files;
};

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

    ReadyFiles ready;
    const QString tickets = folder + QStringLiteral("/Tickets.Txt");
    const bool hasTickets = QFileInfo::exists(sources.TicketsFile);
    if (hasTickets)
        ready.Copy(sources.TicketsFile, tickets);
    const QString randomLines = folder + QStringLiteral("/randomlines.txt");
    const bool hasRandomLines = QFileInfo::exists(sources.RandomLines);
    if (hasRandomLines)
        ready.Copy(sources.RandomLines, randomLines);
    StageFilters(data, sources.FilterStaging);
    ready.Copy(sources.FilterStaging, folder + QStringLiteral("/Filters_Data.mdb"));
    // The project file last: it never names a folder whose files are not yet in place.
    ready.Lines(projectFile, stateLines);
    ready.Commit();
    if (!hasTickets)
        QFile::remove(tickets);
    if (!hasRandomLines)
        QFile::remove(randomLines);
}

ProjectOpening OpenProjectFiles(const QString& projectFile, const ProjectTargets& targets,
                                const std::function<void(const QString& filters)>& loadFilters)
{
    const QString folder = ProjectFolderOf(projectFile);
    const QStringList stateLines = LoadTextLines(projectFile);
    const QString filters = folder + QStringLiteral("/Filters_Data.mdb");
    // The one member a project cannot open without: a project that lacks it changes nothing.
    if (!QFileInfo::exists(filters))
        throw EFileError(QStringLiteral("Cannot find file:  ") + filters);

    ReadyFiles ready;
    ready.Lines(targets.StateFile, stateLines);
    // A project saved without tickets leaves the lottery's own tickets file as it is.
    const QString tickets = folder + QStringLiteral("/Tickets.Txt");
    if (QFileInfo::exists(tickets))
        ready.Copy(tickets, targets.TicketsFile);
    ProjectOpening opening;
    const QString randomLines = folder + QStringLiteral("/randomlines.txt");
    if (QFileInfo::exists(randomLines)) {
        opening.HasRandomLines = true;
        opening.RandomLines = LoadTextLines(randomLines);
        ready.Copy(randomLines, targets.RandomLines);
    }
    // The filters replace the working ones in one transaction, which a failure rolls
    // back; the files follow only once it has succeeded.
    loadFilters(filters);
    ready.Commit();
    return opening;
}

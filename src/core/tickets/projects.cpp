#include "tickets/projects.h"

#include "app/filter_set_copies.h"
#include "app/program_changes.h"
#include "change/file_change_set.h"
#include "common/pass_progress.h"
#include "platform/errors.h"
#include "platform/folder_path.h"
#include "platform/text_lines.h"

#include <cerrno>
#include <QFileInfo>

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

QString SaveProjectFiles(TDataMod& data, const QString& appFolder, const QString& projectFile,
                         const QStringList& stateLines, const ProjectSources& sources, ChangeFiles& files)
{
    const QString folder = ProjectFolderOf(projectFile);
    const QString failure = QStringLiteral("Cannot create:") + folder + QStringLiteral(" directory.");
    if (folder == projectFile)
        throw EFileError(failure + QLatin1Char('\n') + SystemErrorText(EEXIST));

    FileChangeSet change(ProgramChangeJournal(appFolder),
                         QStringLiteral("saving the project %1").arg(projectFile), files);
    // A save cut short on a new name leaves no empty project folder behind.
    change.MakeFolder(folder, failure);
    const QString tickets = folder + QStringLiteral("/Tickets.Txt");
    if (QFileInfo::exists(sources.TicketsFile))
        change.CopyOver(sources.TicketsFile, tickets);
    else
        change.Remove(tickets);
    const QString randomLines = folder + QStringLiteral("/randomlines.txt");
    if (QFileInfo::exists(sources.RandomLines))
        change.CopyOver(sources.RandomLines, randomLines);
    else
        change.Remove(randomLines);
    change.CopyOver(sources.FilterStaging, folder + QStringLiteral("/Filters_Data.mdb"),
                    [&data](const QString& scratch) { StageFilters(data, scratch); });
    change.WriteBytes(projectFile, TextLinesBytes(stateLines));
    return change.Commit(ProgramChangeSteps(appFolder));
}

ProjectOpening OpenProjectFiles(const QString& appFolder, const QString& projectFile,
                                const ProjectTargets& targets, ChangeFiles& files)
{
    const QString folder = ProjectFolderOf(projectFile);
    const QStringList stateLines = LoadTextLines(projectFile);
    const QString filters = folder + QStringLiteral("/Filters_Data.mdb");
    // The one member a project cannot open without: a project that lacks it changes nothing.
    if (!QFileInfo::exists(filters))
        throw EFileError(QStringLiteral("Cannot find file:  ") + filters);

    FileChangeSet change(ProgramChangeJournal(appFolder),
                         QStringLiteral("opening the project %1").arg(projectFile), files);
    change.WriteBytes(targets.StateFile, TextLinesBytes(stateLines));
    // The copy of the filters and the change are one pass for whoever shows how far the
    // open has come; the change costs about the bytes of the files it copies and of those
    // it keeps, and of the filters its closing step loads.
    const auto bytes = [](const QString& path) { return QFileInfo(path).size(); };
    std::int64_t changed = 0;
    // A project saved without tickets leaves the lottery's own tickets file as it is.
    const QString tickets = folder + QStringLiteral("/Tickets.Txt");
    if (QFileInfo::exists(tickets)) {
        change.CopyOver(tickets, targets.TicketsFile);
        changed += bytes(tickets) + bytes(targets.TicketsFile);
    }
    ProjectOpening opening;
    const QString randomLines = folder + QStringLiteral("/randomlines.txt");
    if (QFileInfo::exists(randomLines)) {
        opening.HasRandomLines = true;
        opening.RandomLines = LoadTextLines(randomLines);
        change.CopyOver(randomLines, targets.RandomLines);
        changed += bytes(randomLines) + bytes(targets.RandomLines);
    }
    PassPhases phases(2 * bytes(filters) + changed);
    phases.Next(bytes(filters));
    // The filters are loaded from a copy beside the program's own filter database, which
    // the next start still finds when a kill cuts the change short.
    const QString staged = change.StageCopy(filters, appFolder + QStringLiteral("Data/Filters_Data.mdb"));
    CheckFiltersToLoad(staged, filters);
    change.SetClosingStep(kLoadFiltersStep, staged, {});
    phases.Next(changed + bytes(filters));
    opening.Note = change.Commit(ProgramChangeSteps(appFolder));
    phases.Done();
    return opening;
}

#include "tickets/projects.h"

#include "app/filter_set_copies.h"
#include "app/program_changes.h"
#include "app/tickets_by_width.h"
#include "change/file_change_set.h"
#include "common/pass_progress.h"
#include "platform/errors.h"
#include "platform/folder_path.h"
#include "platform/text_lines.h"
#include "tickets/tickets_width.h"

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

QStringList WithoutTicketsWidth(const QStringList& projectLines, int* positions)
{
    const QString header = QLatin1Char('[') + kTicketsWidthSection + QLatin1Char(']');
    QStringList kept;
    bool inRecord = false;
    int recorded = 0;
    for (const QString& line : projectLines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
            inRecord = trimmed.compare(header, Qt::CaseInsensitive) == 0;
        if (!inRecord) {
            kept << line;
            continue;
        }
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals > 0 &&
            trimmed.left(equals).trimmed().compare(kTicketsWidthKey, Qt::CaseInsensitive) == 0) {
            const int value = trimmed.mid(equals + 1).trimmed().toInt();
            recorded = value == 3 || value == 4 ? value : 0;
        }
    }
    if (positions)
        *positions = recorded;
    return kept;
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
    QStringList lines = WithoutTicketsWidth(stateLines);
    if (sources.TicketsPositions > 0)
        lines << QLatin1Char('[') + kTicketsWidthSection + QLatin1Char(']')
              << kTicketsWidthKey + QLatin1Char('=') + QString::number(sources.TicketsPositions);
    change.WriteBytes(projectFile, TextLinesBytes(lines));
    return change.Commit(ProgramChangeSteps(appFolder));
}

ProjectOpening OpenProjectFiles(const QString& appFolder, const QString& projectFile,
                                const ProjectTargets& targets, ChangeFiles& files)
{
    const QString folder = ProjectFolderOf(projectFile);
    int recorded = 0;
    const QStringList stateLines = WithoutTicketsWidth(LoadTextLines(projectFile), &recorded);
    // Each member is looked at once: whether it is there and its size (what its copy costs).
    const QString filters = folder + QStringLiteral("/Filters_Data.mdb");
    const QFileInfo filtersInfo(filters);
    // The one member a project cannot open without: a project that lacks it changes nothing.
    if (!filtersInfo.exists())
        throw EFileError(QStringLiteral("Cannot find file:  ") + filters);
    const QString tickets = folder + QStringLiteral("/Tickets.Txt");
    const QFileInfo ticketsInfo(tickets);
    // Tickets of another width would be shown, filtered and checked as this game's.
    if (targets.Positions > 0 && ticketsInfo.exists())
        RequireTicketsOfWidth(QStringLiteral("the project ") + projectFile,
                              recorded > 0 ? recorded : TicketsWidthOfFile(tickets), targets.Positions,
                              targets.LotteryName);

    FileChangeSet change(ProgramChangeJournal(appFolder),
                         QStringLiteral("opening the project %1").arg(projectFile), files);
    change.WriteBytes(targets.StateFile, TextLinesBytes(stateLines));
    // The copy of the filters and the change are one pass for whoever shows how far the
    // open has come; the change costs about the bytes of the files it copies and of those
    // it keeps, and of the filters its closing step loads.
    const auto bytes = [](const QString& path) { return QFileInfo(path).size(); };
    std::int64_t changed = 0;
    // A project saved without tickets leaves the lottery's own tickets file as it is.
    if (ticketsInfo.exists()) {
        change.CopyOver(tickets, targets.TicketsFile);
        changed += ticketsInfo.size() + bytes(targets.TicketsFile);
    }
    ProjectOpening opening;
    const QString randomLines = folder + QStringLiteral("/randomlines.txt");
    if (const QFileInfo randomLinesInfo(randomLines); randomLinesInfo.exists()) {
        opening.HasRandomLines = true;
        opening.RandomLines = LoadTextLines(randomLines);
        change.CopyOver(randomLines, targets.RandomLines);
        changed += randomLinesInfo.size() + bytes(targets.RandomLines);
    }
    const std::int64_t filtersBytes = filtersInfo.size();
    PassPhases phases(2 * filtersBytes + changed);
    phases.Next(filtersBytes);
    // The filters are loaded from a copy beside the program's own filter database, which
    // the next start still finds when a kill cuts the change short.
    const QString staged = change.StageCopy(filters, appFolder + QStringLiteral("Data/Filters_Data.mdb"));
    CheckFiltersToLoad(staged, filters);
    change.SetClosingStep(kLoadFiltersStep, staged, {});
    phases.Next(changed + filtersBytes);
    opening.Note = change.Commit(ProgramChangeSteps(appFolder));
    phases.Done();
    return opening;
}

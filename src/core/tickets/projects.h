#pragma once

#include <functional>
#include <QString>
#include <QStringList>

class TDataMod;

// A project keeps the current lottery's working state under a name the user chooses:
// "name.pr2" holds the lottery state file's lines, and the folder "name" beside it holds
// "Tickets.Txt" (the tickets file), "randomlines.txt" (the one-line page's random lines)
// and "Filters_Data.mdb" (the working filters).

// The project file for a chosen name: unchanged when its file name ends in ".pr2" or
// ".PR2", otherwise with ".pr2" appended.
QString ProjectFileFor(const QString& chosen);

// The project's folder: the project file's path without the extension of its file
// name (the last "." after the last "/"), so a "." in a folder name or a second "." in
// the file name never sends two projects into one folder.
QString ProjectFolderOf(const QString& projectFile);

// Paths of the current lottery that a project copies.
struct ProjectSources
{
    QString TicketsFile;   // g_TicketsFile
    QString RandomLines;   // program folder + "randomlines.txt"
    QString FilterStaging; // program folder + "Data/Filters_Data.mdb"
};

// Writes the project: creates its folder (EFileError "Cannot create:" + folder +
// " directory." when it cannot), writes stateLines to projectFile with CR LF, and copies
// the tickets file, the random lines and the working filters into the folder. A missing
// tickets file or random-lines file removes an older copy instead, so the project never
// keeps the files of an earlier save, and opening it leaves the lottery's own file as
// it is. Every file is written beside its place before any replaces its target: a copy
// that fails raises EFileError naming the file and leaves an earlier save whole.
void SaveProjectFiles(TDataMod& data, const QString& projectFile, const QStringList& stateLines,
                      const ProjectSources& sources);

// Where opening a project puts its files.
struct ProjectTargets
{
    QString StateFile;   // g_LotteryFolder + "Current_Set.ini"
    QString TicketsFile; // g_TicketsFile
    QString RandomLines; // program folder + "randomlines.txt"
};

struct ProjectOpening
{
    bool HasRandomLines = false;
    QStringList RandomLines; // the project's random lines, when it has them
};

// Opens the project: its state lines replace the lottery state file, its tickets file
// (when it has one) the lottery's, its random lines (when it has them) the program
// folder's, and loadFilters is called with the project's filter database to replace the
// working filters. A project without "Filters_Data.mdb" raises EFileError("Cannot find
// file:  " + path). Every file is copied beside its target first and the filters are
// loaded next; only then do the copies replace their targets, so a member that cannot
// be copied, or filters that cannot be loaded, raise the error and leave the lottery's
// files and filters as they were.
ProjectOpening OpenProjectFiles(const QString& projectFile, const ProjectTargets& targets,
                                const std::function<void(const QString& filters)>& loadFilters);

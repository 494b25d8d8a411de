#pragma once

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
// it is. A copy that fails raises EFileError.
void SaveProjectFiles(TDataMod& data, const QString& projectFile, const QStringList& stateLines,
                      const ProjectSources& sources);

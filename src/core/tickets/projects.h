#pragma once

#include "change/change_files.h"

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
    QString TicketsFile;      // g_TicketsFile
    QString RandomLines;      // program folder + "randomlines.txt"
    QString FilterStaging;    // program folder + "Data/Filters_Data.mdb", the empty filter database
    int TicketsPositions = 0; // the width of game the tickets are of (g_Match); 0: not recorded
};

// A project records the width of game its tickets are of in a section of its own after
// the state file's lines ("[TicketsFile]", "Positions=4"), so that opening it into a game
// of the other width is refused however its tickets look. The lines without that section,
// and the width it records (0 for none).
QStringList WithoutTicketsWidth(const QStringList& projectLines, int* positions = nullptr);

// Writes the project: creates its folder (EFileError "Cannot create:" + folder +
// " directory.", then the system's reason, when it cannot), then replaces, as one change
// (FileChangeSet, journal in the program folder appFolder), projectFile by stateLines
// with CR LF and the folder's copies of the tickets file, the random lines and the
// working filters (written into a copy of sources.FilterStaging). A missing tickets file or
// random-lines file removes an older copy instead, so the project never keeps the files
// of an earlier save, and opening it leaves the lottery's own file as it is. A failure
// raises EFileError naming the file and leaves an earlier save whole; after a kill the
// next start finds the old project or the new one, never the new members beside the old
// project file. Returns what the user must be told once the project is saved
// (FileChangeSet::Commit's note; empty when all went well). files: the layer the change
// works through.
QString SaveProjectFiles(TDataMod& data, const QString& appFolder, const QString& projectFile,
                         const QStringList& stateLines, const ProjectSources& sources,
                         ChangeFiles& files = SystemChangeFiles());

// Where opening a project puts its files.
struct ProjectTargets
{
    QString StateFile;               // g_LotteryFolder + "Current_Set.ini"
    QString TicketsFile;             // g_TicketsFile
    QString RandomLines;             // program folder + "randomlines.txt"
    int Positions = 0;               // the current game's width (g_Match); 0: any project's tickets are taken
    QString LotteryName = QString(); // the current lottery, for the refusal
};

struct ProjectOpening
{
    bool HasRandomLines = false;
    QStringList RandomLines; // the project's random lines, when it has them
    QString Note;            // for the user once the project is open (FileChangeSet::Commit's)
};

// Opens the project into the lottery of the program folder appFolder: its state lines
// replace the lottery state file, its tickets file (when it has one) the lottery's, its
// random lines (when it has them) the program folder's, and its filter database the
// working filters of the main database. A project whose tickets are of another width of
// game than targets.Positions (as it records, or as its tickets tell when it records
// none: TicketsWidthOfFile) is refused before anything changes (RequireTicketsOfWidth's
// EFileError); the state file gets the project's lines without its record. All of it is one change
// (FileChangeSet): the members are written beside their targets, the filter database is staged and checked,
// and the working filters are loaded by the change's closing step. A project without
// "Filters_Data.mdb" raises EFileError("Cannot find file:  " + path), one whose filter
// database cannot be loaded EDatabaseError naming it; every failure leaves the lottery's
// files and the working filters as they were, and after a kill the next start finds
// them all as they were or all the project's. The working filters change through a
// connection of the step's own: a data module showing them reads them again. files: the
// layer the change works through.
ProjectOpening OpenProjectFiles(const QString& appFolder, const QString& projectFile,
                                const ProjectTargets& targets, ChangeFiles& files = SystemChangeFiles());

#pragma once

#include <QByteArray>
#include <QString>

// The chosen lottery as "Lottery_Set.ini" names it, with the paths derived from it.
struct ChosenLottery
{
    QString name;
    int from = 9;
    int match = 4;
    int bouns = 1;
    QString lotteryFile;

    QString lotteryFolder; // program folder + name + "/"
    QString drawingsFile;  // program folder + "Drawings/" + lotteryFile
    QString ticketsFile;   // program folder + "Data/Tickets.Txt", shared by the games of its width
    // The width (3 or 4 positions) the tickets file holds tickets of, as the file records
    // it (section "TicketsFile", key "Positions"); 0 where it records none.
    int ticketsPositions = 0;

    // What was refused in the file and replaced by a default, for the user; empty when
    // the file was used as it stands.
    QString problem;
};

// Reads section "PlayLottery" of appFolder + "Lottery_Set.ini"; a missing file, section
// or key gives the defaults ("Delaware Midday Pick-4", 9, 4, 1). The file is checked,
// since the paths of every file the program writes are built from it: a lottery name or
// history file name the new-lottery dialog would refuse (a path separator, "..", a
// control character) gives the whole default lottery; a Match other than 3 or 4, a From
// outside 0 to 999 (a ticket's numbers have at most three digits) or a Bouns outside 0
// to Match gives that key's default. A file that is there but cannot be read (a named
// pipe, a folder, no right to read it) gives the defaults too, without waiting on a pipe.
// Each refusal is told in `problem`, an unreadable file with the system's reason.
// The file is read once and every key is taken from those bytes.
ChosenLottery ReadChosenLottery(const QString& appFolder);
// The same from the bytes of a "Lottery_Set.ini" already in hand (the file a change of
// lottery has just written), without reading the file again.
ChosenLottery ChosenLotteryOf(const QString& appFolder, const QByteArray& lotterySetIni);

// Sets the program-wide paths and game parameters (g_AppFolder, g_TicketsFile,
// g_LotteryName, g_LotteryFolder, g_DrawingsFile, g_From, g_Match, g_Bouns) from the
// chosen lottery.
void SetProgramPaths(const QString& appFolder, const ChosenLottery& chosen);

// Creates the lottery's folder when it is missing. Returns true when it was missing,
// whether or not it could be created (a name that is no valid folder name): the steps
// that follow a first load go on regardless.
bool CreateLotteryFolderIfMissing(const QString& lotteryFolder);

// Copies the template state file into the lottery folder when the folder has none.
// Returns whether the lottery now has a state file: false without a lottery folder or
// without a template. A copy that fails raises CopyFileOver's EFileError naming the file and the system's
// reason; the lottery then has no state file, as before, and the next load copies again.
bool EnsureLotteryStateFile(const QString& appFolder, const QString& lotteryFolder);

inline const QString kLotterySetIni = QStringLiteral("Lottery_Set.ini");
inline const QString kCurrentSetIni = QStringLiteral("Current_Set.ini");

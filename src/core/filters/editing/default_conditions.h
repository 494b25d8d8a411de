#pragma once

#include <map>
#include <QString>
#include <QStringList>

// The default conditions of the base filters, taken from a window of recent drawings:
// for most kinds the range of the kind's measure over the window ("2-7", or "5" when
// every drawing measured 5), for the position digit kinds the digits drawn at that
// place. Computed whole before anything is written, so a history that does not read
// changes no filter.
struct DefaultConditions
{
    // The drawn positions, "1 2 3" or "1 2 3 4": the positions of every filter row.
    QString IncludePos;
    // The new Condition per Condition_Tag. A kind that is not listed keeps its
    // condition: the advanced kinds, Different Number Count, and a kind whose window
    // gave no value at all.
    std::map<int, QString> Conditions;
};

// The window of n drawings for the drawing chosen at chosenIndex (-1 for none): the n
// lines that end with it, or the first n lines when it stands earlier; a shorter
// history is used whole. Each entry is a line's numbers text, trimmed.
QStringList DefaultConditionWindow(const QStringList& lines, int chosenIndex, int n);

// The defaults from the history lines (oldest first), the chosen drawing, the window
// size n (at least 1) and the game's drawn positions. A window drawing that does not
// read raises EConvertError.
DefaultConditions ComputeDefaultConditions(const QStringList& lines, int chosenIndex, int n, int match);

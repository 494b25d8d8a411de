#pragma once

#include "platform/ini_file.h"

#include <QString>
#include <QStringList>
#include <vector>

// The rules of the drawings condition editor ("Delete History Drawings" and "Hot-Cold
// Filter") that do not depend on its window: the range of drawings it lists and the
// settings file in which each mode keeps its range and position ticks.

// The numbers texts of the history lines fromIndex to toIndex, chosen by their place in
// the history (SelectDrawingRange). No From drawing chosen (a negative index) lists
// nothing.
QStringList ListDrawingRange(const QStringList& historyLines, int fromIndex, int toIndex);

// Where a mode keeps its settings: "Delete History Drawings.ini" section "DHD" or
// "Hot-Cold Filter.ini" section "HCF" in the lottery folder.
struct DrawingsEditorSettings
{
    int FromIndex = -1;
    int ToIndex = -1;
    std::vector<bool> Ticks;
};
QString DrawingsSettingsFile(const QString& lotteryFolder, bool hotCold);
QString DrawingsSettingsSection(bool hotCold);

// Reads the settings; absent keys give the last 20 drawings of `drawingCount` (all of
// a shorter history) and the drawn positions (the first positionCount - bouns items)
// ticked.
DrawingsEditorSettings ReadDrawingsSettings(const IniFile& ini, const QString& section, int drawingCount,
                                            int positionCount, int bouns);
void WriteDrawingsSettings(IniFile& ini, const QString& section, const DrawingsEditorSettings& settings);

#pragma once

#include "platform/ini_file.h"

#include <QString>
#include <QStringList>
#include <vector>

// The rules of the drawings condition editor ("Delete History Drawings" and "Hot-Cold
// Filter") that do not depend on its window: the range of drawings it lists and the
// settings file in which each mode keeps its range and position ticks.

// The numbers texts of the history lines from the line labelled fromLabel to the first
// later line labelled toLabel (to the end of the history when none follows). An empty
// fromLabel, or one no line carries, lists nothing.
QStringList ListDrawingRange(const QStringList& historyLines, const QString& fromLabel,
                             const QString& toLabel);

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

// Reads the settings; absent keys give the last 20 drawings of `drawingCount` and the
// drawn positions (the first positionCount - bouns items) ticked.
DrawingsEditorSettings ReadDrawingsSettings(const IniFile& ini, const QString& section, int drawingCount,
                                            int positionCount, int bouns);
void WriteDrawingsSettings(IniFile& ini, const QString& section, const DrawingsEditorSettings& settings);

/*
 * Chooses the drawings that the drawings editor lists and keeps each mode's range and position
 * ticks in its own ini section. ReadDrawingsSettings and WriteDrawingsSettings use the same keys
 * fromdate, todate and pos0, pos1 and so on, so the defaults apply only to keys that were never
 * written.
 */
#include "filters/editing/drawings_condition.h"

#include "statistics/drawing_range.h"

QStringList ListDrawingRange(const QStringList& historyLines, int fromIndex, int toIndex)
{
    if (fromIndex < 0)
        return {};
    return RangeNumbersTexts(SelectDrawingRange(historyLines, fromIndex, toIndex));
}

QString DrawingsSettingsFile(const QString& lotteryFolder, bool hotCold)
{
    return lotteryFolder +
           (hotCold ? QStringLiteral("Hot-Cold Filter.ini") : QStringLiteral("Delete History Drawings.ini"));
}

QString DrawingsSettingsSection(bool hotCold)
{
    return hotCold ? QStringLiteral("HCF") : QStringLiteral("DHD");
}

DrawingsEditorSettings ReadDrawingsSettings(const IniFile& ini, const QString& section, int drawingCount,
                                            int positionCount, int bouns)
{
    DrawingsEditorSettings s;
    s.FromIndex =
        ini.ReadInteger(section, QStringLiteral("fromdate"), LastDrawingsFromIndex(drawingCount, 20));
    // A missing todate falls back to the last drawing, index drawingCount - 1.
    s.ToIndex = ini.ReadInteger(section, QStringLiteral("todate"), drawingCount - 1);
    for (int i = 0; i < positionCount; ++i)
        s.Ticks.push_back(ini.ReadBool(section, QStringLiteral("pos%1").arg(i), i < positionCount - bouns));
    return s;
}

void WriteDrawingsSettings(IniFile& ini, const QString& section, const DrawingsEditorSettings& settings)
{
    std::vector<std::pair<QString, QString>> values{
        {QStringLiteral("fromdate"), QString::number(settings.FromIndex)},
        {QStringLiteral("todate"), QString::number(settings.ToIndex)}};
    for (std::size_t i = 0; i < settings.Ticks.size(); ++i)
        values.emplace_back(QStringLiteral("pos%1").arg(i),
                            settings.Ticks[i] ? QStringLiteral("1") : QStringLiteral("0"));
    ini.WriteStrings(section, values); // one save, so the range and its ticks stay together
}

/*
 * Splits each line of the video list at its first bar and flattens the caption and address pairs
 * into one list, in file order.
 */
#include "app/video_list.h"

#include "platform/text_lines.h"

VideoLink SplitVideoLine(const QString& line)
{
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {QString(), line};
    // Later bars stay in the address: "a|b|c" gives caption "a" and address "b|c".
    return {line.left(bar), line.mid(bar + 1)};
}

QStringList ReadVideoListEntries(const QString& path)
{
    QStringList entries;
    for (const QString& line : LoadTextLines(path)) {
        const VideoLink link = SplitVideoLine(line);
        entries << link.Caption << link.Address;
    }
    return entries;
}

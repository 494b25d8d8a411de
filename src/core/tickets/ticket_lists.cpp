/*
 * Builds the file names the user picks and the lines of the Numbers Hits report, as pure text work
 * with no file access.
 */
#include "tickets/ticket_lists.h"

QString WithExtension(const QString& name, const QString& ext)
{
    return name.endsWith(ext, Qt::CaseSensitive) ? name : name + ext;
}

QStringList NumbersHitsLines(const std::array<HitPair, 80>& pairs)
{
    QStringList lines;
    lines << QStringLiteral("Tickets Store Numbers Hits: ") << QString();
    QString order = QStringLiteral("Numbers (Hot->Cold): ");
    // Only the first ten of the 80 pairs appear, so the order of the pairs decides which numbers
    // are reported.
    for (std::size_t i = 0; i < 10; ++i)
        order += QString::number(pairs[i].Number) + QLatin1Char(' ');
    lines << order << QString(77, QLatin1Char('='));
    for (std::size_t i = 0; i < 10; ++i)
        lines << QStringLiteral("%1: %2 times ").arg(pairs[i].Number).arg(pairs[i].Hits);
    return lines;
}

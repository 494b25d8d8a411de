#include "tickets/ticket_lists.h"

#include "platform/durable_commit.h"

#include <QFile>
#include <QSaveFile>

QString WithExtension(const QString& name, const QString& ext)
{
    return name.endsWith(ext, Qt::CaseSensitive) ? name : name + ext;
}

bool CopyFileReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(chunk.data(), chunk.size());
        if (read < 0) {
            out.cancelWriting();
            return false;
        }
        if (read == 0)
            break;
        if (out.write(chunk.constData(), read) != read) {
            out.cancelWriting();
            return false;
        }
    }
    return CommitDurably(out);
}

QStringList NumbersHitsLines(const std::array<HitPair, 80>& pairs)
{
    QStringList lines;
    lines << QStringLiteral("Tickets Store Numbers Hits: ") << QString();
    QString order = QStringLiteral("Numbers (Hot->Cold): ");
    for (std::size_t i = 0; i < 10; ++i)
        order += QString::number(pairs[i].Number) + QLatin1Char(' ');
    lines << order << QString(77, QLatin1Char('='));
    for (std::size_t i = 0; i < 10; ++i)
        lines << QStringLiteral("%1: %2 times ").arg(pairs[i].Number).arg(pairs[i].Hits);
    return lines;
}

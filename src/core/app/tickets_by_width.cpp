#include "app/tickets_by_width.h"

#include "app/lottery_settings.h"
#include "app/program_changes.h"
#include "change/file_change_set.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/mapped_file.h"
#include "platform/text_lines.h"
#include "tickets/tickets_width.h"

#include <QFileInfo>

namespace {

// A name beside path that nothing uses yet: "Tickets_Pick-4 (2).Txt".
QString FreeNameBeside(const QString& path)
{
    const QFileInfo info(path);
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1/%2 (%3).%4")
                                 .arg(info.absolutePath(), info.completeBaseName())
                                 .arg(n)
                                 .arg(info.suffix());
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

std::int64_t SizeOf(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

} // namespace

QString TicketsFileIn(const QString& appFolder)
{
    return appFolder + QStringLiteral("Data/Tickets.Txt");
}

QString SetAsideTicketsFile(const QString& appFolder, int positions)
{
    return appFolder + QStringLiteral("Data/Tickets_Pick-%1.Txt").arg(positions);
}

int TicketsFileWidth(const ChosenLottery& chosen)
{
    return chosen.ticketsPositions > 0 ? chosen.ticketsPositions : chosen.match;
}

QByteArray WithTicketsWidth(const QByteArray& lotterySetIni, int positions)
{
    return IniFile::OfBytes(lotterySetIni)
        .WithValues({{kTicketsWidthSection, kTicketsWidthKey, QString::number(positions)}});
}

void ExchangeTicketsByWidth(FileChangeSet& change, const QString& appFolder, int from, int to)
{
    if (from == to)
        return;
    const QString tickets = TicketsFileIn(appFolder);
    const QString keptFrom = SetAsideTicketsFile(appFolder, from);
    const QString keptTo = SetAsideTicketsFile(appFolder, to);
    const bool hasTickets = QFileInfo::exists(tickets);
    const bool hasFrom = QFileInfo::exists(keptFrom);
    const bool hasTo = QFileInfo::exists(keptTo);
    // Where nothing waits aside in the width left, each file is moved by its name (the
    // tickets file's first, so that its name is free for the tickets that come back): on a
    // disk with hard links not a byte of it is copied.
    if (!hasFrom) {
        if (hasTickets)
            change.MoveOver(tickets, keptFrom);
        if (hasTo)
            change.MoveOver(keptTo, tickets);
        return;
    }
    // Every source is read before any name changes, so one file may be both a source
    // and a target of the change.
    // A file that is not there needs no removal: the change names only what it changes.
    if (QFileInfo::exists(keptFrom))
        change.CopyOver(keptFrom, FreeNameBeside(keptFrom));
    if (QFileInfo::exists(tickets))
        change.CopyOver(tickets, keptFrom);
    else if (QFileInfo::exists(keptFrom))
        change.Remove(keptFrom);
    if (QFileInfo::exists(keptTo)) {
        change.CopyOver(keptTo, tickets);
        change.Remove(keptTo);
    } else if (QFileInfo::exists(tickets)) {
        change.Remove(tickets);
    }
}

std::int64_t TicketsExchangeCost(const QString& appFolder, int from, int to)
{
    if (from == to)
        return 0;
    return SizeOf(TicketsFileIn(appFolder)) + SizeOf(SetAsideTicketsFile(appFolder, to)) +
           SizeOf(SetAsideTicketsFile(appFolder, from));
}

void RequireTicketsOfWidth(const QString& what, int found, int positions, const QString& lotteryName)
{
    if (found == 0 || found == positions)
        return;
    throw EFileError(QStringLiteral("The tickets of %1 are of a game of %2, and the lottery %3 plays %4: "
                                    "they are not used. Choose a lottery of %2 to use them.")
                         .arg(what, WidthWords(found), lotteryName, WidthWords(positions)));
}

QString KeepTicketsOfTheChosenWidth(const QString& appFolder, ChangeFiles& files)
{
    const QString iniPath = appFolder + kLotterySetIni;
    QByteArray ini;
    FileAccessFailure failure;
    if (!ReadFileBytes(iniPath, ini, &failure) && !failure.Missing())
        return {};
    const ChosenLottery chosen = ChosenLotteryOf(appFolder, ini);
    if (!chosen.problem.isEmpty())
        return {};
    const int width = chosen.match;
    if (chosen.ticketsPositions == width)
        return {};

    const QString tickets = TicketsFileIn(appFolder);
    int from = chosen.ticketsPositions;
    if (from == 0) {
        // Nothing records the width: the file was every lottery's. Its own tickets tell
        // theirs; where they do not, it stays this lottery's, as it was. One that cannot
        // be read is the page's to report, and is judged at a start that can read it.
        if (QFileInfo::exists(tickets) && !UnreadableFileReason(tickets).isEmpty())
            return {};
        const int judged = TicketsWidthOfFile(tickets);
        from = judged != 0 ? judged : width;
    }
    if (from == width) {
        // Only the record to write: one file, replaced whole. Where it cannot be written
        // (a full disk), nothing is lost: the next start judges the tickets again.
        try {
            IniFile(iniPath).WriteValues({{kTicketsWidthSection, kTicketsWidthKey, QString::number(width)}});
        } catch (const EFileError&) {
        }
        return {};
    }
    QString note;
    FileChangeSet change(ProgramChangeJournal(appFolder),
                         QStringLiteral("keeping the tickets of each width apart"), files);
    const QString kept = SetAsideTicketsFile(appFolder, from);
    if (chosen.ticketsPositions == 0) {
        note = QStringLiteral("The tickets file %1 held tickets of %2, and the lottery %3 plays %4. They are "
                              "kept as %5 and come back when a lottery of %2 is chosen.")
                   .arg(tickets, WidthWords(from), chosen.name, WidthWords(width), kept);
        if (QFileInfo::exists(kept))
            note += QStringLiteral(" The file that was there is kept as %1.").arg(FreeNameBeside(kept));
    }
    ExchangeTicketsByWidth(change, appFolder, from, width);
    change.WriteBytes(iniPath, WithTicketsWidth(ini, width));
    const QString left = change.Commit(ProgramChangeSteps(appFolder));
    if (!left.isEmpty())
        note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + left;
    return note;
}

#include "app/lottery_switch.h"

#include "app/filter_set_copies.h"
#include "app/lottery_settings.h"
#include "app/program_changes.h"
#include "app/tickets_by_width.h"
#include "change/file_change_set.h"
#include "common/number_list.h"
#include "common/pass_progress.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/query.h"
#include "platform/sql_connection.h"

#include <algorithm>
#include <QFileInfo>

namespace {

const QString kOwnerKey = QStringLiteral("results_lottery");

// Refuses a chosen lottery whose state file is there but cannot be read: loaded, it
// would come up on defaults with an error after the switch had already happened.
void CheckChosenLotteryState(const QString& appFolder, const QString& lotteryName)
{
    // Absent is as good as usable: the lottery is loaded on defaults and the template
    // becomes its state file (a first visit, or a file the user removed). One that is
    // there but cannot be read is looked at without opening it as a pipe.
    const QString state = appFolder + lotteryName + QLatin1Char('/') + kCurrentSetIni;
    if (!QFileInfo::exists(state))
        return;
    if (const QString reason = UnreadableFileReason(state); !reason.isEmpty())
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(state, reason));
}

// The program's filter database: the form of every work copy of the working filters.
QString StagingDatabase(const LotterySwitch& change)
{
    return change.appFolder + QStringLiteral("Data/Filters_Data.mdb");
}

// The database the new working filters come from: the chosen lottery's own set, or the
// program's filter database to be filled with the working filters, as they are.
QString FiltersSource(const LotterySwitch& change)
{
    const QString& own = change.chosenFilterSet;
    return own.isEmpty() || !QFileInfo::exists(own) ? StagingDatabase(change) : own;
}

// The bytes each part of a switch reads and writes.
struct Costs
{
    std::int64_t staged = 0;    // the set's work copy
    std::int64_t filled = 0;    // the working filters written into it, when the set is theirs
    std::int64_t committed = 0; // the lottery choice kept and written, and the copy loaded
};

// The widths of the tickets file before and after the switch: what the current
// "Lottery_Set.ini" records it holds, and the chosen lottery's game.
struct Widths
{
    int from = 0;
    int to = 0;
};

Widths WidthsOf(const LotterySwitch& change)
{
    return {TicketsFileWidth(ReadChosenLottery(change.appFolder)),
            ChosenLotteryOf(change.appFolder, change.lotterySetIni).match};
}

Costs CostsOf(const LotterySwitch& change, const Widths& widths)
{
    const QString source = FiltersSource(change);
    const std::int64_t set = QFileInfo(source).size();
    Costs c;
    c.staged = set;
    c.filled = source == StagingDatabase(change) ? set : 0;
    c.committed = QFileInfo(change.appFolder + kLotterySetIni).size() + change.lotterySetIni.size() + set +
                  TicketsExchangeCost(change.appFolder, widths.from, widths.to);
    return c;
}

} // namespace

bool ForgetOtherLotteryResults(const QString& connection, const QString& lotteryName)
{
    SqlTransaction transaction(connection);
    const bool emptied = EmptyOtherLotteryResults(connection, lotteryName);
    transaction.Commit();
    return emptied;
}

bool EmptyOtherLotteryResults(const QString& connection, const QString& lotteryName)
{
    Query owner(connection);
    owner.SetSQL(QStringLiteral("select value from meta where key = ?"));
    owner.SetParams({kOwnerKey});
    owner.Open();
    if (!owner.IsEmpty() && owner.Field(0) == lotteryName)
        return false;
    owner.Close();

    Query q(connection);
    for (const char* table : kLotteryResultTables) {
        q.SetSQL(QStringLiteral("delete from ") + QLatin1String(table));
        q.ExecSQL();
    }
    q.SetSQL(QStringLiteral("insert or replace into meta (key, value) values (?, ?)"));
    q.SetParams({kOwnerKey, lotteryName});
    q.ExecSQL();
    return true;
}

int FitPositionsToGame(const QString& connection, int fromPositions, int toPositions)
{
    std::vector<int> wholeOldGame, wholeNewGame;
    for (int p = 1; p <= fromPositions; ++p)
        wholeOldGame.push_back(p);
    for (int p = 1; p <= toPositions; ++p)
        wholeNewGame.push_back(p);
    const bool widens = fromPositions > 0 && fromPositions < toPositions;

    SqlTransaction transaction(connection);
    Query filters(connection);
    filters.SetSQL(QStringLiteral("select * from Filters"));
    filters.Open();
    const int field = filters.FieldIndex(QStringLiteral("IncludePos"));
    if (field < 0)
        throw EDatabaseError(QStringLiteral("The Filters table has no IncludePos column"));
    int rewritten = 0;
    for (filters.First(); !filters.Eof(); filters.Next()) {
        std::vector<int> positions;
        try {
            positions = ParseNumberList(TrimText(filters.Field(field)));
        } catch (const EConvertError&) {
            continue; // not ours to mend: the editors and the run treat it as they always did
        }
        std::vector<int> fitted;
        std::vector<int> named = positions;
        std::sort(named.begin(), named.end());
        named.erase(std::unique(named.begin(), named.end()), named.end());
        if (widens && named == wholeOldGame) {
            // "The whole game" before is the whole game now; a row left on the old
            // game's positions would judge only part of every ticket.
            fitted = wholeNewGame;
        } else {
            fitted = positions;
            fitted.erase(std::remove_if(fitted.begin(), fitted.end(),
                                        [toPositions](int p) { return p > toPositions; }),
                         fitted.end());
        }
        if (fitted == positions)
            continue;
        filters.Edit();
        filters.SetField(field, NumberListToText(fitted));
        filters.Post();
        ++rewritten;
    }
    transaction.Commit();
    return rewritten;
}

QString CommitLotterySwitch(TDataMod& data, const LotterySwitch& change)
{
    // The chosen lottery must be one the program can load, before anything changes.
    CheckChosenLotteryState(change.appFolder, change.lotteryName);
    const QString staging = StagingDatabase(change);
    FileChangeSet files(ProgramChangeJournal(change.appFolder),
                        QStringLiteral("choosing the lottery %1").arg(change.lotteryName), *change.files);
    const QString source = FiltersSource(change);
    const bool working = source == staging;
    // A lottery's own set was saved for its own game, the working filters for the one
    // they were last fitted to.
    const int fittedFrom = working && change.fromPositions > 0 ? change.fromPositions : change.toPositions;
    // The tickets go with the game's width: those of the old width are kept aside, those
    // of the new one come back, in the same change as the choice that records it.
    const Widths widths = WidthsOf(change);
    // The work copy made, filled and loaded, and the change, are one pass for whoever
    // shows how far the switch has come.
    const Costs costs = CostsOf(change, widths);
    PassPhases phases(costs.staged + costs.filled + costs.committed);
    phases.Next(costs.staged);
    const QString staged = files.StageCopy(source, staging);
    phases.Next(costs.filled);
    if (working)
        StageFilters(data, staged); // the working filters, as they are
    // Proved a filter database, and fitted, before anything of the user's changes.
    CheckFiltersToLoad(staged, source);
    try {
        const QString connection = QStringLiteral("lottery-switch-staged");
        const ScopedSqliteConnection open(connection, staged);
        UseAsWorkCopy(connection);
        FitPositionsToGame(connection, fittedFrom, change.toPositions);
    } catch (const EDatabaseError& e) {
        // The copy's scratch name means nothing to the user: the error names the set.
        throw EDatabaseError(QStringLiteral("Cannot load the filter set %1\n%2")
                                 .arg(source, QString(e.Message()).replace(staged, source)));
    }
    ExchangeTicketsByWidth(files, change.appFolder, widths.from, widths.to);
    files.WriteBytes(change.appFolder + kLotterySetIni, WithTicketsWidth(change.lotterySetIni, widths.to));
    files.SetClosingStep(kLoadFiltersStep, staged, {change.lotteryName});
    phases.Next(costs.committed);
    QString note = files.Commit(ProgramChangeSteps(change.appFolder));
    phases.Done();
    return note;
}

std::int64_t LotterySwitchCost(const LotterySwitch& change)
{
    const Costs costs = CostsOf(change, WidthsOf(change));
    return costs.staged + costs.filled + costs.committed;
}

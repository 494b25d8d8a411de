#include "app/program_changes.h"

#include "app/filter_set_copies.h"
#include "app/lottery_switch.h"
#include "change/saves_record.h"
#include "change/scratch_files.h"
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/sql_connection.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

const QString kStepMain = QStringLiteral("change-step-main");
const QString kStepSource = QStringLiteral("change-step-source");
const QString kCheckSource = QStringLiteral("change-check-source");
const QString kStepCheck = QStringLiteral("change-step-check");
// The meta row that holds the id of the last change whose closing step committed.
const QString kChangeKey = QStringLiteral("last_change");

} // namespace

QString ProgramChangeJournal(const QString& appFolder)
{
    return appFolder + kProgramJournalName;
}

ChangeSteps ProgramChangeSteps(const QString& appFolder)
{
    ChangeSteps steps;
    steps.kinds = {kLoadFiltersStep};
    steps.run = [appFolder](const QString& kind, const QString& source, const QStringList& args,
                            const QByteArray& id) {
        if (kind != kLoadFiltersStep || args.size() > 1)
            throw EFileError(
                QStringLiteral("Cannot read file: %1\nIt names a step this program does not know: %2")
                    .arg(ProgramChangeJournal(appFolder), kind));
        const ScopedSqliteConnection from(kStepSource, source);
        const ScopedSqliteConnection to(kStepMain, appFolder + QStringLiteral("Data/Corvandrel_data.mdb"));
        // One transaction: a failure anywhere leaves the old lottery's results and filters
        // both, never one lottery's results under another's name.
        SqlTransaction transaction(kStepMain);
        if (!args.isEmpty())
            EmptyOtherLotteryResults(kStepMain, args.first());
        ReplaceFiltersRows(kStepSource, kStepMain);
        // The change commits with this transaction: a start that finds its id here
        // knows the step ran, and never runs it again over later work.
        Query mark(kStepMain);
        mark.SetSQL(QStringLiteral("insert or replace into meta (key, value) values (?, ?)"));
        mark.SetParams({kChangeKey, QString::fromLatin1(id)});
        mark.ExecSQL();
        transaction.Commit();
    };
    steps.committed = [appFolder](const QString&, const QByteArray& id) {
        const QString database = appFolder + QStringLiteral("Data/Corvandrel_data.mdb");
        // A database that is not there holds no step (opening it would make an empty one);
        // one that cannot be looked at now is no answer.
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(database).constData(), &st) != 0) {
            if (errno == ENOENT)
                return false;
            throw EFileError(
                QStringLiteral("Cannot read file: %1\n%2").arg(database, SystemErrorText(errno)));
        }
        const ScopedSqliteConnection check(kStepCheck, database);
        Query mark(kStepCheck);
        mark.SetSQL(QStringLiteral("select value from meta where key = ?"));
        mark.SetParams({kChangeKey});
        mark.Open();
        return !mark.IsEmpty() && mark.Field(0) == QString::fromLatin1(id);
    };
    return steps;
}

void CheckFiltersToLoad(const QString& staged, const QString& source)
{
    const auto refuse = [&](const QString& reason) {
        return EDatabaseError(QStringLiteral("Cannot load the filter set %1\n%2").arg(source, reason));
    };
    int columns = 0;
    try {
        const ScopedSqliteConnection check(kCheckSource, staged);
        Query filters(kCheckSource);
        filters.SetSQL(QStringLiteral("select * from Filters"));
        filters.Open();
        columns = filters.FieldCount();
    } catch (const EDatabaseError& e) {
        // The copy's scratch name means nothing to the user: the error names the set.
        throw refuse(e.Message().replace(staged, source));
    }
    if (columns < kFilterCopyColumns)
        throw refuse(QStringLiteral("Its Filters table has %1 columns; a filter set needs %2")
                         .arg(columns)
                         .arg(kFilterCopyColumns));
}

ChangeRecovery FinishInterruptedProgramChange(const QString& appFolder, ChangeFiles& files)
{
    return FinishInterruptedChange(ProgramChangeJournal(appFolder), ProgramChangeSteps(appFolder), files);
}

void RemoveLeftoverWorkFiles(const QString& appFolder)
{
    for (const char* name : {"tmp.tmp", "sumtmp.txt"})
        QFile::remove(appFolder + QLatin1String(name));
    const QFileInfoList folders = QDir(appFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        if (folder.isSymLink())
            continue;
        for (const char* name : {"tmp_print.Txt", "Tickets_Print.Txt"}) {
            const QString path = folder.filePath() + QLatin1Char('/') + QLatin1String(name);
            if (QFileInfo(path).isFile())
                QFile::remove(path);
        }
    }
}

QString TidyProgramFolderAtStart(const QString& appFolder, ChangeFiles& files)
{
    // A journal the start refuses (not one this program can finish) touches nothing and
    // keeps the program from no work but another change of several files, which waits,
    // saying why, until the file is moved aside. The files it may name stay.
    ChangeRecovery recovery;
    try {
        recovery = FinishInterruptedProgramChange(appFolder, files);
    } catch (const EFileError& refused) {
        SetSavesRecord(appFolder);
        return refused.Message();
    }
    // A journal that stays (it waits, or it is damaged) may name any scratch file or copy
    // of the program folder: nothing of them is swept or settled until it is gone.
    const QString journal = ProgramChangeJournal(appFolder);
    const bool journalStays = QFileInfo::exists(journal) || QFileInfo(journal).isSymLink();
    if (!journalStays)
        RemoveUnfinishedSavesUnder(appFolder);
    const QString leftSaves = RemoveRecordedSaves(appFolder);
    SetSavesRecord(appFolder);
    RemoveLeftoverWorkFiles(appFolder);
    QString notice = recovery.notice;
    if (!journalStays) {
        const QStringList left = SettleLeftoverMarks(QDir::cleanPath(appFolder));
        if (!left.isEmpty())
            notice += (notice.isEmpty() ? QString() : QStringLiteral("\n")) + left.join(QLatin1Char('\n'));
    }
    if (!leftSaves.isEmpty())
        notice += (notice.isEmpty() ? QString() : QStringLiteral("\n")) + leftSaves;
    return notice;
}

#include "app/program_changes.h"

#include "app/filter_set_copies.h"
#include "app/lottery_switch.h"
#include "platform/errors.h"
#include "platform/file_replacement.h"
#include "platform/query.h"
#include "platform/sql_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kStepMain = QStringLiteral("change-step-main");
const QString kStepSource = QStringLiteral("change-step-source");
const QString kCheckSource = QStringLiteral("change-check-source");


} // namespace

QString ProgramChangeJournal(const QString& appFolder)
{
    return appFolder + kProgramJournalName;
}

ChangeStepRunner ProgramChangeSteps(const QString& appFolder)
{
    return [appFolder](const QString& kind, const QStringList& args) {
        if (kind != kLoadFiltersStep || args.isEmpty() || args.size() > 2)
            throw EFileError(QStringLiteral("Cannot read file: %1\nIt names a step this program does not know: %2")
                                 .arg(ProgramChangeJournal(appFolder), kind));
        const QString& source = args.first();
        if (!QFileInfo(source).isFile())
            throw EFileError(QStringLiteral("Cannot find file:  ") + source);
        const ScopedSqliteConnection from(kStepSource, source);
        const ScopedSqliteConnection to(kStepMain, appFolder + QStringLiteral("Data/Corvandrel_data.mdb"));
        // A change of lottery first leaves the old lottery's results behind: should the
        // filters then fail, the old lottery finds its results gone, never the new one
        // another's.
        if (args.size() == 2)
            ForgetOtherLotteryResults(kStepMain, args[1]);
        CopyFiltersTable(kStepSource, kStepMain);
    };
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

bool FinishInterruptedProgramChange(const QString& appFolder)
{
    return FinishInterruptedChange(ProgramChangeJournal(appFolder), ProgramChangeSteps(appFolder));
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

void TidyProgramFolderAtStart(const QString& appFolder)
{
    FinishInterruptedProgramChange(appFolder);
    RemoveUnfinishedSavesUnder(appFolder);
    RemoveLeftoverWorkFiles(appFolder);
}

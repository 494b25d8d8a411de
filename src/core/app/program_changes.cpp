#include "app/program_changes.h"

#include "app/filter_set_copies.h"
#include "platform/errors.h"
#include "platform/sql_connection.h"

#include <QFileInfo>

namespace {

const QString kStepMain = QStringLiteral("change-step-main");
const QString kStepSource = QStringLiteral("change-step-source");

// Closes the step's two connections however it ends.
struct StepConnections
{
    ~StepConnections()
    {
        CloseSqliteConnection(kStepSource);
        CloseSqliteConnection(kStepMain);
    }
};

} // namespace

QString ProgramChangeJournal(const QString& appFolder)
{
    return appFolder + kProgramJournalName;
}

ChangeStepRunner ProgramChangeSteps(const QString& appFolder)
{
    return [appFolder](const QString& kind, const QStringList& args) {
        if (kind != kLoadFiltersStep || args.size() != 1)
            throw EFileError(QStringLiteral("Cannot read file: %1\nIt names a step this program does not know: %2")
                                 .arg(ProgramChangeJournal(appFolder), kind));
        const QString& source = args.first();
        if (!QFileInfo(source).isFile())
            throw EFileError(QStringLiteral("Cannot find file:  ") + source);
        const StepConnections close;
        OpenSqliteConnection(kStepSource, source);
        OpenSqliteConnection(kStepMain, appFolder + QStringLiteral("Data/Corvandrel_data.mdb"));
        CopyFiltersTable(kStepSource, kStepMain);
    };
}

bool FinishInterruptedProgramChange(const QString& appFolder)
{
    return FinishInterruptedChange(ProgramChangeJournal(appFolder), ProgramChangeSteps(appFolder));
}

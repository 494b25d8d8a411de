#include "app/lottery_settings.h"

#include "app/globals.h"
#include "change/file_replacement.h"
#include "lottery/lottery_catalogue.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/mapped_file.h"
#include "platform/text_lines.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kDefaultLotteryName = QStringLiteral("Delaware Midday Pick-4");

ChosenLottery ChosenLotteryIn(const QString& appFolder, const QByteArray& lotterySetIni, QStringList problems)
{
    const IniFile ini = IniFile::OfBytes(lotterySetIni);
    const QString section = QStringLiteral("PlayLottery");
    const ChosenLottery defaults;
    const QString defaultName = kDefaultLotteryName;
    const QString defaultFile = QStringLiteral("Delaware_Midday_Pick-4.dat");
    ChosenLottery c;
    c.name = ini.ReadString(section, QStringLiteral("LotteryName"), defaultName);
    c.lotteryFile = ini.ReadString(section, QStringLiteral("LotteryFile"), defaultFile);
    const bool nameUsable = IsSafeLotteryName(c.name) && !TrimText(c.name).isEmpty();
    const bool fileUsable = IsSafeLotteryName(c.lotteryFile) && !TrimText(c.lotteryFile).isEmpty();
    if (!nameUsable || !fileUsable) {
        problems << QStringLiteral(
                        "The lottery \"%1\" with the drawings file \"%2\" in %3 cannot be used: "
                        "a lottery or file name cannot contain / \\ : * ? \" < > | or be only dots. "
                        "The lottery %4 is used instead.")
                        .arg(BoundedText(c.name), BoundedText(c.lotteryFile), kLotterySetIni, defaultName);
        c.name = defaultName;
        c.lotteryFile = defaultFile;
    } else {
        c.from = ini.ReadInteger(section, QStringLiteral("From"), defaults.from);
        c.match = ini.ReadInteger(section, QStringLiteral("Match"), defaults.match);
        c.bouns = ini.ReadInteger(section, QStringLiteral("Bouns"), defaults.bouns);
        const auto refuse = [&](const char* key, int& value, int fallback) {
            problems << QStringLiteral("%1=%2 in %3 is not possible; %4 is used instead.")
                            .arg(QLatin1String(key))
                            .arg(value)
                            .arg(kLotterySetIni)
                            .arg(fallback);
            value = fallback;
        };
        if (c.match < 3 || c.match > 4)
            refuse("Match", c.match, defaults.match);
        if (c.from < 0 || c.from > 999)
            refuse("From", c.from, defaults.from);
        if (c.bouns < 0 || c.bouns > c.match)
            refuse("Bouns", c.bouns, defaults.bouns);
    }
    const int recorded = ini.ReadInteger(QStringLiteral("TicketsFile"), QStringLiteral("Positions"), 0);
    c.ticketsPositions = recorded == 3 || recorded == 4 ? recorded : 0;
    c.problem = problems.join(QLatin1Char('\n'));
    c.lotteryFolder = appFolder + c.name + QLatin1Char('/');
    c.drawingsFile = appFolder + QStringLiteral("Drawings/") + c.lotteryFile;
    c.ticketsFile = appFolder + QStringLiteral("Data/Tickets.Txt");
    return c;
}

} // namespace

ChosenLottery ReadChosenLottery(const QString& appFolder)
{
    // Read once, and every key taken from those bytes: a read that fails half-way through
    // the keys would give one lottery's name with another's game.
    const QString iniPath = appFolder + kLotterySetIni;
    QByteArray bytes;
    QStringList problems;
    // A file that is there but cannot be read is not a missing one: the defaults are
    // used, and the user is told why the chosen lottery is not. The read never opens a
    // named pipe, which would wait for a writer.
    FileAccessFailure failure;
    if (!ReadFileBytes(iniPath, bytes, &failure) && !failure.Missing()) {
        bytes.clear();
        problems << QStringLiteral("The settings file %1 cannot be read (%2), so the lottery %3 is used.")
                        .arg(iniPath, failure.Reason(), kDefaultLotteryName);
    }
    return ChosenLotteryIn(appFolder, bytes, problems);
}

ChosenLottery ChosenLotteryOf(const QString& appFolder, const QByteArray& lotterySetIni)
{
    return ChosenLotteryIn(appFolder, lotterySetIni, {});
}

void SetProgramPaths(const QString& appFolder, const ChosenLottery& chosen)
{
    g_AppFolder = appFolder;
    g_TicketsFile = chosen.ticketsFile;
    g_LotteryName = chosen.name;
    g_LotteryFolder = chosen.lotteryFolder;
    g_From = chosen.from;
    g_Match = chosen.match;
    g_Bouns = chosen.bouns;
    g_DrawingsFile = chosen.drawingsFile;
}

bool CreateLotteryFolderIfMissing(const QString& lotteryFolder)
{
    QString path = lotteryFolder;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QFileInfo info(path);
    if (info.exists())
        return false;
    // One level only, under the program folder: a lottery name is one folder name.
    QDir(info.path()).mkdir(info.fileName());
    return true;
}

bool EnsureLotteryStateFile(const QString& appFolder, const QString& lotteryFolder)
{
    const QString target = lotteryFolder + kCurrentSetIni;
    if (QFileInfo::exists(target))
        return true;
    const QString templateFile = appFolder + kCurrentSetIni;
    if (!QFileInfo(lotteryFolder).isDir() || !QFileInfo::exists(templateFile))
        return false;
    // Copied whole and synced, or not at all: a cut template would be read as settings.
    CopyFileOver(templateFile, target);
    return true;
}

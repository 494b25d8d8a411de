#include "app/lottery_settings.h"

#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ChosenLottery ReadChosenLottery(const QString& appFolder)
{
    const IniFile ini(appFolder + kLotterySetIni);
    const QString section = QStringLiteral("PlayLottery");
    ChosenLottery c;
    c.name = ini.ReadString(section, QStringLiteral("LotteryName"), QStringLiteral("Delaware Midday Pick-4"));
    c.from = ini.ReadInteger(section, QStringLiteral("From"), 9);
    c.match = ini.ReadInteger(section, QStringLiteral("Match"), 4);
    c.bouns = ini.ReadInteger(section, QStringLiteral("Bouns"), 1);
    c.lotteryFile =
        ini.ReadString(section, QStringLiteral("LotteryFile"), QStringLiteral("Delaware_Midday_Pick-4.dat"));
    c.lotteryFolder = appFolder + c.name + QLatin1Char('/');
    c.drawingsFile = appFolder + QStringLiteral("Drawings/") + c.lotteryFile;
    c.ticketsFile = appFolder + QStringLiteral("Data/Tickets.Txt");
    return c;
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
    if (!QFileInfo(lotteryFolder).isDir())
        return false;
    return QFile::copy(appFolder + kCurrentSetIni, target);
}

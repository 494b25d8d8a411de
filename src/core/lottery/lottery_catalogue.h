#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Query;

// The lottery catalogue: the rows of table `lottery` the chooser lists by group and
// state or country, the rules a new row must pass, and the choice the chooser keeps in
// "Lottery_Set.ini". Every text a user picks or types reaches SQL as a bound parameter.

// One row of table `lottery`, its seven columns in table order.
struct LotteryRow
{
    QString groups;
    QString countryState;
    QString lotteryName;
    int from = 9;
    int match = 3;
    int bouns = 0;
    QString lotteryFile;
};

// The chooser's group list, in list order.
QStringList LotteryGroups();

// Caption of the chooser's state label for a group: "State:" for "United States" and
// "Canada", "Country:" otherwise.
QString CatalogueStateLabel(const QString& group);
// The new-lottery dialog's caption for the same label: "State:" for "United States"
// only, "Country:" otherwise.
QString NewLotteryStateLabel(const QString& group);

// Runs the state query on `query` (left open on it) and gives the states or countries
// of a group that have a lottery, in alphabetical order.
QStringList OpenCatalogueStates(Query& query, const QString& group);

// The names of every lottery of the catalogue, whatever its group and state, read
// through `query`, which is left closed.
QStringList CatalogueLotteryNames(Query& query);

// Opens `query` on the lotteries of a group and state, in catalogue order, and makes
// record 1 current.
void OpenCatalogueLotteries(Query& query, const QString& group, const QString& state);

// The row `query` stands on ("select * from lottery ..."); fields by name.
LotteryRow CurrentLotteryRow(const Query& query);

// File name of a new lottery's drawing history: name + Match + From + ".dat", so a
// three-digit game named X gets "X39.dat".
QString NewLotteryFileName(const QString& name, const QString& matchText, const QString& fromText);

// A name can become a folder under the program folder and a file in "Drawings": no
// path separator, no character file systems refuse, no control character, and not a
// name made only of dots ("." and ".." name folders that already exist).
bool IsSafeLotteryName(const QString& name);

// Outcome of checking a name typed for a new lottery.
enum class NewLotteryCheck
{
    Ok,
    Empty,
    Unsafe,
    Exists,
};
// The message shown for a refused name ("" for Ok).
QString NewLotteryMessage(NewLotteryCheck check);

// Checks a new lottery's name (already trimmed) against the catalogue through `query`,
// which is left closed. Names equal ignoring letter case are the same lottery.
NewLotteryCheck CheckNewLotteryName(Query& query, const QString& name);

// Appends `row` to table `lottery` through `query`, which is left closed.
void AppendLottery(Query& query, const LotteryRow& row);

// The chooser's last choice: item indexes of its two lists and the 1-based record
// number of the chosen row (0 for each when missing).
struct CatalogueChoice
{
    int group = 0;
    int state = 0;
    int recNo = 0;
};
CatalogueChoice ReadCatalogueChoice(const QString& iniPath);

// The ini file's bytes with the chosen lottery in section "PlayLottery" and the choice
// in section "SelectForm", not saved: the lottery switch writes them together with the
// chosen lottery's filters (CommitLotterySwitch).
QByteArray CatalogueChoiceBytes(const QString& iniPath, const LotteryRow& row, const CatalogueChoice& choice);

// The filter set kept in a lottery's folder: appFolder + name + "/Filters_Data.mdb".
QString LotteryFilterSetFile(const QString& appFolder, const QString& lotteryName);

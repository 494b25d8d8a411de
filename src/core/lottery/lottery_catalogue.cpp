/*
 * Runs the catalogue's queries through a Query the caller supplies. Each function closes the query
 * before it sets new SQL and parameters, so whatever the query held before is dropped. The state
 * and lottery listings leave it open for the chooser to read, while the name lookups and the
 * append leave it closed. A row read from the open query can be written back as the chooser's
 * choice, as ini bytes that the caller saves.
 */
#include "lottery/lottery_catalogue.h"

#include "platform/ini_file.h"
#include "platform/query.h"

namespace {

const QString kPlayLottery = QStringLiteral("PlayLottery");
const QString kSelectForm = QStringLiteral("SelectForm");

} // namespace

QStringList LotteryGroups()
{
    return {QStringLiteral("United States"), QStringLiteral("Canada"), QStringLiteral("Other")};
}

QString CatalogueStateLabel(const QString& group)
{
    // Canada counts as a state group here, but NewLotteryStateLabel labels it "Country:".
    if (group == QLatin1String("United States") || group == QLatin1String("Canada"))
        return QStringLiteral("State:");
    return QStringLiteral("Country:");
}

QString NewLotteryStateLabel(const QString& group)
{
    return group == QLatin1String("United States") ? QStringLiteral("State:") : QStringLiteral("Country:");
}

QStringList OpenCatalogueStates(Query& query, const QString& group)
{
    query.Close();
    // "group by" gives each state or country once, however many lotteries it holds.
    query.SetSQL(QStringLiteral("select Country_State from lottery where Groups=? group by Country_State "
                                "order by Country_State"));
    query.SetParams({group});
    query.Open();
    QStringList states;
    // Rows are read by position from column 0, the only column selected.
    for (int r = 0; r < query.RecordCount(); ++r)
        states << query.Cell(r, 0).toString();
    return states;
}

QStringList CatalogueLotteryNames(Query& query)
{
    query.Close();
    query.SetSQL(QStringLiteral("select Lottery_Name from lottery"));
    query.SetParams({});
    query.Open();
    QStringList names;
    for (int r = 0; r < query.RecordCount(); ++r)
        names << query.Cell(r, 0).toString();
    query.Close();
    return names;
}

void OpenCatalogueLotteries(Query& query, const QString& group, const QString& state)
{
    query.Close();
    query.SetSQL(QStringLiteral("select * from lottery where Groups=? and Country_State=?"));
    query.SetParams({group, state});
    query.Open();
    query.First();
}

LotteryRow CurrentLotteryRow(const Query& query)
{
    LotteryRow row;
    row.groups = query.FieldByName(QStringLiteral("Groups"));
    row.countryState = query.FieldByName(QStringLiteral("Country_State"));
    row.lotteryName = query.FieldByName(QStringLiteral("Lottery_Name"));
    row.from = query.FieldByName(QStringLiteral("From")).toInt();
    row.match = query.FieldByName(QStringLiteral("Match")).toInt();
    row.bouns = query.FieldByName(QStringLiteral("Bouns")).toInt();
    row.lotteryFile = query.FieldByName(QStringLiteral("Lottery_File"));
    return row;
}

// The parts are joined with no separator: "Pick 4" with Match "4" and From "9" gives "Pick
// 449.dat".
QString NewLotteryFileName(const QString& name, const QString& matchText, const QString& fromText)
{
    return name + matchText + fromText + QStringLiteral(".dat");
}

bool IsSafeLotteryName(const QString& name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    bool onlyDots = true;
    for (const QChar c : name) {
        // Characters below 0x20 and DEL are refused along with the listed ones, so a name holding
        // a tab or newline fails.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c))
            return false;
        if (c != QLatin1Char('.'))
            onlyDots = false;
    }
    // An empty name is refused, and so is any name made only of dots ("...", not just "." and
    // ".."); "a." passes.
    return !name.isEmpty() && !onlyDots;
}

QString NewLotteryMessage(NewLotteryCheck check)
{
    switch (check) {
    case NewLotteryCheck::Ok:
        return {};
    case NewLotteryCheck::Empty:
        return QStringLiteral("Lottery Name is empty!");
    case NewLotteryCheck::Unsafe:
        return QStringLiteral("Lottery Name cannot contain / \\ : * ? \" < > | or be only dots!");
    case NewLotteryCheck::Exists:
        return QStringLiteral("Lottery Name already exists!");
    }
    // Reached only for a value outside the enum's four members.
    return {};
}

NewLotteryCheck CheckNewLotteryName(Query& query, const QString& name)
{
    // Empty is tested before IsSafeLotteryName, which also refuses an empty name, so that the user
    // sees the "empty" message and not the character one.
    if (name.isEmpty())
        return NewLotteryCheck::Empty;
    if (!IsSafeLotteryName(name))
        return NewLotteryCheck::Unsafe;
    query.Close();
    query.SetSQL(QStringLiteral("select * from lottery where Lottery_Name=?"));
    query.SetParams({name});
    query.Open();
    // Any matching row means the name is taken.
    const bool exists = !query.IsEmpty();
    query.Close();
    return exists ? NewLotteryCheck::Exists : NewLotteryCheck::Ok;
}

void AppendLottery(Query& query, const LotteryRow& row)
{
    query.Close();
    query.SetSQL(QStringLiteral("select * from lottery"));
    query.SetParams({});
    query.Open();
    query.Append();
    // Fields are set by position, so indexes 0 to 6 must follow the table's column order as
    // LotteryRow lists it. The numbers are written as text.
    query.SetField(0, row.groups);
    query.SetField(1, row.countryState);
    query.SetField(2, row.lotteryName);
    query.SetField(3, QString::number(row.from));
    query.SetField(4, QString::number(row.match));
    query.SetField(5, QString::number(row.bouns));
    query.SetField(6, row.lotteryFile);
    try {
        query.Post();
    } catch (...) {
        // A failed Post discards the appended record and closes the query before the error goes
        // on, so the query is left closed in both cases.
        query.Cancel();
        query.Close();
        throw;
    }
    query.Close();
}

CatalogueChoice ReadCatalogueChoice(const QString& iniPath)
{
    const IniFile ini(iniPath);
    CatalogueChoice choice;
    // A missing key reads as 0 for each of the three values.
    choice.group = ini.ReadInteger(kSelectForm, QStringLiteral("Group"), 0);
    choice.state = ini.ReadInteger(kSelectForm, QStringLiteral("State"), 0);
    choice.recNo = ini.ReadInteger(kSelectForm, QStringLiteral("RecNo"), 0);
    return choice;
}

namespace {

std::vector<IniFile::IniValue> CatalogueChoiceValues(const LotteryRow& row, const CatalogueChoice& choice)
{
    // All eight keys are built in one list, so that the lottery's five values and the three
    // chooser indexes reach WithValues together.
    return {
        {kPlayLottery, QStringLiteral("LotteryName"), row.lotteryName},
        {kPlayLottery, QStringLiteral("From"), QString::number(row.from)},
        {kPlayLottery, QStringLiteral("Match"), QString::number(row.match)},
        {kPlayLottery, QStringLiteral("Bouns"), QString::number(row.bouns)},
        {kPlayLottery, QStringLiteral("LotteryFile"), row.lotteryFile},
        {kSelectForm, QStringLiteral("Group"), QString::number(choice.group)},
        {kSelectForm, QStringLiteral("State"), QString::number(choice.state)},
        {kSelectForm, QStringLiteral("RecNo"), QString::number(choice.recNo)},
    };
}

} // namespace

QByteArray CatalogueChoiceBytes(const QString& iniPath, const LotteryRow& row, const CatalogueChoice& choice)
{
    // All keys together: a lottery's name must never stand in the file beside another
    // game's Match or history file.
    return IniFile(iniPath).WithValues(CatalogueChoiceValues(row, choice));
}

QString LotteryFilterSetFile(const QString& appFolder, const QString& lotteryName)
{
    // appFolder is joined without a separator, so it must end with one: "C:/App/" and "Pick 3"
    // give "C:/App/Pick 3/Filters_Data.mdb".
    return appFolder + lotteryName + QStringLiteral("/Filters_Data.mdb");
}

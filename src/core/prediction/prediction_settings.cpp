/*
 * Maps PredictionSettings to and from keys in one ini section. Loading reads each key with its
 * default and limits font sizes. It brings back the memo lines only when they were saved for the
 * current lottery or without a lottery name. Saving writes every field, the From and To indexes
 * included, as text pairs in one WriteStrings call.
 */
#include "prediction/prediction_settings.h"

#include "platform/ini_file.h"

namespace {

// kMemoKeys[i] pairs with memoLines[i], in memo line order.
const QStringList kMemoKeys{QStringLiteral("Pre"), QStringLiteral("Pre_1"), QStringLiteral("Pre_2"),
                            QStringLiteral("Pre_3")};
const QString kMemoLotteryKey = QStringLiteral("PreLotteryName");

// Larger sizes only come from a damaged file; they would make the grid unusable.
constexpr int kMaxFontSize = 200;

} // namespace

PredictionSettings LoadPredictionSettings(const IniFile& ini, const QString& lottery)
{
    const QString& s = kPredictionSection;
    PredictionSettings p;
    // DraingsIndex1 and DraingsIndex2 are not read, so the loaded fromIndex and toIndex stay -1.
    p.formulaIndex = ini.ReadInteger(s, QStringLiteral("Formulaindex"), 0);
    p.precountIndex = ini.ReadInteger(s, QStringLiteral("Precount"), 0);
    p.memoLottery = ini.ReadString(s, kMemoLotteryKey, QString());
    // Memo lines for a different stored lottery keep their empty defaults. For stored "X" and
    // current "Y", all four lines load as "".
    if (p.memoLottery.isEmpty() || p.memoLottery == lottery)
        for (int i = 0; i < 4; ++i)
            p.memoLines[i] = ini.ReadString(s, kMemoKeys[i], QString());
    p.digitMode = ini.ReadBool(s, QStringLiteral("digitRadioButton"), true);
    p.signMode = ini.ReadBool(s, QStringLiteral("signRadioButton"), false);
    p.signIndex = ini.ReadInteger(s, QStringLiteral("signComboBox"), 0);
    // The font sizes are the only integers read with bounds, 1 to kMaxFontSize.
    p.titleFontSize = ini.ReadInteger(s, QStringLiteral("DBGridEh-Title-Font-Size"), 9, 1, kMaxFontSize);
    p.titleFontName =
        ini.ReadString(s, QStringLiteral("DBGridEh-Title-Font-Name"), QStringLiteral("MS Sans Serif"));
    p.titleFontColor = ini.ReadInteger(s, QStringLiteral("DBGridEh-Title-Font-Color"), 0);
    p.fontName = ini.ReadString(s, QStringLiteral("DBGridEh-Font-Name"), QStringLiteral("MS Sans Serif"));
    p.fontSize = ini.ReadInteger(s, QStringLiteral("DBGridEh-Font-Size"), 9, 1, kMaxFontSize);
    p.fontColor = ini.ReadInteger(s, QStringLiteral("DBGridEh-Font-Color"), 17919);
    p.color = ini.ReadInteger(s, QStringLiteral("DBGridEh-Color"), 14286847);
    return p;
}

void SavePredictionSettings(IniFile& ini, const PredictionSettings& p)
{
    const QString& s = kPredictionSection;
    const auto number = [](int v) { return QString::number(v); };
    // Flags are stored as "1" or "0".
    const auto flag = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    // These key spellings must match the ones LoadPredictionSettings reads, as written.
    std::vector<std::pair<QString, QString>> values{
        {QStringLiteral("DraingsIndex1"), number(p.fromIndex)},
        {QStringLiteral("DraingsIndex2"), number(p.toIndex)},
        {QStringLiteral("Formulaindex"), number(p.formulaIndex)},
        {QStringLiteral("Precount"), number(p.precountIndex)},
    };
    for (int i = 0; i < 4; ++i)
        values.emplace_back(kMemoKeys[i], p.memoLines.value(i));
    values.insert(values.end(), {
                                    {kMemoLotteryKey, p.memoLottery},
                                    {QStringLiteral("digitRadioButton"), flag(p.digitMode)},
                                    {QStringLiteral("signRadioButton"), flag(p.signMode)},
                                    {QStringLiteral("signComboBox"), number(p.signIndex)},
                                    {QStringLiteral("DBGridEh-Title-Font-Size"), number(p.titleFontSize)},
                                    {QStringLiteral("DBGridEh-Title-Font-Name"), p.titleFontName},
                                    {QStringLiteral("DBGridEh-Title-Font-Color"), number(p.titleFontColor)},
                                    {QStringLiteral("DBGridEh-Font-Size"), number(p.fontSize)},
                                    {QStringLiteral("DBGridEh-Font-Name"), p.fontName},
                                    {QStringLiteral("DBGridEh-Font-Color"), number(p.fontColor)},
                                    {QStringLiteral("DBGridEh-Color"), number(p.color)},
                                });
    // One save: the memo lines never stand beside another lottery's name.
    ini.WriteStrings(s, values);
}

#include "prediction/prediction_settings.h"

#include "platform/ini_file.h"

namespace {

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
    p.formulaIndex = ini.ReadInteger(s, QStringLiteral("Formulaindex"), 0);
    p.precountIndex = ini.ReadInteger(s, QStringLiteral("Precount"), 0);
    p.memoLottery = ini.ReadString(s, kMemoLotteryKey, QString());
    if (p.memoLottery.isEmpty() || p.memoLottery == lottery)
        for (int i = 0; i < 4; ++i)
            p.memoLines[i] = ini.ReadString(s, kMemoKeys[i], QString());
    p.digitMode = ini.ReadBool(s, QStringLiteral("digitRadioButton"), true);
    p.signMode = ini.ReadBool(s, QStringLiteral("signRadioButton"), false);
    p.signIndex = ini.ReadInteger(s, QStringLiteral("signComboBox"), 0);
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
    ini.WriteInteger(s, QStringLiteral("DraingsIndex1"), p.fromIndex);
    ini.WriteInteger(s, QStringLiteral("DraingsIndex2"), p.toIndex);
    ini.WriteInteger(s, QStringLiteral("Formulaindex"), p.formulaIndex);
    ini.WriteInteger(s, QStringLiteral("Precount"), p.precountIndex);
    for (int i = 0; i < 4; ++i)
        ini.WriteString(s, kMemoKeys[i], p.memoLines.value(i));
    ini.WriteString(s, kMemoLotteryKey, p.memoLottery);
    ini.WriteBool(s, QStringLiteral("digitRadioButton"), p.digitMode);
    ini.WriteBool(s, QStringLiteral("signRadioButton"), p.signMode);
    ini.WriteInteger(s, QStringLiteral("signComboBox"), p.signIndex);
    ini.WriteInteger(s, QStringLiteral("DBGridEh-Title-Font-Size"), p.titleFontSize);
    ini.WriteString(s, QStringLiteral("DBGridEh-Title-Font-Name"), p.titleFontName);
    ini.WriteInteger(s, QStringLiteral("DBGridEh-Title-Font-Color"), p.titleFontColor);
    ini.WriteInteger(s, QStringLiteral("DBGridEh-Font-Size"), p.fontSize);
    ini.WriteString(s, QStringLiteral("DBGridEh-Font-Name"), p.fontName);
    ini.WriteInteger(s, QStringLiteral("DBGridEh-Font-Color"), p.fontColor);
    ini.WriteInteger(s, QStringLiteral("DBGridEh-Color"), p.color);
}

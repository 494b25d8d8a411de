#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// What the prediction window keeps between openings, in section "LotteryParam" of
// the program folder's "Current_Set.ini" (the same for every lottery). Colours are
// the old colour numbers (0x00BBGGRR). A missing key reads as its default here.
struct PredictionSettings
{
    int formulaIndex = 0;
    int precountIndex = 0;
    QStringList memoLines{QString(), QString(), QString(), QString()}; // Pre, Pre_1, Pre_2, Pre_3
    // The lottery the memo lines were predicted for; "" for lines saved without one.
    QString memoLottery;
    bool digitMode = true;
    bool signMode = false;
    int signIndex = 0;
    int titleFontSize = 9;
    QString titleFontName = QStringLiteral("MS Sans Serif");
    int titleFontColor = 0;
    QString fontName = QStringLiteral("MS Sans Serif");
    int fontSize = 9;
    int fontColor = 17919;
    int color = 14286847;
    // Written on close only: the next opening always starts on the last drawings.
    int fromIndex = -1;
    int toIndex = -1;
};

inline const QString kPredictionSection = QStringLiteral("LotteryParam");

// The file is shared by every lottery, so predicted lines saved for another lottery
// than `lottery` are not brought back (they read as empty); lines saved without a
// lottery's name are.
PredictionSettings LoadPredictionSettings(const IniFile& ini, const QString& lottery);
void SavePredictionSettings(IniFile& ini, const PredictionSettings& settings);

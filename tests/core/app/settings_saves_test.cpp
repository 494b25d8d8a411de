/*
 * Checks that each of five settings writers puts all its keys into its settings file in a single
 * save, and that a multi-section write refuses a bad value before the file changes. A SaveWatch on
 * a fresh TempProgramFolder counts the saves of the one file name while the case's writer runs.
 * The file is then read back through IniFile to confirm one of the new values and an untouched
 * section.
 */
#include "change/file_replacement.h"
#include "filters/editing/drawings_condition.h"
#include "lottery/lottery_catalogue.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "prediction/prediction_settings.h"
#include "statistics/combination_count.h"
#include "support/core_fixture.h"
#include "support/save_watch.h"
#include "tickets/bonus_numbers.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A setting of several keys is one save: a kill between two saves would leave the file
// half of the old setting and half of the new one (a Pick-3 lottery's name beside Match=4
// and a Pick-4 history).
TEST(SettingsSaves, EachSettingOfSeveralKeysIsOneSave)
{
    struct Case
    {
        const char* name;
        QString file;
        std::function<void(const QString& path)> write;
        QString section, key, expected; // one of the values, read back
    };
    const LotteryRow pick3{
        QStringLiteral("United States"),  QStringLiteral("Ohio"), QStringLiteral("Ohio Pick 3"), 9, 3, 0,
        QStringLiteral("Ohio_Pick_3.dat")};
    PredictionSettings prediction;
    prediction.memoLines = {QStringLiteral("1 2 3"), QStringLiteral("4"), QString(), QString()};
    prediction.memoLottery = QStringLiteral("Ohio Pick 3");
    prediction.fontSize = 12;
    // Three of the cases share "Current_Set.ini", so the file name alone does not pick the writer.
    const Case cases[] = {
        {"catalogue choice", QStringLiteral("Lottery_Set.ini"),
         [&](const QString& path) {
             // The new file's bytes are built first and then replace the old file whole.
             ReplaceFileBytes(path, CatalogueChoiceBytes(path, pick3, {0, 4, 17}));
         },
         QStringLiteral("PlayLottery"), QStringLiteral("Match"), QStringLiteral("3")},
        {"bonus dialog", QStringLiteral("Current_Set.ini"),
         [](const QString& path) {
             IniFile ini(path);
             WriteBonusSettings(ini, 2, QStringLiteral("01 02 10-12"), false);
         },
         QStringLiteral("AddBouns"), QStringLiteral("Bumbers"), QStringLiteral("01 02 10-12")},
        {"prediction window", QStringLiteral("Current_Set.ini"),
         [&](const QString& path) {
             IniFile ini(path);
             SavePredictionSettings(ini, prediction);
         },
         kPredictionSection, QStringLiteral("PreLotteryName"), QStringLiteral("Ohio Pick 3")},
        {"drawings condition editor", QStringLiteral("Hot_Cold.ini"),
         [](const QString& path) {
             IniFile ini(path);
             WriteDrawingsSettings(ini, QStringLiteral("HCF"), {3, 9, {true, false, true}});
         },
         QStringLiteral("HCF"), QStringLiteral("pos2"), QStringLiteral("1")},
        {"combination statistics", QStringLiteral("Current_Set.ini"),
         [](const QString& path) {
             IniFile ini(path);
             WriteCombinationStatOptions(ini, {true, false, true, false});
         },
         kCombinationStatSection, QStringLiteral("nsRadioButton1"), QStringLiteral("1")},
    };
    // Each case gets its own folder and watch, so saves of one case are never counted in the next.
    for (const Case& c : cases) {
        TempProgramFolder folder(false);
        // Every key holds another value before, so none of them could be skipped.
        folder.Write(c.file, "[PlayLottery]\r\nLotteryName=Delaware Midday Pick-4\r\nMatch=4\r\n"
                             "[AddBouns]\r\nCount=0\r\n[Other]\r\nKept=1\r\n");
        SaveWatch watch(folder.Path());
        // If the watch could not start, its count would mean nothing, so the case stops here.
        ASSERT_TRUE(watch.Watching());
        c.write(folder.File(c.file));
        // A count of 0 fails as well, so a writer that never touches the file is caught too.
        EXPECT_EQ(watch.Saves(c.file), 1) << c.name;
        const IniFile ini(folder.File(c.file));
        EXPECT_EQ(ini.ReadString(c.section, c.key, QString()), c.expected) << c.name;
        // [Other] belongs to none of the writers: it must survive every save unchanged.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Kept"), QString()),
                  QStringLiteral("1"))
            << c.name;
    }
}

TEST(SettingsSaves, OneSaveOfSeveralSectionsRefusesAnyBadValueBeforeSaving)
{
    TempProgramFolder folder(false);
    const QByteArray before = "[A]\r\nx=1\r\n";
    folder.Write(QStringLiteral("s.ini"), before);
    IniFile ini(folder.File(QStringLiteral("s.ini")));
    // The first value is fine and the second holds a line break, so the whole call must throw, not
    // just the second key.
    EXPECT_THROW(ini.WriteValues({{QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2")},
                                  {QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("two\nlines")}}),
                 EFileError);
    // Comparing raw bytes shows that even A.x stayed at 1: nothing was written before the refusal.
    EXPECT_EQ(folder.Read(QStringLiteral("s.ini")), before);
    ini.WriteValues({{QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2")},
                     {QStringLiteral("b"), QStringLiteral("y"), QStringLiteral("3")}});
    // The section name "b" keeps its case and goes after [A], and every line ends in CR LF.
    EXPECT_EQ(folder.Read(QStringLiteral("s.ini")), QByteArray("[A]\r\nx=2\r\n[b]\r\ny=3\r\n"));
}

} // namespace

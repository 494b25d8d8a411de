/*
 * Exercises the helpers behind the advanced condition editors. They rank numbers by how often they
 * were drawn and pick hot and cold numbers from that ranking. They build number sets by remainder
 * or by first dividing multiple, name, save and load condition list files in two layouts, and list
 * a range of drawings. They also keep the drawings editor's range and ticks in an ini file and
 * drive the number button panel and its bounded random draw. Each TEST stands alone, and the
 * file-based ones work inside a TempProgramFolder.
 */
#include "filters/editing/condition_list_file.h"
#include "filters/editing/drawings_condition.h"
#include "filters/editing/number_frequency_ranking.h"
#include "filters/editing/number_panel.h"
#include "filters/editing/number_set_classes.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/random_source.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The ranking holds every number from 0 to the limit once. It is sorted by count, highest first,
// with ties broken by the smaller number. Only numbers at the given 1-based positions are counted.
TEST(RankNumbersByFrequency, RanksByCountThenByNumberAndCutsHotAndCold)
{
    // Counts 3 -> 5, 1 -> 4, 7 -> 4, 2 -> 2, 0 -> 2; the 95 is never counted.
    const std::vector<std::vector<int>> drawings = {{3, 1, 7}, {3, 1, 7}, {3, 1, 7},
                                                    {3, 1, 7}, {3, 2, 0}, {2, 0, 95}};
    const std::vector<int> ranking = RankNumbersByFrequency(drawings, {1, 2, 3}, 9);
    // Trace: 3 (five times), then 1 and 7 (four each, 1 first), then 0 and 2 (two each). The
    // never-counted 4 5 6 8 9 follow in number order.
    EXPECT_EQ(ranking, (std::vector<int>{3, 1, 7, 0, 2, 4, 5, 6, 8, 9}));
    const HotColdNumbers texts = HotColdNumbersText(ranking, 9);
    // Hot is the first three ranked numbers and Cold the last three in reverse, each written with
    // two digits.
    EXPECT_EQ(texts.Hot, QStringLiteral("03 01 07"));
    EXPECT_EQ(texts.Cold, QStringLiteral("09 08 06"));

    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> drawings;
        std::vector<int> positions;
        int from;
        std::vector<int> expected;
    };
    // "no drawings" gives plain number order. With positions {1, 1, 2}, the 4 at position 1 counts
    // twice and so ranks ahead of 2.
    const Case cases[] = {
        {"no drawings", {}, {1, 2}, 5, {0, 1, 2, 3, 4, 5}},
        {"no positions", {{5, 5}}, {}, 3, {0, 1, 2, 3}},
        {"zeros drawn most", {{0, 0, 0}, {0, 0, 1}}, {1, 2, 3}, 4, {0, 1, 2, 3, 4}},
        {"a position twice counts twice", {{4, 2}}, {1, 1, 2}, 4, {4, 2, 0, 1, 3}},
        {"a position beyond the drawing is skipped", {{6}}, {1, 2}, 7, {6, 0, 1, 2, 3, 4, 5, 7}},
        {"more than 80 asked", {}, {1}, 90, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> r = RankNumbersByFrequency(c.drawings, c.positions, c.from);
        // Past 80 only the size is checked: the ranking stops at 80, giving 81 entries.
        if (c.from > 80)
            EXPECT_EQ(r.size(), 81u);
        else
            EXPECT_EQ(r, c.expected);
    }
    // A 0 drawn second most often is hot, one never drawn among the cold.
    const HotColdNumbers zeroHot =
        HotColdNumbersText(RankNumbersByFrequency({{7, 0, 0}, {7, 7, 5}, {0, 5, 1}}, {1, 2, 3}, 9), 9);
    // 0 and 7 are each counted three times, so the tie puts 0 ahead of 7.
    EXPECT_EQ(zeroHot.Hot, QStringLiteral("00 07 05"));
    // 1, 2 and 3 rank first, leaving 9, 8 and 7 as the last three, reversed.
    EXPECT_EQ(HotColdNumbersText(RankNumbersByFrequency({{1, 2, 3}}, {1, 2, 3}, 9), 9).Cold,
              QStringLiteral("09 08 07"));
    EXPECT_EQ(HotColdNumbersText({1, 2}, 2).Hot, QString()); // fewer than three numbers: no hot, no cold
    // From 36, a 20 counted twice leads, followed by 0 as the smallest uncounted number.
    EXPECT_EQ(HotColdNumbersText(RankNumbersByFrequency({{20, 20}}, {1, 2}, 36), 36).Hot.left(6),
              QStringLiteral("20 00 "));
}

TEST(NumberSetClasses, RemainderAndMultipleClasses)
{
    // Numbers 0 to the limit whose remainder after dividing by the divisor is ticked, in ascending
    // order.
    EXPECT_EQ(NumberSetText(DividedNumberSet(3, {0}, 9)), QStringLiteral("0 3 6 9"));
    EXPECT_EQ(NumberSetText(DividedNumberSet(3, {0, 1}, 9)), QStringLiteral("0 1 3 4 6 7 9"));
    EXPECT_EQ(NumberSetText(DividedNumberSet(6, {3}, 9)), QStringLiteral("3 9"));
    // No number divided by 10 leaves remainder 12, so only the remainder 9 contributes.
    EXPECT_EQ(NumberSetText(DividedNumberSet(10, {9, 12}, 9)), QStringLiteral("9"));
    EXPECT_EQ(NumberSetText(DividedNumberSet(3, {}, 9)), QString());
    // The divisor is read from the caption, and 0 is returned when it holds no number.
    EXPECT_EQ(DivisorOfCaption(QStringLiteral("Divided by 7")), 7);
    EXPECT_EQ(DivisorOfCaption(QStringLiteral("Multiple Filter")), 0);

    // Each number lands in one box only: the first of 7, 5, 3 and 2 that divides it, else box 1.
    // So 0 goes to 7, and with 36 as limit, 15 and 30 go to 5 and 21 to 7, not 3.
    const std::pair<int, const char*> digits[] = {{7, "0 7"}, {5, "5"}, {3, "3 6 9"}, {2, "2 4 8"}, {1, "1"}};
    for (const auto& [box, set] : digits)
        EXPECT_EQ(NumberSetText(MultipleNumberSet({box}, 9)), QString::fromLatin1(set)) << box;
    EXPECT_EQ(NumberSetText(MultipleNumberSet({7, 1}, 9)), QStringLiteral("0 1 7"));
    // All five boxes together cover 0 to 9 once each.
    EXPECT_EQ(NumberSetText(MultipleNumberSet({7, 5, 3, 2, 1}, 9)), QStringLiteral("0 1 2 3 4 5 6 7 8 9"));
    const std::pair<int, const char*> numbers[] = {{7, "0 7 14 21 28 35"},
                                                   {5, "5 10 15 20 25 30"},
                                                   {3, "3 6 9 12 18 24 27 33 36"},
                                                   {2, "2 4 8 16 22 26 32 34"},
                                                   {1, "1 11 13 17 19 23 29 31"}};
    for (const auto& [box, set] : numbers)
        EXPECT_EQ(NumberSetText(MultipleNumberSet({box}, 36)), QString::fromLatin1(set)) << box;

    // Two-digit texts from 01 up to the given count.
    EXPECT_EQ(LockedKeyItems(11),
              (QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11"}));
}

TEST(ConditionListFile, NamesSavesAndLoadsBothLayouts)
{
    // ".Ffl" is appended unless the name already ends in exactly ".Ffl"; the check is
    // case-sensitive, so ".ffl" still gets it.
    EXPECT_EQ(ConditionListFileName(QStringLiteral("lists")), QStringLiteral("lists.Ffl"));
    EXPECT_EQ(ConditionListFileName(QStringLiteral("lists.Ffl")), QStringLiteral("lists.Ffl"));
    EXPECT_EQ(ConditionListFileName(QStringLiteral("lists.ffl")), QStringLiteral("lists.ffl.Ffl"));

    TempProgramFolder folder(false);
    ConditionListFileContent list;
    list.PositionsText = QStringLiteral("1 2 3");
    list.LogicalLine = ConditionListFileContent::Logical{true, QStringLiteral("OR")};
    list.Entries = {QStringLiteral("Odd[1 2 3 ][1-2]"), QStringLiteral("Low[1 2 ][0]")};
    SaveConditionListFile(folder.File(QStringLiteral("a.Ffl")), list);
    // Layout: positions line, then the logical line as a 1/0 tick followed by its condition, then
    // one entry per line, each ending in CRLF.
    EXPECT_EQ(folder.Read(QStringLiteral("a.Ffl")),
              QByteArray("1 2 3\r\n1OR\r\nOdd[1 2 3 ][1-2]\r\nLow[1 2 ][0]\r\n"));
    const ConditionListFileContent back =
        LoadConditionListFile(folder.File(QStringLiteral("a.Ffl")), true, 4);
    EXPECT_EQ(back.Positions, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(back.LogicalLine);
    EXPECT_TRUE(back.LogicalLine->Checked);
    EXPECT_EQ(back.LogicalLine->Condition, QStringLiteral("OR"));
    EXPECT_EQ(back.Entries, list.Entries);

    // Nothing ticked, box unticked, empty logical condition, no entries: two lines.
    ConditionListFileContent empty;
    empty.LogicalLine = ConditionListFileContent::Logical{};
    SaveConditionListFile(folder.File(QStringLiteral("e.Ffl")), empty);
    // An unticked, empty logical line is still written as "0", so the file has two lines.
    EXPECT_EQ(folder.Read(QStringLiteral("e.Ffl")), QByteArray("\r\n0\r\n"));
    EXPECT_TRUE(LoadConditionListFile(folder.File(QStringLiteral("e.Ffl")), true, 4).Entries.isEmpty());

    // The drawings layout, read by a list editor: the first drawing is the logical line.
    folder.Write(QStringLiteral("d.Ffl"), "2-4\n3 0 7\r\n\r\n1 4 4");
    const ConditionListFileContent drawings =
        LoadConditionListFile(folder.File(QStringLiteral("d.Ffl")), false, 5);
    EXPECT_EQ(drawings.Positions, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(drawings.Entries, (QStringList{"3 0 7", "", "1 4 4"}));
    const ConditionListFileContent crossed =
        LoadConditionListFile(folder.File(QStringLiteral("d.Ffl")), true, 5);
    EXPECT_TRUE(crossed.LogicalLine->Checked);
    // With a logical line requested, the first drawing "3 0 7" is split: its first character gives
    // Checked true and the rest " 0 7" becomes the condition.
    EXPECT_EQ(crossed.LogicalLine->Condition, QStringLiteral(" 0 7"));

    struct Bad
    {
        const char* bytes;
        bool logical;
    };
    // Rejected: an empty file, a non-numeric position, position 5, a missing logical line, a
    // logical line without its tick digit, and an empty logical line.
    const Bad bad[] = {{"", true},        {"1 x\r\n0\r\n", true},   {"1 2 5\r\n0AND\r\n", true},
                       {"1 2\r\n", true}, {"1 2\r\nAND\r\n", true}, {"1 2\r\n\r\n", true}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.bytes);
        folder.Write(QStringLiteral("bad.Ffl"), b.bytes);
        EXPECT_THROW(LoadConditionListFile(folder.File(QStringLiteral("bad.Ffl")), b.logical, 4), Exception);
    }
}

TEST(DrawingsCondition, RangeListingAndSettings)
{
    // Two drawings share 1/2/2024: the range goes by place, not by date.
    const QStringList history = {"1/1/2024 1 2 3", "1/2/2024 4 5 6", "1/2/2024 7 8 9", "1/4/2024 0 0 0"};
    // Indexes are 0-based and inclusive, and dates are stripped from each line.
    EXPECT_EQ(ListDrawingRange(history, 2, 3), (QStringList{"7 8 9", "0 0 0"}));
    EXPECT_EQ(ListDrawingRange(history, 1, 2), (QStringList{"4 5 6", "7 8 9"}));
    EXPECT_EQ(ListDrawingRange(history, 2, 2), (QStringList{"7 8 9"}));
    // A From index after the To index gives an empty list.
    EXPECT_EQ(ListDrawingRange(history, 3, 1), QStringList());
    EXPECT_EQ(ListDrawingRange(history, -1, 3), QStringList()) << "no From drawing chosen";

    TempProgramFolder folder(false);
    IniFile ini(DrawingsSettingsFile(folder.Path(), true));
    EXPECT_TRUE(ini.Path().endsWith(QStringLiteral("/Hot-Cold Filter.ini")));
    // Nothing stored yet: of 25 drawings the range opens on the last 20 (indexes 5 to 24), and of
    // five ticks the first four are set.
    DrawingsEditorSettings s = ReadDrawingsSettings(ini, DrawingsSettingsSection(true), 25, 5, 1);
    EXPECT_EQ(s.FromIndex, 5);
    EXPECT_EQ(s.ToIndex, 24);
    EXPECT_EQ(s.Ticks, (std::vector<bool>{true, true, true, true, false}));
    s.FromIndex = 2;
    s.Ticks = {false, true, false, false, true};
    // Values written under a section come back unchanged from the same section.
    WriteDrawingsSettings(ini, QStringLiteral("HCF"), s);
    EXPECT_EQ(ReadDrawingsSettings(ini, QStringLiteral("HCF"), 25, 5, 1).Ticks, s.Ticks);
    EXPECT_EQ(ReadDrawingsSettings(ini, QStringLiteral("HCF"), 25, 5, 1).FromIndex, 2);
    IniFile fresh(DrawingsSettingsFile(folder.Path(), false));
    EXPECT_EQ(ReadDrawingsSettings(fresh, QStringLiteral("DHD"), 12, 3, 0).FromIndex, 0)
        << "a history shorter than 20 drawings starts at its first";
}

TEST(NumberPanel, ButtonsNumbersInputTextAndBoundedDraw)
{
    // Tags 1 to 10 show the numbers 0 to 9, while tag 11 shows 11.
    EXPECT_EQ(NumberButtonCaption(1), QStringLiteral("0"));
    EXPECT_EQ(NumberButtonCaption(10), QStringLiteral("9"));
    EXPECT_EQ(NumberButtonCaption(11), QStringLiteral("11"));
    // Every button tag survives the trip to its number and back.
    for (int tag = 1; tag <= kNumberButtons; ++tag)
        EXPECT_EQ(NumberButtonTag(NumberOfButton(tag)), tag);
    // 0 stands for "no button": number 10 has none, nor does 81.
    EXPECT_EQ(NumberButtonTag(10), 0);
    EXPECT_EQ(NumberButtonTag(81), 0);
    // Numbers above the limit are dropped; the others keep their given order and get two digits.
    EXPECT_EQ(NumberInputFieldText({7, 0, 12}, 9), QStringLiteral("07 00"));
    EXPECT_EQ(NumberInputFieldText({4, 7}, 9), QStringLiteral("04 07"));

    RandomSource gen;
    // Three picks from ten numbers are all distinct.
    const std::vector<int> three = PickRandomNumbers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, gen);
    EXPECT_EQ(std::set<int>(three.begin(), three.end()).size(), 3u);
    EXPECT_EQ(PickRandomNumbers({1, 2}, 5, gen).size(), 2u); // never more than there are
    EXPECT_TRUE(PickRandomNumbers({1, 2}, 0, gen).empty());
}

} // namespace

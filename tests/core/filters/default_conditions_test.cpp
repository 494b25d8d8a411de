#include "filters/editing/default_conditions.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {

QStringList History(std::initializer_list<const char*> numbers)
{
    QStringList lines;
    int day = 1;
    for (const char* n : numbers)
        lines << QStringLiteral("1/%1/2020 ").arg(day++) + QString::fromLatin1(n);
    return lines;
}

QStringList NumberedHistory(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("1/1/2020 %1 %2 %3").arg(i % 10).arg(i / 10 % 10).arg(i / 100);
    return lines;
}

} // namespace

TEST(DefaultConditions, RangesAndDigitListsOfAFourPositionWindow)
{
    const QStringList lines = History({"1 2 3 4", "0 5 9 2", "3 3 7 7", "9 8 1 0", "4 4 4 4"});
    // Chosen: the last drawing; three drawings: 3 3 7 7, 9 8 1 0, 4 4 4 4.
    const DefaultConditions d = ComputeDefaultConditions(lines, 4, 3, 4);
    EXPECT_EQ(d.IncludePos, QStringLiteral("1 2 3 4"));
    const std::map<int, const char*> expected = {
        {1, "0-4"},    {2, "0-4"},   {3, "0-2"},  {4, "2-4"},    {5, "0-4"},    {6, "16-20"},
        {7, "4-5"},    {8, "16-20"}, {9, "1-4"},  {10, "0"},     {11, "0"},     {12, "0-4"},
        {13, "0-4"},   {14, "0-4"},  {15, "4-9"}, {16, "0-9"},   {17, "0-7"},   {18, "0-1"},
        {19, "1-2"},   {20, "1-4"},  {21, "0"},   {41, "3 4 9"}, {42, "3 4 8"}, {43, "1 4 7"},
        {44, "0 4 7"}, {46, "0-1"},  {47, "0-1"}, {48, "0"},     {49, "0-2"},   {50, "0-4"},
        {51, "0"},     {52, "0"},    {53, "0-2"}, {54, "0-1"},   {55, "0-1"},   {56, "2-9"},
    };
    for (const auto& [tag, text] : expected) {
        ASSERT_TRUE(d.Conditions.count(tag)) << tag;
        EXPECT_EQ(d.Conditions.at(tag), QString::fromLatin1(text)) << tag;
    }
    // Advanced kinds and Different Number Count keep their conditions.
    for (int tag = 22; tag <= 39; ++tag)
        EXPECT_FALSE(d.Conditions.count(tag)) << tag;
    EXPECT_FALSE(d.Conditions.count(45));
}

TEST(DefaultConditions, TheWindowEndsAtTheChosenDrawingOrStartsTheHistory)
{
    const QStringList hundred = NumberedHistory(100);
    EXPECT_EQ(DefaultConditionWindow(hundred, 99, 20), DefaultConditionWindow(hundred.mid(80), 19, 20));
    EXPECT_EQ(DefaultConditionWindow(hundred, 99, 20).first(), QStringLiteral("0 8 0"));
    // The eleventh line chosen: the first twenty lines, nine of them after it.
    EXPECT_EQ(DefaultConditionWindow(hundred, 10, 20), DefaultConditionWindow(hundred, 19, 20));
    EXPECT_EQ(DefaultConditionWindow(hundred, -1, 3),
              QStringList({QStringLiteral("0 0 0"), QStringLiteral("1 0 0"), QStringLiteral("2 0 0")}));
    EXPECT_EQ(DefaultConditionWindow(hundred.mid(0, 5), 4, 50).size(), 5);
    // A line without a date is its own numbers text.
    EXPECT_EQ(DefaultConditionWindow({QStringLiteral("7")}, 0, 1), QStringList(QStringLiteral("7")));
    // A chosen drawing beyond the history leaves every condition as it is.
    EXPECT_TRUE(ComputeDefaultConditions(hundred.mid(0, 5), 60, 20, 4).Conditions.empty());
}

TEST(DefaultConditions, OneDrawingAndItsPredecessor)
{
    const QStringList lines = History({"1 3 5", "1 1 4", "1 1 5", "1 2 3"});
    // N = 1: every range kind is the chosen drawing's own measure.
    DefaultConditions d = ComputeDefaultConditions(lines, 1, 1, 3);
    EXPECT_EQ(d.Conditions.at(6), QStringLiteral("6"));
    EXPECT_EQ(d.Conditions.at(21), QStringLiteral("2"));
    EXPECT_EQ(d.Conditions.at(42), QStringLiteral("1"));
    EXPECT_EQ(d.Conditions.at(41), QString()); // no thousands place in a three-position game
    EXPECT_EQ(d.IncludePos, QStringLiteral("1 2 3"));
    EXPECT_EQ(ComputeDefaultConditions(lines, 3, 1, 3).Conditions.at(21), QStringLiteral("1"));
    // The first drawing has none before it: Same Last Drawn keeps its condition.
    d = ComputeDefaultConditions(lines, 0, 1, 3);
    EXPECT_FALSE(d.Conditions.count(21));
    EXPECT_EQ(d.Conditions.at(6), QStringLiteral("9"));
    // A window of one line while N is larger: no pair, no Same Last Drawn.
    EXPECT_FALSE(ComputeDefaultConditions(lines.mid(0, 1), 0, 20, 3).Conditions.count(21));
}

TEST(DefaultConditions, DigitListsAndThreePositionPlaces)
{
    const QStringList lines = History({"7 1 1", "2 1 1", "7 3 1", "0 3 2"});
    const DefaultConditions d = ComputeDefaultConditions(lines, 3, 4, 3);
    EXPECT_EQ(d.Conditions.at(42), QStringLiteral("0 2 7"));
    EXPECT_EQ(d.Conditions.at(43), QStringLiteral("1 3"));
    EXPECT_EQ(d.Conditions.at(44), QStringLiteral("1 2"));
    EXPECT_EQ(d.Conditions.at(41), QString());
    // Texts sort character by character, so 10 comes before 2.
    const DefaultConditions big = ComputeDefaultConditions(History({"10 1 1 1", "2 1 1 1"}), 1, 2, 4);
    EXPECT_EQ(big.Conditions.at(41), QStringLiteral("10 2"));
    // Any other position count leaves Thousand alone and finds no place for the others.
    const DefaultConditions five = ComputeDefaultConditions(History({"1 2 3 4 5"}), 0, 1, 5);
    EXPECT_FALSE(five.Conditions.count(41));
    EXPECT_EQ(five.Conditions.at(42), QString());
}

TEST(DefaultConditions, ShortAndUnreadableDrawings)
{
    // A drawing with one number has no neighbour distance and no tens place: it adds
    // nothing to those conditions, and what the others measured stands.
    const DefaultConditions d = ComputeDefaultConditions(History({"1 5 2", "4"}), 1, 2, 3);
    EXPECT_EQ(d.Conditions.at(17), QStringLiteral("4"));
    EXPECT_EQ(d.Conditions.at(43), QStringLiteral("5"));
    EXPECT_EQ(d.Conditions.at(14), QStringLiteral("1-4"));
    EXPECT_THROW(ComputeDefaultConditions(History({"1 2 3", "1 x 3"}), 1, 2, 3), EConvertError);
}

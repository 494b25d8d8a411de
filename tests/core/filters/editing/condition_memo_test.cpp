/*
 * Tests the text forms in which the condition editors store their entries, and the readers that
 * parse them back. The writer helpers build one entry as a head followed by bracketed groups.
 * ConditionMemoText joins entries with bars and adds a $, a 1 or 0 flag and the logical condition,
 * while HistoryDrawingsText and HotColdText write their own layouts. The reader tests round-trip
 * every list form, accept a bare $ form, refuse texts with no flag digit, read hot-cold boxes
 * back, and split an entry into its head and groups.
 */
#include "filters/editing/condition_memo.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {

// ItemPositionsText writes each position followed by one space, so kP123 becomes "1 2 3 ".
const QStringList kP123{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
const QStringList kP12{QStringLiteral("1"), QStringLiteral("2")};

// A written text, the exact string it must equal, and a label printed on mismatch.
struct WrittenForm
{
    const char* what;
    QString written;
    QString expected;
};

TEST(ConditionMemoWriter, BuildsEveryFormExactly)
{
    const QString p123 = ItemPositionsText(kP123);
    // Groups passed in as text are copied as given: the locked item's "1 2 3" keeps no trailing
    // space, and a logical condition such as "1-2 4 " is stored untrimmed. Only a set item's
    // numbers are trimmed.
    const WrittenForm forms[] = {
        {"composite item", CompositeItemText("Odd", p123, "1-2"), "Odd[1 2 3 ][1-2]"},
        {"composite item, no positions", CompositeItemText("Even", ItemPositionsText({}), "0-1"),
         "Even[][0-1]"},
        {"range item", RangeItemText("0", "4", ItemPositionsText(kP12), "1"), "0-4[1 2 ][1]"},
        {"set item, numbers trimmed", SetItemText(" 0 3 6 9 ", p123, "1 2"), "0 3 6 9[1 2 3 ][1 2]"},
        {"must-contain item keeps an empty second group", MustContainItemText("1 2 ", p123), "1 2[1 2 3 ][]"},
        {"locked item", LockedItemText("05", "1 2 3", "1 2 3 4 ", "1-3"), "05[1 2 3][1 2 3 4 ][1-3]"},
        {"list with the box ticked", ConditionMemoText({"Odd[1 2 3 ][1-2]", "Low[1 2 ][0]"}, true, "OR"),
         "Odd[1 2 3 ][1-2]|Low[1 2 ][0]|$1OR"},
        {"logical condition kept untrimmed", ConditionMemoText({"Odd[1 ][1]"}, true, "1-2 4 "),
         "Odd[1 ][1]|$11-2 4 "},
        {"empty list is the $ part alone", ConditionMemoText({}, false, "AND"), "$0AND"},
        {"drawings and positions", HistoryDrawingsText({"3 0 7 1", "5 5 2 9"}, {"1", "2", "3", "4"}),
         "3 0 7 1|5 5 2 9|1 2 3 4"},
        {"no drawings: positions alone", HistoryDrawingsText({}, kP123), "1 2 3"},
        {"drawings without positions end with the bar", HistoryDrawingsText({"3 0 7"}, {}), "3 0 7|"},
        {"hot-cold", HotColdText("03 01 07", "1-2", " 09 08 06", "0", kP123),
         "03 01 07[1 2 3][1-2]|09 08 06[1 2 3][0]|$0"},
    };
    for (const WrittenForm& f : forms)
        EXPECT_EQ(f.written, f.expected) << f.what;
    // IncludePosText joins positions with single spaces and no trailing space, unlike
    // ItemPositionsText; an empty list gives an empty string.
    EXPECT_EQ(IncludePosText(kP123), QStringLiteral("1 2 3"));
    EXPECT_EQ(IncludePosText({}), QString());
    // true writes "1" and false writes "0", the same digits that follow the $ in a list.
    EXPECT_EQ(BoolToDigitText(true) + BoolToDigitText(false), QStringLiteral("10"));
}

// One list as the editor would write it: its entries, the tick state and the logical text.
struct ListCase
{
    const char* what;
    QStringList entries;
    bool checked;
    QString logical;
};

TEST(ConditionMemoReader, EveryListFormComesBackAsWritten)
{
    const QString p123 = ItemPositionsText(kP123);
    // Cases include an empty list, an empty logical text, empty groups and a number-list
    // condition; each must read back unchanged.
    const ListCase cases[] = {
        {"composite kinds",
         {CompositeItemText("Odd", p123, "1-2"), CompositeItemText("Low", "1 2 ", "0")},
         true,
         "OR"},
        {"empty list", {}, false, "AND"},
        {"empty list, ticked, number list", {}, true, "1-2 4"},
        {"range", {RangeItemText("0", "4", p123, "1-2")}, false, "AND"},
        {"groups, empty logical text", {SetItemText("1 5 9", p123, "0 1")}, true, ""},
        {"must contain", {MustContainItemText("1 2", p123), MustContainItemText("7", "1 ")}, true, "OR"},
        {"locked",
         {LockedItemText("05", "1 2 3", "1 2 3 4 ", "1-3"), LockedItemText("9", "0", "1 2 ", "0")},
         true,
         "2"},
        {"divided and multiple", {SetItemText("0 3 6 9", p123, "1"), SetItemText("7", "", "")}, false, "OR"},
        {"item without positions", {CompositeItemText("Even", "", "0-1")}, false, "AND"},
    };
    // Writing and then reading must return the same entries, tick state and logical text.
    for (const ListCase& c : cases) {
        const ConditionListContent back =
            ReadConditionMemo(ConditionMemoText(c.entries, c.checked, c.logical));
        EXPECT_TRUE(back.Loaded) << c.what;
        EXPECT_EQ(back.Entries, c.entries) << c.what;
        EXPECT_EQ(back.LogicalChecked, c.checked) << c.what;
        EXPECT_EQ(back.LogicalCondition, c.logical) << c.what;
    }
}

TEST(ConditionMemoReader, ReadsStoredTextsAsTheEditorsShowThem)
{
    // An empty text reads as not loaded rather than as an empty list.
    EXPECT_FALSE(ReadConditionMemo(QString()).Loaded);

    // A list stored without the end-of-items bar by earlier versions.
    const ConditionListContent bare = ReadConditionMemo(QStringLiteral("$0AND"));
    EXPECT_TRUE(bare.Entries.isEmpty());
    EXPECT_FALSE(bare.LogicalChecked);
    EXPECT_EQ(bare.LogicalCondition, QStringLiteral("AND"));

    // A bar typed inside an entry splits it into two.
    EXPECT_EQ(ReadConditionMemo(QStringLiteral("Odd[1|2][1]|$1AND")).Entries,
              (QStringList{QStringLiteral("Odd[1"), QStringLiteral("2][1]")}));

    // The "&&" and "##" shorthands display as AND and OR; any other text, such as a number list,
    // is shown as stored.
    EXPECT_EQ(DisplayedLogicalCondition(QStringLiteral("&&")), QStringLiteral("AND"));
    EXPECT_EQ(DisplayedLogicalCondition(QStringLiteral("##")), QStringLiteral("OR"));
    EXPECT_EQ(DisplayedLogicalCondition(QStringLiteral("1-2")), QStringLiteral("1-2"));
}

TEST(ConditionMemoReader, AStoredTextWithoutFlagDigitIsRefused)
{
    // Each text either has no $ or has no digit right after it, and each one throws EConvertError.
    for (const char* text : {"Odd[1 ][1]|$xAND", "Odd[1 ][1]|", "Odd[1 ][1]|$", "Odd"})
        EXPECT_THROW(ReadConditionMemo(QString::fromLatin1(text)), EConvertError) << text;
}

TEST(ConditionMemoReader, HotColdBoxesComeBackFromBothForms)
{
    // The written form is the hot item, a bar, the cold item, a bar, then "$0".
    const HotColdContent written =
        ReadHotColdMemo(HotColdText(QStringLiteral("03 01 07"), QStringLiteral("1-2"),
                                    QStringLiteral("09 08"), QStringLiteral("0"), kP123));
    EXPECT_TRUE(written.Loaded);
    EXPECT_EQ(written.HotNumbers, QStringLiteral("03 01 07"));
    EXPECT_EQ(written.HotCondition, QStringLiteral("1-2"));
    EXPECT_EQ(written.ColdNumbers, QStringLiteral("09 08"));
    EXPECT_EQ(written.ColdCondition, QStringLiteral("0"));

    // Position groups ending in a space still read back; each box takes an item's head and its
    // last group.
    const HotColdContent spaced = ReadHotColdMemo(QStringLiteral("01 05[1 2 3 ][1-2]|03 08[1 2 3 ][0]|"));
    EXPECT_EQ(spaced.HotNumbers + u'/' + spaced.HotCondition, QStringLiteral("01 05/1-2"));
    EXPECT_EQ(spaced.ColdNumbers + u'/' + spaced.ColdCondition, QStringLiteral("03 08/0"));

    // Only the hot item stored: the cold boxes come back empty.
    const HotColdContent half = ReadHotColdMemo(QStringLiteral("01[1 ][2]|03[1 ][0]"));
    EXPECT_EQ(half.HotCondition, QStringLiteral("2"));
    EXPECT_TRUE(half.ColdNumbers.isEmpty());

    EXPECT_FALSE(ReadHotColdMemo(QString()).Loaded);
    // A single item with no bar does not load at all.
    EXPECT_FALSE(ReadHotColdMemo(QStringLiteral("01[1][2]")).Loaded);
}

TEST(ConditionMemoReader, SplitsAnEntryIntoHeadAndGroups)
{
    // The head is the text before the first bracket, and each bracketed group becomes one string
    // with its spaces kept. An empty group stays an empty string, and an entry with no bracket has
    // no groups.
    const ConditionEntryParts locked = SplitConditionEntry(QStringLiteral("05[1 2 3][1 2 3 4 ][1-3]"));
    EXPECT_EQ(locked.Head, QStringLiteral("05"));
    EXPECT_EQ(locked.Groups, (QStringList{"1 2 3", "1 2 3 4 ", "1-3"}));
    const ConditionEntryParts contain = SplitConditionEntry(QStringLiteral("1 2[1 2 3 ][]"));
    EXPECT_EQ(contain.Groups, (QStringList{"1 2 3 ", ""}));
    EXPECT_TRUE(SplitConditionEntry(QStringLiteral("Odd")).Groups.isEmpty());
}

} // namespace

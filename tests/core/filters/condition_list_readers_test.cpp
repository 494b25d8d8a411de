/*
 * Table-driven checks of the condition-list readers: ReadWith sends a text to one of the parse
 * functions and gathers every output list into a Read, so one defaulted comparison checks both
 * what a reader filled and that it left the other lists empty. Failing texts must raise
 * EConvertError or EConditionListError. A second test builds items with the editor text functions
 * and reads them back. A third feeds 3000 random texts to the readers to show that each one
 * returns or raises one of those two errors.
 */
#include "filters/editing/condition_memo.h"
#include "filters/measures/composite_lists.h"
#include "filters/measures/condition_list_reading.h"
#include "filters/measures/history_lists.h"
#include "filters/measures/locked_lists.h"
#include "filters/measures/must_contain_lists.h"
#include "filters/measures/set_lists.h"
#include "filters/run/filter_record.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using Lists = std::vector<std::vector<int>>;

// Selects the parse function. The two composite entries share ParseCompositeMemo and differ only
// in the kind number it receives, 22 or 24, which decides the sub-measure names it accepts.
enum class Reader
{
    Composite22,
    Composite24,
    Sets,
    MustContain,
    Locked,
    History,
};

// What a reader filled; lists a reader does not fill stay empty.
struct Read
{
    std::vector<int> keys = {};
    Lists sets = {};
    Lists positions = {};
    Lists allowed = {};
    std::vector<int> combination = {};
    std::vector<int> recordPositions = {};
    bool operator==(const Read&) const = default;
};

// Starts from an empty Read on each call, so any list the chosen reader does not touch compares as
// empty against the table's designated initializers.
Read ReadWith(Reader reader, const QString& text)
{
    Read r;
    switch (reader) {
    case Reader::Composite22:
    case Reader::Composite24:
        ParseCompositeMemo(reader == Reader::Composite22 ? 22 : 24, text, r.keys, r.positions, r.allowed,
                           r.combination);
        break;
    case Reader::Sets:
        ParseSetItemsMemo(text, r.sets, r.positions, r.allowed, r.combination);
        break;
    case Reader::MustContain:
        ParseMustContainMemo(text, r.sets, r.positions, r.combination);
        break;
    case Reader::Locked:
        ParseLockedNumbersMemo(text, r.keys, r.sets, r.positions, r.allowed, r.combination);
        break;
    case Reader::History:
        // History texts fill only the drawings (sets) and the record's positions, never keys,
        // allowed counts or a combination.
        ParseHistoryDrawingsMemo(text, r.sets, r.recordPositions);
        break;
    }
    return r;
}

// Short names for the combination codes, so table rows read as {All} or {Any}; other codes, such
// as 0 or 2 3, appear in the table as the bare numbers the text carried.
constexpr int All = AllMustPass;
constexpr int Any = AnyMayPass;

// When fails is set, only the exception is checked, and expected stays default and unused.
struct ReaderCase
{
    Reader reader;
    const char* text;
    bool fails;
    Read expected;
};

// Worked rows: composite keys are the 1-based place of the name in its kind's list, so Prime is 5
// and, for kind 24, Successive 5 is 8. An allowed range 1-2 becomes {1, 2}. Flag $0 reads as All
// whatever follows, $1null as no combination, and $12 3 as {2, 3}. In the history rows the last
// |-segment holds the positions and the earlier segments are drawings.
const ReaderCase kCases[] = {
    // Composite lists.
    {Reader::Composite22, "", false, {}},
    {Reader::Composite22, "|$1AND", false, {.combination = {All}}},
    {Reader::Composite22, "|$1OR", false, {.combination = {Any}}},
    {Reader::Composite22,
     "Odd[1 2 3 ][1-2]|High[1 2 3 ][0]|$0OR",
     false,
     {.keys = {1, 3}, .positions = {{1, 2, 3}, {1, 2, 3}}, .allowed = {{1, 2}, {0}}, .combination = {All}}},
    {Reader::Composite22,
     "|Odd[1 2 3 ][1-2]|High[1 2 3 ][0]|$12 3",
     false,
     {.keys = {1, 3}, .positions = {{1, 2, 3}, {1, 2, 3}}, .allowed = {{1, 2}, {0}}, .combination = {2, 3}}},
    {Reader::Composite24,
     "Successive 5[1 2][1]|$1AND",
     false,
     {.keys = {8}, .positions = {{1, 2}}, .allowed = {{1}}, .combination = {All}}},
    {Reader::Composite22,
     "Prime[][ ]|$1",
     false,
     {.keys = {5}, .positions = {{}}, .allowed = {{}}, .combination = {All}}},
    {Reader::Composite22,
     "Even[ 1 2 ][ 1 ]|$1null",
     false,
     {.keys = {2}, .positions = {{1, 2}}, .allowed = {{1}}, .combination = {}}},
    {Reader::Composite22, "Odd[1][1]|$1and", true, {}},
    {Reader::Composite22, "Odd[1][1]|$1AND ", true, {}},
    {Reader::Composite22, "$1AND", true, {}},      // no "|": the flag is the "A"
    {Reader::Composite22, "Odd[1][1]|", true, {}}, // no flag at all
    {Reader::Composite22, "Odd[1 2][x]|$1AND", true, {}},
    {Reader::Composite22, "odd[1][1]|$1AND", true, {}},        // names are case-sensitive
    {Reader::Composite22, "Number Sum[1][1]|$1AND", true, {}}, // another kind's name
    {Reader::Composite22, "Odd [1][1]|$1AND", true, {}},
    {Reader::Composite22, "Odd|Even|$1AND", true, {}},
    // Number-set lists.
    {Reader::Sets,
     "0 3 6 9[1 2 3 ][1 2]|1-4[1 2][0]|$1OR",
     false,
     {.sets = {{0, 3, 6, 9}, {1, 2, 3, 4}},
      .positions = {{1, 2, 3}, {1, 2}},
      .allowed = {{1, 2}, {0}},
      .combination = {Any}}},
    {Reader::Sets,
     "[1 2 3][0]|$1AND",
     false,
     {.sets = {{}}, .positions = {{1, 2, 3}}, .allowed = {{0}}, .combination = {All}}},
    {Reader::Sets,
     "3[1 2 3 ][ 1 ]|$0OR",
     false,
     {.sets = {{3}}, .positions = {{1, 2, 3}}, .allowed = {{1}}, .combination = {All}}},
    {Reader::Sets, "|$10", false, {.combination = {0}}},
    {Reader::Sets, "3 [1 2 3][1]|$1AND", true, {}}, // the set text is read as it stands
    {Reader::Sets, "1 2|$1AND", true, {}},          // an item without brackets
    {Reader::Sets, "x|y|z", true, {}},
    {Reader::Sets, "|$", true, {}},
    // Must-contain lists.
    {Reader::MustContain,
     "1 2[1 2 3 ][]|7[1 ][]|$1OR",
     false,
     {.sets = {{1, 2}, {7}}, .positions = {{1, 2, 3}, {1}}, .combination = {Any}}},
    // Without its second bracket an item swallows the next one's set and positions.
    {Reader::MustContain,
     "1 2[1 2 ]|7[1 ][]|$1AND",
     false,
     {.sets = {{1, 2}, {}}, .positions = {{1, 2}, {}}, .combination = {All}}},
    {Reader::MustContain, "|$1AND", false, {.combination = {All}}},
    {Reader::MustContain, "1 2 [1 2 ][]|$1AND", true, {}},
    {Reader::MustContain, "$1AND", true, {}},
    {Reader::MustContain, "1|2|$1AND", true, {}},
    // Locked-number lists.
    {Reader::Locked,
     "5[1 2 3][1 2 3 4 ][1-3]|9[0][1 2 ][0]|$1AND",
     false,
     {.keys = {5, 9},
      .sets = {{1, 2, 3}, {0}},
      .positions = {{1, 2, 3, 4}, {1, 2}},
      .allowed = {{1, 2, 3}, {0}},
      .combination = {All}}},
    {Reader::Locked, "|$1OR", false, {.combination = {Any}}},
    {Reader::Locked, "k5[1][1][1]|$1AND", true, {}},
    {Reader::Locked, "[1][1][1]|$1AND", true, {}},
    {Reader::Locked, "5|$1AND", true, {}},
    // History-drawing lists.
    {Reader::History,
     "3 0 7 1|5 5 2 9|1 2 3 4",
     false,
     {.sets = {{3, 0, 7, 1}, {5, 5, 2, 9}}, .recordPositions = {1, 2, 3, 4}}},
    {Reader::History, "", false, {}},
    {Reader::History, "1 2 3", false, {.recordPositions = {1, 2, 3}}},
    {Reader::History, " 1 2 3 |null", false, {.sets = {{1, 2, 3}}}},
    {Reader::History, "1 2||1 2", false, {.sets = {{1, 2}, {}}, .recordPositions = {1, 2}}},
    {Reader::History, "01.02.2026 1 2 3|1 2 3", true, {}},
};

} // namespace

// Runs every row under SCOPED_TRACE so a failure names its text; a row that should fail but reads
// without throwing is reported through ADD_FAILURE.
TEST(ConditionListReaders, ReadTheTextsAsTheTableSays)
{
    for (const ReaderCase& c : kCases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        if (c.fails) {
            // Whatever the fault, the reader ends and raises one of the two errors the
            // start of a run turns into the filter's format error.
            try {
                ReadWith(c.reader, text);
                ADD_FAILURE() << "read without error";
            } catch (const EConvertError&) {
            } catch (const EConditionListError&) {
            }
        } else {
            // Whole-struct equality also catches a reader writing into a list it should leave
            // empty.
            EXPECT_EQ(ReadWith(c.reader, text), c.expected);
        }
    }
}

TEST(ConditionListReaders, ReadBackWhatTheEditorsWrite)
{
    // Editor text for positions 1, 2 and 3, shared by every item below, so each item should read
    // back with p123.
    const QString positions = ItemPositionsText({"1", "2", "3"});
    const std::vector<int> p123 = {1, 2, 3};

    // Every sub-measure name of every composite kind comes back as its id.
    const std::pair<int, QStringList> names[] = {
        {22, {"Odd", "Even", "High", "Low", "Prime"}},
        {23,
         {"Number Sum", "High Numbers Sum", "Low Numbers Sum", "Odd Numbers Sum", "Even Numbers Sum",
          "Prime Sum", "The Unit Number Sum"}},
        {24,
         {"Successive", "Successive Groups", "Odd Successive", "Even Successive", "Successive 2",
          "Successive 3", "Successive 4", "Successive 5"}},
    };
    // Writes each name with allowed count i and expects id i + 1 back: for kind 22, Odd at index 0
    // is id 1, and Prime at index 4 is id 5 with allowed {4}.
    for (const auto& [kind, list] : names) {
        QStringList entries;
        std::vector<int> ids;
        for (qsizetype i = 0; i < list.size(); ++i) {
            entries << CompositeItemText(list[i], positions, QString::number(i));
            ids.push_back(static_cast<int>(i) + 1);
        }
        Read r;
        // Ticked and written with OR, the memo is expected to read back as the Any combination.
        ParseCompositeMemo(kind, ConditionMemoText(entries, true, "OR"), r.keys, r.positions, r.allowed,
                           r.combination);
        EXPECT_EQ(r.keys, ids) << kind;
        EXPECT_EQ(r.positions, Lists(ids.size(), p123));
        // Checks only the last item's allowed list, which holds the list size minus one, e.g. {7}
        // for the eight Successive names.
        EXPECT_EQ(r.allowed.back(), std::vector<int>{static_cast<int>(list.size()) - 1});
        EXPECT_EQ(r.combination, std::vector<int>{Any});
    }

    // The range item 1 to 4 reads back expanded as {1, 2, 3, 4}, the padded set text trims to {0,
    // 3, 6, 9}, and the combination text 1 2 comes back as the codes {1, 2}.
    Read sets;
    ParseSetItemsMemo(ConditionMemoText({RangeItemText("1", "4", positions, "0"),
                                         SetItemText(" 0 3 6 9 ", positions, "1-2")},
                                        true, "1 2"),
                      sets.sets, sets.positions, sets.allowed, sets.combination);
    EXPECT_EQ(sets, (Read{.sets = {{1, 2, 3, 4}, {0, 3, 6, 9}},
                          .positions = {p123, p123},
                          .allowed = {{0}, {1, 2}},
                          .combination = {1, 2}}));

    // The hot-cold text reads as two set items, the hot numbers with allowed {1} and the cold ones
    // with {0}, joined by All.
    Read hotCold;
    ParseSetItemsMemo(HotColdText("1 2", "1", "8 9", "0", {"1", "2", "3"}), hotCold.sets, hotCold.positions,
                      hotCold.allowed, hotCold.combination);
    EXPECT_EQ(hotCold, (Read{.sets = {{1, 2}, {8, 9}},
                             .positions = {p123, p123},
                             .allowed = {{1}, {0}},
                             .combination = {All}}));

    // Unticked, the OR written here is expected to read back as All, matching the $0OR rows of the
    // table.
    Read must;
    ParseMustContainMemo(
        ConditionMemoText({MustContainItemText(" 1 2 ", positions), MustContainItemText("7", "1 ")}, false,
                          "OR"),
        must.sets, must.positions, must.combination);
    EXPECT_EQ(must, (Read{.sets = {{1, 2}, {7}}, .positions = {p123, {1}}, .combination = {All}}));

    Read locked;
    ParseLockedNumbersMemo(ConditionMemoText({LockedItemText("5", "1 2 3", positions, "1-3")}, true, "AND"),
                           locked.keys, locked.sets, locked.positions, locked.allowed, locked.combination);
    EXPECT_EQ(locked, (Read{.keys = {5},
                            .sets = {{1, 2, 3}},
                            .positions = {p123},
                            .allowed = {{1, 2, 3}},
                            .combination = {All}}));

    // An empty list, ticked or not, is refused: it would otherwise pass every ticket.
    for (const auto& [checked, condition] : {std::pair{false, "AND"}, {true, "OR"}, {true, "AND"}}) {
        Read empty;
        EXPECT_THROW(ParseSetItemsMemo(ConditionMemoText({}, checked, condition), empty.sets, empty.positions,
                                       empty.allowed, empty.combination),
                     EConvertError)
            << condition;
    }

    // Drawings come back in order, and the position texts 1, 2, 4 become the record's positions.
    Read history;
    ParseHistoryDrawingsMemo(HistoryDrawingsText({"3 0 7 1", "5 5 2 9"}, {"1", "2", "4"}), history.sets,
                             history.recordPositions);
    EXPECT_EQ(history, (Read{.sets = {{3, 0, 7, 1}, {5, 5, 2, 9}}, .recordPositions = {1, 2, 4}}));
    // With no positions given, the drawing is still read and recordPositions stays empty.
    Read noPositions;
    ParseHistoryDrawingsMemo(HistoryDrawingsText({"1 2 3"}, {}), noPositions.sets,
                             noPositions.recordPositions);
    EXPECT_EQ(noPositions, (Read{.sets = {{1, 2, 3}}}));
}

// Any text, however mangled, ends the reader: it reads or it raises one of the two errors.
TEST(ConditionListReaders, EndOnEveryText)
{
    // A fixed seed, so every run tries the same 3000 texts.
    std::mt19937 random(17);
    // Characters are drawn from this string, which holds the memo separators, brackets, a space,
    // the characters 1, - and 9, and the letters A, O and R, so many texts come close to valid
    // ones.
    const QString alphabet = QStringLiteral("|$[] 1-9AOR");
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = std::uniform_int_distribution<int>(0, 24)(random);
        for (int i = 0; i < length; ++i)
            text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random)];
        // Composite24 is left out, so only kind 22 of the composite reader is exercised here.
        for (Reader reader :
             {Reader::Composite22, Reader::Sets, Reader::MustContain, Reader::Locked, Reader::History}) {
            // Any other exception type escapes these handlers and fails the test.
            try {
                ReadWith(reader, text);
            } catch (const EConvertError&) {
            } catch (const EConditionListError&) {
            }
        }
    }
}

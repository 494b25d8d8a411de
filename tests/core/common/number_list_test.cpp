/*
 * Tests the grammar of ParseNumberList: integers and ascending ranges separated by single spaces,
 * "null" as an empty list, hex numbers marked with $ or x, refusal through EConvertError naming
 * the offending item, and the kMaxListItems limit on both expanded and read items.
 */
#include "common/number_list.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    const char* text;
    std::vector<int> expected;
    // An empty string means the message names an empty fragment, as when two spaces leave an empty
    // item between them.
    const char* error; // fragment named by the conversion error, or null
};

class ParseNumberListTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseNumberListTest, ReadsOrRefuses)
{
    const ParseCase& c = GetParam();
    if (!c.error) {
        EXPECT_EQ(ParseNumberList(QString::fromUtf8(c.text)), c.expected);
        return;
    }
    try {
        ParseNumberList(QString::fromUtf8(c.text));
        FAIL() << "no error for '" << c.text << "'";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(c.error)));
    }
}

// A descending range such as 7-5 gives nothing rather than an error, duplicates are kept in order,
// only lowercase "null" means empty, and 2147483648 is refused because it exceeds int.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseNumberListTest,
    ::testing::Values(ParseCase{"", {}, nullptr}, ParseCase{"null", {}, nullptr},
                      ParseCase{"NULL", {}, "NULL"}, ParseCase{"5", {5}, nullptr},
                      ParseCase{"1 3 5", {1, 3, 5}, nullptr}, ParseCase{"0-3 7", {0, 1, 2, 3, 7}, nullptr},
                      ParseCase{"7-5", {}, nullptr}, ParseCase{"2-4 3 3", {2, 3, 4, 3, 3}, nullptr},
                      ParseCase{"+4", {4}, nullptr}, ParseCase{"$A x10", {10, 16}, nullptr},
                      ParseCase{"1  2", {}, ""}, ParseCase{" 1", {}, ""}, ParseCase{"1 ", {}, ""},
                      ParseCase{"-3", {}, ""}, ParseCase{"3-", {}, ""}, ParseCase{"1-2-3", {}, "2-3"},
                      ParseCase{"x-3", {}, "x"}, ParseCase{"1,2", {}, "1,2"}, ParseCase{"1\t2", {}, "1\t2"},
                      ParseCase{"2147483648", {}, "2147483648"},
                      // A range wider than the item limit would exhaust memory: refused.
                      ParseCase{"0-1000000", {}, "0-1000000"}, ParseCase{"1-600000 1-600000", {}, "1-600000"},
                      ParseCase{"1 0-2147483647", {}, "0-2147483647"}));

TEST(ParseNumberList, ExpandsARangeUpToTheLimit)
{
    // The 1,000,000 items of 1-1000000 are accepted while 0-1000000, one item more, is refused.
    const auto v = ParseNumberList(QStringLiteral("1-1000000"));
    ASSERT_EQ(v.size(), 1000000u);
    EXPECT_EQ(v.back(), 1000000);
    // A range ending at the largest integer stops there instead of wrapping around.
    EXPECT_EQ(ParseNumberList(QStringLiteral("2147483646-2147483647")),
              (std::vector<int>{2147483646, 2147483647}));
}

TEST(ParseNumberList, ReadsNoMoreThanTheItemLimit)
{
    QString text;
    // Builds kMaxListItems + 3 valid items and then an invalid one; the result is cut at
    // kMaxListItems and no error is raised, so items past the limit are never parsed.
    for (int i = 0; i < kMaxListItems + 3; ++i)
        text += QStringLiteral("1 ");
    text += QStringLiteral("x"); // beyond the limit: never read, so no error
    EXPECT_EQ(ParseNumberList(text).size(), static_cast<std::size_t>(kMaxListItems));
}

} // namespace

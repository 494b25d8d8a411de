/*
 * Checks how BuildTicketPrintLines lays ticket texts out as printable lines. Items are numbered
 * from 1 and packed a set number to a line, with one empty line ahead of the tickets. When groups
 * are on, an empty line follows every group of ticket lines, and an optional title and date block
 * can sit above. TicketPrintItem formats the single item the lines are built from.
 */
#include "printing/ticket_print_layout.h"

#include <gtest/gtest.h>

namespace {

QStringList Tickets(int n)
{
    const QStringList seven = {"1 2 3 ", "4 5 6 ", "7 8 9 ", "0 1 2 ", "3 4 5 ", "6 7 8 ", "9 0 1 "};
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << seven[i % seven.size()];
    return out;
}

TicketPrintSettings Settings(int columns, bool lines, int group)
{
    TicketPrintSettings s;
    s.Columns = columns;
    s.Lines = lines;
    s.GroupSize = group;
    return s;
}

TEST(TicketPrintLayout, GroupsItemsIntoColumnsAndLineGroups)
{
    EXPECT_EQ(BuildTicketPrintLines(Tickets(7), Settings(3, true, 2), QString()),
              (QStringList{"", "    1. 1 2 3       2. 4 5 6       3. 7 8 9   ",
                           "    4. 0 1 2       5. 3 4 5       6. 6 7 8   ", "", "    7. 9 0 1   "}));
    // Exactly C tickets make one line; C + 1 a second line with one item.
    EXPECT_EQ(BuildTicketPrintLines(Tickets(3), Settings(3, false, 5), QString()).size(), 2);
    EXPECT_EQ(BuildTicketPrintLines(Tickets(4), Settings(3, false, 5), QString()).last(), "    4. 0 1 2   ");
    // Without line groups no empty line follows the first, whatever the group size.
    EXPECT_EQ(BuildTicketPrintLines(Tickets(7), Settings(1, false, 1), QString()).count(QString()), 1);
    // Groups of one: an empty line after every ticket line, the last included.
    EXPECT_EQ(BuildTicketPrintLines(Tickets(3), Settings(2, true, 1), QString()),
              (QStringList{"", "    1. 1 2 3       2. 4 5 6   ", "", "    3. 7 8 9   ", ""}));
}

TEST(TicketPrintLayout, TitleAndDateLinesComeFirst)
{
    TicketPrintSettings s = Settings(1, false, 5);
    s.PrintTitle = true;
    s.PrintDate = true;
    EXPECT_EQ(
        BuildTicketPrintLines({}, s, QStringLiteral("12/12/26 10:00:00")),
        (QStringList{"", "           ", "", QString(24, ' ') + "Print datetime\uFF1A12/12/26 10:00:00", ""}));
    s.Title = QStringLiteral("My tickets");
    s.PrintDate = false;
    // Dropping the date removes only its line, and the empty lines around it stay, so the ticket
    // still comes fifth.
    EXPECT_EQ(BuildTicketPrintLines({"5 6 7"}, s, QString()),
              (QStringList{"", "           My tickets", "", "", "    1. 5 6 7   "}));
}

TEST(TicketPrintLayout, ItemNumbersAreRightAlignedInFiveCharacters)
{
    // The leading space of the text is not kept, and the item always ends in three spaces.
    EXPECT_EQ(TicketPrintItem(7, " 1 2 3 "), "    7. 1 2 3   ");
    EXPECT_EQ(TicketPrintItem(99999, "1 2 3 "), "99999. 1 2 3   ");
    // Past five digits the number widens the item rather than being cut.
    EXPECT_EQ(TicketPrintItem(100000, "1 2 3 "), "100000. 1 2 3   ");
}

} // namespace

/*
 * Checks the selected numbers file in both directions. SaveSelectedNumbersFile writes four CRLF
 * lines with each number followed by a blank, and it fully replaces any older content.
 * ReadSelectedNumbersFile parses each line into a list of ints, expands ranges, keeps repeats, and
 * empties every list from the first unreadable line on.
 */
#include "platform/errors.h"
#include "support/core_fixture.h"
#include "tickets/selected_numbers_file.h"

#include <gtest/gtest.h>

namespace {

using Lists = std::array<std::vector<int>, 4>;

TEST(SelectedNumbersFileTest, WritesFourLinesEachEntryFollowedByABlank)
{
    const TempProgramFolder folder(false);
    const QString path = folder.File(QStringLiteral("a.Num"));
    // The old content is longer than each new one, so the exact byte checks below also prove the
    // file is cut short rather than overwritten in place.
    folder.Write(QStringLiteral("a.Num"), "old content that is longer\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    SaveSelectedNumbersFile(path, {QStringList{"0", "4", "7", "9"}, {}, {}, {}});
    EXPECT_EQ(folder.Read(QStringLiteral("a.Num")), QByteArray("0 4 7 9 \r\n\r\n\r\n\r\n"));
    SaveSelectedNumbersFile(path, {QStringList{}, {"12", "5", "5"}, {}, {"3"}});
    EXPECT_EQ(folder.Read(QStringLiteral("a.Num")), QByteArray("\r\n12 5 5 \r\n\r\n3 \r\n"));
    // Saving no lists and reading the file back gives four empty lists, so the empty case survives
    // a save and a read.
    SaveSelectedNumbersFile(path, {});
    EXPECT_EQ(ReadSelectedNumbersFile(path), Lists{});
}

TEST(SelectedNumbersFileTest, ReadsNumberListsAndEmptiesFromABadLineOn)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        Lists expected;
    } cases[] = {
        {"written", "0 4 7 9 \r\n1 \r\n\r\n2 3 \r\n", {{{0, 4, 7, 9}, {1}, {}, {2, 3}}}},
        {"two lines", "1 2\r\n3", {{{1, 2}, {3}, {}, {}}}},
        {"word on line 2", "1 2\nabc\n3\n4\n", {{{1, 2}, {}, {}, {}}}},
        {"ranges and repeats", "0-3\r\n5 5\r\nnull\r\n  7  \r\n8\r\n", {{{0, 1, 2, 3}, {5, 5}, {}, {7}}}},
        {"bare CR ends", "1\r2\r3\r4", {{{1}, {2}, {3}, {4}}}},
        {"empty file", "", {}},
    };
    const TempProgramFolder folder(false);
    for (const auto& c : cases) {
        folder.Write(QStringLiteral("s.Num"), c.bytes);
        EXPECT_EQ(ReadSelectedNumbersFile(folder.File(QStringLiteral("s.Num"))), c.expected) << c.name;
    }
    // A missing file throws rather than reading as four empty lists.
    EXPECT_THROW(ReadSelectedNumbersFile(folder.File(QStringLiteral("missing.Num"))), EFileError);
}

} // namespace

/*
 * Checks how a video-list line splits into a caption and an address at its first bar. Reading a
 * list file yields a caption and an address for each line, whether lines end in CR LF, LF or a
 * lone CR. A missing file yields an empty list.
 */
#include "app/video_list.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char* line;
    const char* caption;
    const char* address;
};

TEST(VideoList, SplitsEachLineAtItsFirstBar)
{
    // With no bar, the whole line is the address; any later bars stay in the address.
    const SplitCase cases[] = {
        {"Getting started|https://example.org/a", "Getting started", "https://example.org/a"},
        {"https://example.org/no-title", "", "https://example.org/no-title"},
        {"Title only|", "Title only", ""},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    for (const SplitCase& c : cases) {
        const VideoLink link = SplitVideoLine(QString::fromLatin1(c.line));
        EXPECT_EQ(link.Caption, QString::fromLatin1(c.caption)) << c.line;
        EXPECT_EQ(link.Address, QString::fromLatin1(c.address)) << c.line;
    }
}

TEST(VideoList, GivesCaptionThenAddressForEveryLine)
{
    TempProgramFolder folder(false);
    folder.Write(kVideoListFile, "A|x\r\nplain\nB|y\rC|");
    EXPECT_EQ(ReadVideoListEntries(folder.File(kVideoListFile)),
              (QStringList{"A", "x", "", "plain", "B", "y", "C", ""}));
    EXPECT_TRUE(ReadVideoListEntries(folder.File(QStringLiteral("none.ini"))).isEmpty());
}

} // namespace

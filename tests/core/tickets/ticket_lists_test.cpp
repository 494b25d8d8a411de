/*
 * Checks two list-file helpers: WithExtension adds ".Tck" unless the name already ends in exactly
 * that text, and CopyFileOver replaces a target with a whole copy of its source. The copy test
 * also gives it a missing source, a target in a missing directory and a directory as source. Each
 * must throw an EFileError naming the file and the system reason while the target keeps its old
 * bytes.
 */
#include "change/file_replacement.h"
#include "platform/errors.h"
#include "support/core_fixture.h"
#include "tickets/ticket_lists.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace {

// The match is case-sensitive and only at the end: ".tck" and ".TCK" still get the extension, as
// does a bare "Tck" with no dot, and ".Tck" inside the name does not count.
TEST(TicketListsTest, AppendsTheExtensionUnlessTheNameEndsInItExactly)
{
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"/d/set", "/d/set.Tck"},         {"/d/set.Tck", "/d/set.Tck"}, {"/d/set.tck", "/d/set.tck.Tck"},
        {"/d/set.TCK", "/d/set.TCK.Tck"}, {"/d/Tck", "/d/Tck.Tck"},     {"/d/x.Tck.Txt", "/d/x.Tck.Txt.Tck"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithExtension(QString::fromLatin1(c.name), QStringLiteral(".Tck")),
                  QString::fromLatin1(c.expected))
            << c.name;
}

TEST(TicketListsTest, CopyReplacesTheTargetWholeOrNotAtAll)
{
    const TempProgramFolder folder(false);
    // 3 << 20 is 3,145,728 bytes; distinct first and last bytes catch a copy that loses or shifts
    // either end.
    QByteArray big(3 << 20, 'k'); // more than one chunk of the copy
    big[0] = '1';
    big[big.size() - 1] = 'p';
    folder.Write(QStringLiteral("a.Tck"), big);
    folder.Write(QStringLiteral("b.Tck"), "old");
    CopyFileOver(folder.File(QStringLiteral("a.Tck")), folder.File(QStringLiteral("b.Tck")));
    EXPECT_EQ(folder.Read(QStringLiteral("b.Tck")), big);

    // A missing source or an unwritable place leaves the target as it was and says which
    // file failed and why.
    folder.Write(QStringLiteral("b.Tck"), "old");
    const QString b = folder.File(QStringLiteral("b.Tck"));
    const QString none = folder.File(QStringLiteral("none.Tck"));
    const QString nowhere = folder.File(QStringLiteral("no/dir/b.Tck"));
    const struct
    {
        QString source, target, message;
    } failures[] = {
        {none, b, QStringLiteral("Cannot read file: %1\nNo such file or directory").arg(none)},
        {folder.File(QStringLiteral("a.Tck")), nowhere,
         QStringLiteral("Cannot write file: %1\nNo such file or directory").arg(nowhere)},
        // A directory as source cannot be read as a file.
        {folder.Path(), b, QStringLiteral("Cannot read file: %1\nIs a directory").arg(folder.Path())},
    };
    for (const auto& f : failures) {
        try {
            CopyFileOver(f.source, f.target);
            ADD_FAILURE() << "no error: " << f.message.toStdString();
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Message(), f.message);
        }
    }
    EXPECT_EQ(folder.Read(QStringLiteral("b.Tck")), QByteArray("old"));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files).size(), 2); // no temporary file left behind
}

} // namespace

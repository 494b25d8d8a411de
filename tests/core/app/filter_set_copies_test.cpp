/*
 * Checks copying the working Filters table to a set file and back. ExportFiltersToFile goes
 * through a staging database under Data to a target under Lotto, and ImportFiltersFromFile
 * replaces the working rows with those of a set file. A round trip must keep every row, key and
 * order. Refused sources must leave the working rows as they were. A failed write must name the
 * target with the system's reason and leave the staging database and its folder unchanged.
 */
#include "app/data_module.h"
#include "app/filter_set_copies.h"
#include "platform/errors.h"
#include "platform/query.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

class FilterSetCopiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data.DataModuleCreate(folder.Path());
        // Lotto holds every set this fixture saves; without it the export's write would fail, as
        // it does for the missing folder in the failed-copy test.
        QDir().mkpath(folder.File(QStringLiteral("Lotto")));
    }

    // Every row of the working table, its eleven columns joined.
    QStringList Working()
    {
        // Rows are compared as strings of the first kFilterCopyColumns fields joined by '|', so
        // any changed field, key or row order makes two snapshots differ.
        Query q(TDataMod::daConnect);
        q.SetSQL(QStringLiteral("select * from Filters"));
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList fields;
            for (int i = 0; i < kFilterCopyColumns; ++i)
                fields << q.Field(i);
            rows << fields.join(QLatin1Char('|'));
        }
        return rows;
    }
    void Exec(const QString& sql)
    {
        Query q(TDataMod::daConnect);
        q.SetSQL(sql);
        q.ExecSQL();
    }
    QString Staging() const { return folder.File(QStringLiteral("Data/Filters_Data.mdb")); }
    QString Target() const { return folder.File(QStringLiteral("Lotto/Filters_Data.mdb")); }

    TempProgramFolder folder;
    TDataMod data;
};

TEST_F(FilterSetCopiesTest, SavedSetComesBackWithKeysAndOrder)
{
    const QStringList original = Working();
    ASSERT_FALSE(original.isEmpty());
    ExportFiltersToFile(data, Staging(), Target());
    EXPECT_TRUE(QFileInfo::exists(Target()));

    // Changing two columns of every row makes the snapshot differ, so equality after the import
    // shows that the saved rows replaced the changed ones.
    Exec(QStringLiteral("update Filters set Condition = 'changed', HoldRemove = 'x'"));
    EXPECT_NE(Working(), original);
    ImportFiltersFromFile(data, Target());
    EXPECT_EQ(Working(), original);

    // An empty working table saves an empty set, and loading it empties the table.
    Exec(QStringLiteral("delete from Filters"));
    ExportFiltersToFile(data, Staging(), Target());
    // The row with ID 99 is there only to show that loading an empty set removes rows rather than
    // merging into them.
    Exec(QStringLiteral("insert into Filters (ID) values (99)"));
    ImportFiltersFromFile(data, Target());
    EXPECT_TRUE(Working().isEmpty());
}

TEST_F(FilterSetCopiesTest, BadSourcesLeaveTheWorkingFiltersAlone)
{
    const QStringList original = Working();
    const QString missing = folder.File(QStringLiteral("Nowhere/Filters_Data.mdb"));
    try {
        ImportFiltersFromFile(data, missing);
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        // The expected text has two spaces before the path.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot find file:  ") + missing);
    }

    // A set whose table is too narrow is refused before the working table is touched.
    const QString narrow = folder.File(QStringLiteral("Lotto/narrow.mdb"));
    {
        // The connection lives only in this block, so its handle is gone by the time
        // removeDatabase runs after it, as Qt's connection removal requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("narrow"));
        db.setDatabaseName(narrow);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("create table Filters (ID integer, Checked text, Condition text)"));
        QSqlQuery(db).exec(QStringLiteral("insert into Filters values (1, '1', 'x')"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("narrow"));
    EXPECT_THROW(ImportFiltersFromFile(data, narrow), EDatabaseError);
    folder.Write(QStringLiteral("Lotto/garbage.mdb"), "not a database at all");
    EXPECT_THROW(ImportFiltersFromFile(data, folder.File(QStringLiteral("Lotto/garbage.mdb"))),
                 EDatabaseError);
    EXPECT_EQ(Working(), original);
}

TEST_F(FilterSetCopiesTest, AFailedFileCopyIsReportedWithTheFileAndTheReason)
{
    // No such lottery folder: the export fails. The program's filter database, whose
    // copy takes the filters, stays as it was, and nothing is left beside it.
    const QString nowhere = folder.File(QStringLiteral("Nowhere/Filters_Data.mdb"));
    const QString message = QStringLiteral("Cannot write file: %1\nNo such file or directory").arg(nowhere);
    const QByteArray staging = folder.Read(QStringLiteral("Data/Filters_Data.mdb"));
    const QStringList listing = QDir(QFileInfo(Staging()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    // The first pass exports the table unchanged and the second exports it after an update, so the
    // staging database would receive different content. Both times the staging database and its
    // folder listing, hidden files included, must stay as they were.
    for (const char* condition : {"", "staged"}) {
        if (*condition)
            Exec(QStringLiteral("update Filters set Condition = '%1'").arg(QLatin1String(condition)));
        try {
            ExportFiltersToFile(data, Staging(), nowhere);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(folder.Read(QStringLiteral("Data/Filters_Data.mdb")), staging);
        EXPECT_EQ(QDir(QFileInfo(Staging()).absolutePath()).entryList(QDir::Files | QDir::Hidden), listing);
    }
}

} // namespace

#include "platform/errors.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "support/core_fixture.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class QueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(folder.File(QStringLiteral("t.db")));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("create table Filters (ID integer, Checked text, \"From\" text)")));
            ASSERT_TRUE(q.exec(QStringLiteral("insert into Filters values (1,'0','a'),(2,'1','b'),(3,'0','c')")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        OpenSqliteConnection(QStringLiteral("qt"), folder.File(QStringLiteral("t.db")));
    }
    void TearDown() override { CloseSqliteConnection(QStringLiteral("qt")); }

    QStringList Column(const QString& sql)
    {
        Query q(QStringLiteral("qt"));
        q.SetSQL(sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Field(0);
        return out;
    }

    TempProgramFolder folder{false};
};

TEST_F(QueryTest, WalksTheSnapshotInTheOldStyle)
{
    Query q(QStringLiteral("qt"));
    q.SetSQL(QStringLiteral("select * from Filters"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("Checked"), QStringLiteral("From")}));
    QStringList seen;
    for (q.First(); !q.Eof(); q.Next())
        seen << q.FieldByName(QStringLiteral("from"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(q.RecNo(), 3);
}

TEST_F(QueryTest, WritesEditsAppendsAndDeletesBack)
{
    Query q(QStringLiteral("qt"));
    q.SetSQL(QStringLiteral("select * from Filters where Checked = '0'"));
    q.Open();
    q.First();
    q.Edit();
    q.SetFieldByName(QStringLiteral("Checked"), QStringLiteral("1"));
    q.Next(); // moving on saves the pending edit
    q.Append();
    q.SetField(0, 9);
    q.SetField(1, QStringLiteral("0"));
    q.SetField(2, QStringLiteral("z"));
    q.Post();
    q.SetRecNo(2);
    q.Delete();
    EXPECT_EQ(Column(QStringLiteral("select \"From\" from Filters where Checked='1' order by ID")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(Column(QStringLiteral("select \"From\" from Filters order by ID")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("z")}));
}

TEST_F(QueryTest, BindsUserTextAsParameters)
{
    Query q(QStringLiteral("qt"));
    q.SetSQL(QStringLiteral("select ID from Filters where \"From\" = ?"));
    q.SetParams({QStringLiteral("b' or '1'='1")});
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_FALSE(q.Editable());
    EXPECT_THROW(q.Append(), EDatabaseError);
}

TEST(SqlConnection, RefusesAMissingOrForeignFile)
{
    TempProgramFolder folder(false);
    EXPECT_THROW(OpenSqliteConnection(QStringLiteral("x"), folder.File(QStringLiteral("none.mdb"))), EDatabaseError);
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("none.mdb"))));
    folder.Write(QStringLiteral("text.mdb"), "this is not a database, just a text file of some length\n");
    EXPECT_THROW(OpenSqliteConnection(QStringLiteral("x"), folder.File(QStringLiteral("text.mdb"))), EDatabaseError);
    Query q(QStringLiteral("x"));
    q.SetSQL(QStringLiteral("select * from Filters"));
    EXPECT_THROW(q.Open(), EDatabaseError);
}

} // namespace

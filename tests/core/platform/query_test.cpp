/*
 * Tests Query, a record set run on a named SQLite connection. SetUp builds a Filters table of
 * three rows through a separate raw Qt connection, then opens it under the name "qt" with
 * OpenSqliteConnection. The tests cover walking the rows, editing and writing rows back, bound
 * parameters, cell-for-cell agreement with Qt's own SQLite driver, and the error text of refused
 * statements. The folder is a fixture member, so each test gets a new database file, and TearDown
 * closes the connection.
 */
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <string>

namespace {

class QueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            // The setup objects live in an inner block so they are destroyed before
            // removeDatabase; Qt warns when a connection is removed while still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(folder.File(QStringLiteral("t.db")));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(
                q.exec(QStringLiteral("create table Filters (ID integer, Checked text, \"From\" text)")));
            ASSERT_TRUE(
                q.exec(QStringLiteral("insert into Filters values (1,'0','a'),(2,'1','b'),(3,'0','c')")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        OpenSqliteConnection(QStringLiteral("qt"), folder.File(QStringLiteral("t.db")));
    }
    void TearDown() override { CloseSqliteConnection(QStringLiteral("qt")); }

    // Runs sql through a fresh Query and returns field 0 of every row. The tests use it to see
    // what the database holds, apart from the query that wrote it.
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

// RecordCount is known right after Open. FieldNames keeps the table's letter case, while
// FieldByName finds "from" whatever its case. RecNo is 3 once Next has passed the last of the
// three rows.
TEST_F(QueryTest, WalksTheSnapshotInTheOldStyle)
{
    Query q(QStringLiteral("qt"));
    q.SetSQL(QStringLiteral("select * from Filters"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldNames(),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Checked"), QStringLiteral("From")}));
    QStringList seen;
    for (q.First(); !q.Eof(); q.Next())
        seen << q.FieldByName(QStringLiteral("from"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(q.RecNo(), 3);
}

// The snapshot holds IDs 1 and 3, both with Checked '0'. Row 1 is set to '1' and saved by Next.
// Row 9 'z' is appended and posted, then SetRecNo(2) and Delete run. The checks show a and b
// checked and a, b, z left. So the deleted row was c, the snapshot's second row, which means RecNo
// counts from 1 and the snapshot kept row 1 after it stopped matching the where clause.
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

// The text with quotes is bound as one value, not put into the SQL, so it matches no From and no
// row comes back. This query reports itself not editable, and Append on it throws.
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

// What Qt's own driver hands out for the same statement, cell by cell.
struct QtSnapshot
{
    QStringList fields;
    std::vector<std::vector<QVariant>> rows;
};

// Runs the statement forward-only through a plain QSqlQuery on the same connection, binding params
// by position, and copies field names and every value. A failure to prepare or run is reported
// with the SQL, not thrown.
QtSnapshot ReadWithQt(const QString& sql, const QVariantList& params)
{
    // Passing false keeps Qt from opening the connection, so the one SetUp opened is used as it
    // is.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("qt"), false));
    q.setForwardOnly(true);
    EXPECT_TRUE(q.prepare(sql)) << sql.toStdString();
    for (const QVariant& p : params)
        q.addBindValue(p);
    EXPECT_TRUE(q.exec()) << sql.toStdString();
    QtSnapshot out;
    for (int i = 0; i < q.record().count(); ++i)
        out.fields << q.record().fieldName(i);
    while (q.next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < out.fields.size(); ++i)
            row.push_back(q.value(i));
        out.rows.push_back(row);
    }
    return out;
}

// Same type, same nullness (of the variant and of a text or byte array inside it),
// same value.
void ExpectSameCell(const QVariant& mine, const QVariant& qt, const std::string& where)
{
    EXPECT_EQ(mine.metaType(), qt.metaType())
        << where << ": " << mine.typeName() << " against " << qt.typeName();
    EXPECT_EQ(mine.isNull(), qt.isNull()) << where;
    EXPECT_EQ(mine, qt) << where;
    // QVariant equality counts a null QString and an empty one as equal, so the nullness inside is
    // compared on its own; byte arrays get the same check below.
    if (qt.typeId() == QMetaType::QString) {
        EXPECT_EQ(mine.toString().isNull(), qt.toString().isNull()) << where;
    }
    if (qt.typeId() == QMetaType::QByteArray) {
        EXPECT_EQ(mine.toByteArray().isNull(), qt.toByteArray().isNull()) << where;
    }
}

TEST_F(QueryTest, HandsOutEveryValueAsQtsDriverDoes)
{
    {
        QSqlQuery setup(QSqlDatabase::database(QStringLiteral("qt"), false));
        ASSERT_TRUE(setup.exec(QStringLiteral(
            "create table Mixed (i integer, r real, t text, b blob, n numeric, \"q\"\"uoted\" text, any)")));
        ASSERT_TRUE(setup.exec(QStringLiteral("insert into Mixed values "
                                              "(1, 1.5, 'a', x'00ff', 12, '7', null), "
                                              "(null, null, '', x'', '3.25', null, 9223372036854775807), "
                                              "('text in an integer field', '2', 5, 'text in a blob field', "
                                              "1e300, 'a long text past the short ones', "
                                              "x'41'), "
                                              "(-4, -0.0, 'Zürich ✓', null, 'abc', '7', 2.0), "
                                              "(0, 1e-300, 'line' || char(10) || 'two', x'', null, '', ''), "
                                              "(2, 2.5, 'a', x'00ff', 12, '7', 'a')")));
    }
    struct Case
    {
        const char* sql;
        QVariantList params;
    };
    // The parameters cover null, null and empty text, bool, unsigned, 64-bit, a date, and empty
    // byte arrays and ones holding a NUL. A "?" inside quotes or brackets is not a placeholder. A
    // named placeholder gets one value by position. The last query returns no rows.
    const Case cases[] = {
        {"select * from Mixed", {}},
        {"select * from Mixed where i = ? or t = ?", {1, QStringLiteral("")}},
        {"select ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?",
         {QVariant(), QString(), QStringLiteral(""), QStringLiteral("Zürich"), 7, true, -2.5,
          qlonglong(1) << 40, 7u, QByteArray(), QByteArray("\0x", 2)}},
        {"select ? as \"d\"\"ay\"", {QDate(2020, 1, 2)}}, // a type Qt alone binds
        {"select '?', ? || '?', [?] from (select 1 as [?]) where ? is null",
         {QStringLiteral("x"), QVariant()}},
        {"select :name", {1}},
        {"select count(*), sum(r), group_concat(t) from Mixed where i > ?", {0}},
        {"select * from Mixed where i > 100", {}},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        Query mine(QStringLiteral("qt"));
        mine.SetSQL(sql);
        mine.SetParams(c.params);
        mine.Open();
        // The editable form reads a row id ahead of the fields; Qt's text must too.
        const QString qtSql =
            mine.Editable() ? QString(sql).replace(u'*', QStringLiteral("rowid as __rowid, *")) : sql;
        QtSnapshot qt = ReadWithQt(qtSql, c.params);
        // Qt's extra rowid column is dropped from the names and from every row, so both sides line
        // up field for field.
        if (mine.Editable()) {
            qt.fields.removeFirst();
            for (auto& row : qt.rows)
                row.erase(row.begin());
        }
        EXPECT_EQ(mine.FieldNames(), qt.fields) << c.sql;
        // ASSERT, not EXPECT: the loop below indexes qt.rows by mine's row count.
        ASSERT_EQ(mine.RecordCount(), static_cast<int>(qt.rows.size())) << c.sql;
        for (int r = 0; r < mine.RecordCount(); ++r)
            for (int f = 0; f < mine.FieldCount(); ++f)
                ExpectSameCell(
                    mine.Cell(r, f), qt.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(f)],
                    std::string(c.sql) + " row " + std::to_string(r) + " field " + std::to_string(f));
    }
}

// A missing table, a placeholder with no value, or two statements at once must each throw. The
// message names the SQL and the database file, and the query stays inactive.
TEST_F(QueryTest, RefusesWhatQtsDriverRefuses)
{
    const QString refused[] = {
        QStringLiteral("select * from Missing"),
        QStringLiteral("select ID from Filters where ID = ?"), // no parameter given
        QStringLiteral("select 1; select 2"),
    };
    for (const QString& sql : refused) {
        Query q(QStringLiteral("qt"));
        q.SetSQL(sql);
        try {
            q.Open();
            // ADD_FAILURE does not leave the test, so the remaining statements are still tried.
            ADD_FAILURE() << sql.toStdString() << " opened";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(
                e.Message().startsWith(QStringLiteral("Cannot open the query \"%1\" in the database %2: ")
                                           .arg(sql, folder.File(QStringLiteral("t.db")))))
                << e.Message().toStdString();
        }
        EXPECT_FALSE(q.Active());
    }
}

// The failed open of a missing file must not create it, and a text file must be refused as not a
// database. A Query on the name that never opened then fails on Open.
TEST(SqlConnection, RefusesAMissingOrForeignFile)
{
    TempProgramFolder folder(false);
    EXPECT_THROW(OpenSqliteConnection(QStringLiteral("x"), folder.File(QStringLiteral("none.mdb"))),
                 EDatabaseError);
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("none.mdb"))));
    folder.Write(QStringLiteral("text.mdb"), "this is not a database, just a text file of some length\n");
    EXPECT_THROW(OpenSqliteConnection(QStringLiteral("x"), folder.File(QStringLiteral("text.mdb"))),
                 EDatabaseError);
    Query q(QStringLiteral("x"));
    q.SetSQL(QStringLiteral("select * from Filters"));
    EXPECT_THROW(q.Open(), EDatabaseError);
}

} // namespace

#pragma once

#include "platform/sql_connection.h"
#include "platform/sqlite_native.h"
#include "statistics/per_drawing_analysis.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// Rewrites an analysis table in one transaction: made, it has emptied the table; Add
// writes one row (texts by field index, fields past the row's end empty, texts past
// the table's last field dropped); Commit makes it all stay. Destroyed before
// Commit, it leaves the table as it was. Raises EDatabaseError.
class AnalysisTableWriter
{
public:
    AnalysisTableWriter(const QString& connection, const QString& table);
    AnalysisTableWriter(const AnalysisTableWriter&) = delete;
    AnalysisTableWriter& operator=(const AnalysisTableWriter&) = delete;
    void Add(const QStringList& row);
    void Commit();
    // Keeps every row written from now on in `into` (emptied first), with the field
    // names and row ids, as a query on the whole table would read them back.
    void KeepRows(SqliteRows* into);

private:
    [[noreturn]] void Fail(const QString& doing);
    int BindText(int field);

    QString m_connection;
    QString m_table;
    SqlTransaction m_transaction;
    sqlite3* m_db = nullptr;
    // Finalized before the transaction ends: declared after it.
    SqliteStatement m_insert;
    int m_width = 0;
    QStringList m_bound;
    std::vector<std::string> m_ascii;
    bool m_first = true;
    QStringList m_fields;
    SqliteRows* m_kept = nullptr;
};

// Replaces every row of an analysis table by the given rows, in order, in one
// transaction: a failure leaves the table as it was. Each row's texts fill the fields
// by index; fields past a row's end stay empty, texts past the table's last field are
// dropped. Raises EDatabaseError.
void ReplaceAnalysisTableRows(const QString& connection, const QString& table, const AnalysisRows& rows);

// One recompute of a statistics page: the history lines fromIndex to toIndex (the
// From and To items, SelectDrawingRange) are measured by the page's analysis, with the
// page's own choices in
// `settings`, and written to `table`. The report page, which passes the table computed
// before, gets the range rows alone. When the analysis fails on a drawing, the table
// keeps the range rows without measures and the error is raised. Returns the number
// of drawings in the range. With `written`, the rows the table holds afterwards are
// kept there as a query on the whole table would read them.
int RecomputeStatisticTable(const QString& connection, const QString& table, int page,
                            const QStringList& lines, int fromIndex, int toIndex,
                            const std::vector<int>& positions, int from, AnalysisProgress* progress = nullptr,
                            const PageSettings& settings = {}, SqliteRows* written = nullptr);

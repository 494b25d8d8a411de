#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlDatabase;
struct SqliteRows;

// A query in the old data-set style the windows are written against: set its SQL text,
// open it, walk the snapshot of rows (First/Next/Eof), read fields by position or name
// as text, and append, edit, post or delete rows, which are written back at once.
// Rows can be written back when the text reads "select * from <table> ..."; other
// queries are read-only. Parameters bind to "?" placeholders: user text never enters
// the SQL itself. Every failure raises EDatabaseError.
class Query : public QObject
{
    Q_OBJECT

public:
    explicit Query(const QString& connectionName, QObject* parent = nullptr);

    void SetConnectionName(const QString& name) { m_connection = name; }
    const QString& ConnectionName() const { return m_connection; }
    void SetSQL(const QString& sql);
    const QString& SQL() const { return m_sql; }
    void SetParams(const QVariantList& params) { m_params = params; }

    void Open();
    // Opens on rows the caller has just written to the table the SQL text reads whole,
    // as Open would read them, instead of reading them back: a table of tens of
    // thousands of rows is not read again right after it was written.
    void OpenOnRows(SqliteRows rows);
    void Close();
    // Runs a statement that returns no rows; gives the number of rows it changed.
    int ExecSQL();
    bool Active() const { return m_active; }
    const QString& TableName() const { return m_table; }
    bool Editable() const { return !m_table.isEmpty(); }

    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    // 1-based number of the current row, 0 without rows.
    int RecNo() const { return m_rows.empty() ? 0 : m_current + 1; }
    void SetRecNo(int recNo);
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }

    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    const QStringList& FieldNames() const { return m_fields; }
    // Position of a field by name ignoring letter case, -1 when there is none.
    int FieldIndex(const QString& name) const;
    QString Field(int index) const;
    QString FieldByName(const QString& name) const;
    QVariant Value(int index) const;

    // Row-editing in the data-set style. Moving to another row posts a pending edit.
    void Append();
    void Edit();
    void SetField(int index, const QVariant& value);
    void SetFieldByName(const QString& name, const QVariant& value);
    void Post();
    void Cancel();
    void Delete();
    bool Editing() const { return m_state != State::Browse; }

    // Direct access for item models.
    QVariant Cell(int row, int column) const;
    void SetCell(int row, int column, const QVariant& value);

Q_SIGNALS:
    void Reset();
    void RowChanged(int row);
    void RowInserted(int row);
    void RowRemoved(int row);
    void CurrentChanged(int row);

private:
    enum class State
    {
        Browse,
        Edit,
        Insert
    };
    void RequireActive() const;
    void RequireEditable() const;
    void MoveTo(int row);
    void Fail(const QString& what, const QString& reason) const;
    void ReadThroughQt(const QSqlDatabase& db, const QString& text, bool leadingRowId);

    QString m_connection;
    QString m_sql;
    QVariantList m_params;
    QString m_table;
    bool m_active = false;
    QStringList m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    std::vector<qint64> m_rowIds;
    int m_current = 0;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Browse;
    std::vector<QVariant> m_buffer;
};

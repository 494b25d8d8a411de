/*
 * Shows a Query as a flat Qt table model. Row counts, column counts and cell values come straight
 * from the query's snapshot, and the query's signals become the model's reset, insert, remove and
 * change notices. Columns can get display titles or be shown as check boxes that store one of two
 * texts. Edits go through Query::SetCell, so each one is written to the database at once.
 */
#include "platform/query_model.h"

#include "platform/query.h"

QueryModel::QueryModel(Query* query, QObject* parent) : QAbstractTableModel(parent), m_query(query)
{
    // The query has already changed when these signals arrive, so each begin/end pair is emitted
    // back to back as a notice only.
    connect(query, &Query::Reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(query, &Query::RowChanged, this,
            [this](int row) { Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    connect(query, &Query::RowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(query, &Query::RowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
}

// Keys are lower-cased so titles match field names whatever their case; headers are refreshed only
// when there are columns.
void QueryModel::SetColumnTitle(const QString& field, const QString& title)
{
    m_titles.insert(field.toLower(), title);
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void QueryModel::SetCheckColumn(const QString& field, const QString& checkedText,
                                const QString& uncheckedText)
{
    m_checks.insert(field.toLower(), {checkedText, uncheckedText});
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_query || !m_query->Active())
        return 0;
    return m_query->RecordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_query || !m_query->Active())
        return 0;
    return m_query->FieldCount();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_query)
        return {};
    const QString field = m_query->FieldNames().value(index.column()).toLower();
    const QVariant value = m_query->Cell(index.row(), index.column());
    // A check column shows no text, only a state: checked when the value equals the checked text
    // exactly, and unchecked for any other value.
    if (const auto it = m_checks.constFind(field); it != m_checks.constEnd()) {
        if (role == Qt::CheckStateRole)
            return value.toString() == it->checked ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return value.toString();
    return {};
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !m_query || m_readOnly)
        return false;
    const QString field = m_query->FieldNames().value(index.column()).toLower();
    if (const auto it = m_checks.constFind(field); it != m_checks.constEnd()) {
        if (role != Qt::CheckStateRole)
            return false;
        // A toggle stores the column's checked or unchecked text rather than a number.
        const bool on = value.toInt() == Qt::Checked;
        m_query->SetCell(index.row(), index.column(), on ? it->checked : it->unchecked);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    m_query->SetCell(index.row(), index.column(), value);
    return true;
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_query)
        return {};
    // Row headers count from 1; column headers show the set title, or else the field name as the
    // query gives it.
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString field = m_query->FieldNames().value(section);
    return m_titles.value(field.toLower(), field);
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Cells become editable or checkable only when the model allows writes and the query has a
    // table to write to.
    if (!index.isValid() || !m_query || m_readOnly || !m_query->Editable())
        return f;
    const QString field = m_query->FieldNames().value(index.column()).toLower();
    if (m_checks.contains(field))
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

class Query;

// Shows a Query in a table view: one column per field, titled by the field name unless
// a title is set; a field can be shown as a check box that stores two given texts.
// Follows the query as it is opened, closed and edited.
class QueryModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit QueryModel(Query* query, QObject* parent = nullptr);

    Query* query() const { return m_query; }
    void SetColumnTitle(const QString& field, const QString& title);
    void SetCheckColumn(const QString& field, const QString& checkedText, const QString& uncheckedText);
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct CheckTexts
    {
        QString checked;
        QString unchecked;
    };
    QPointer<Query> m_query;
    QHash<QString, QString> m_titles;
    QHash<QString, CheckTexts> m_checks;
    bool m_readOnly = true;
};

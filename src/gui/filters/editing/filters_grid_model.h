#pragma once

#include <functional>
#include <QIdentityProxyModel>

// The filter grids' view of the Filters rows: no cell can be typed into, and a change
// of the "Checked" tick box is handed to the window (which stores it under its own
// rules) instead of being written by the model.
class FiltersGridModel final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using CheckHandler = std::function<void(int row, const QString& checkedText)>;

    FiltersGridModel(QAbstractItemModel* source, int checkedColumn, CheckHandler onCheck,
                     QObject* parent = nullptr);
    void SetCheckedColumn(int column) { m_checkedColumn = column; }

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int m_checkedColumn;
    CheckHandler m_onCheck;
};

#include "filters/editing/filters_grid_model.h"

FiltersGridModel::FiltersGridModel(QAbstractItemModel* source, int checkedColumn, CheckHandler onCheck,
                                   QObject* parent)
    : QIdentityProxyModel(parent), m_checkedColumn(checkedColumn), m_onCheck(std::move(onCheck))
{
    setSourceModel(source);
}

bool FiltersGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != m_checkedColumn || !m_onCheck)
        return false;
    m_onCheck(index.row(), value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    return true;
}

Qt::ItemFlags FiltersGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    if (index.isValid() && index.column() != m_checkedColumn)
        f &= ~Qt::ItemIsUserCheckable;
    return f;
}

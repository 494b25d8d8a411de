#include "filters/editing/filters_grid_model.h"

#include "widgets/application.h"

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
    // Called from the view's event handling: a row that cannot be stored is shown here,
    // never passed on through Qt's dispatch, and the box keeps what the table holds.
    bool stored = false;
    RunReportingErrors([&] {
        m_onCheck(index.row(), value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
        stored = true;
    });
    return stored;
}

Qt::ItemFlags FiltersGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    if (index.isValid() && index.column() != m_checkedColumn)
        f &= ~Qt::ItemIsUserCheckable;
    return f;
}

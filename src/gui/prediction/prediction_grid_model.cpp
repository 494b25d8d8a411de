/*
 * Puts cell colours, column titles and per-column text colours on top of a grid's source model,
 * and supplies a delegate that repaints the focused cell. data() handles only the foreground and
 * background roles: from the third column on it first applies the colouring chosen at
 * construction, then falls back to a colour set with SetColumnColor, then to the source model.
 * headerData swaps in the titles from SetColumnTitle; every other role passes through unchanged.
 */
#include "prediction/prediction_grid_model.h"

#include "statistics/value_distribution.h"
#include "widgets/control_kit.h"

#include <array>

namespace {

// Indexed 0 to 6 through SevenColor; each value goes through ColorFromTColor before it is used.
constexpr std::array<int, 7> kSevenColors{128, 32768, 8388608, 8421376, 16711935, 8388736, 32896};
// Brushes of the filled trend cells, one per block of ten digit columns.
constexpr std::array<int, 4> kTrendBrushes{16711935, 8421504, 12632256, 15780518};
constexpr int kFocusBrush = 15780518;

} // namespace

// There is no range check here, so callers must pass 0 to 6. data() checks the range before it
// calls.
int SevenColor(int index)
{
    return kSevenColors[static_cast<std::size_t>(index)];
}

PredictionGridModel::PredictionGridModel(Colouring colouring, QObject* parent)
    : QIdentityProxyModel(parent), m_colouring(colouring)
{}

void PredictionGridModel::SetColumnTitle(int column, const QString& title)
{
    // Inserting a title for a column that already has one replaces it. The signal makes views
    // repaint that header section, while SetColumnColor emits no change signal.
    m_titles.insert(column, title);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void PredictionGridModel::SetColumnColor(int column, const QColor& color)
{
    m_colors.insert(column, color);
}

void PredictionGridModel::ClearColumnStyles()
{
    m_titles.clear();
    m_colors.clear();
    // The guard keeps an empty model from announcing the invalid section range 0 to -1.
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant PredictionGridModel::data(const QModelIndex& index, int role) const
{
    // Columns 0 and 1 never take the mode colour, only a per-column colour.
    if (index.isValid() && index.column() >= 2 &&
        (role == Qt::ForegroundRole || role == Qt::BackgroundRole)) {
        const QString text = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
        if (m_colouring == Colouring::Trend) {
            if (role == Qt::BackgroundRole && !text.isEmpty() && text != QLatin1String("=")) {
                // Columns 2 to 11 fall in block 0, 12 to 21 in block 1, and so on up to 32 to 41
                // in block 3. Column 42 onward and cells that are empty or "=" get no brush.
                const int block = (index.column() - 2) / 10;
                if (block >= 0 && block < 4)
                    return ColorFromTColor(kTrendBrushes[static_cast<std::size_t>(block)]);
            }
        } else if (role == Qt::ForegroundRole) {
            const int value = CellNumber(text);
            if (value >= 0 && value <= 6)
                return ColorFromTColor(SevenColor(value));
        }
    }
    // A Trend grid's foreground always arrives here, as does any Verification value outside 0 to
    // 6.
    if (role == Qt::ForegroundRole && index.isValid()) {
        const auto it = m_colors.constFind(index.column());
        if (it != m_colors.constEnd())
            return *it;
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant PredictionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const auto it = m_titles.constFind(section);
        if (it != m_titles.constEnd())
            return *it;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void FocusedCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The base call runs first, so the focus brush overrides any background the model supplied.
    if (option->state & QStyle::State_HasFocus)
        option->backgroundBrush = ColorFromTColor(kFocusBrush);
}

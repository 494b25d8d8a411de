/*
 * Builds the Goto Specify Page dialog around a combo box whose items come from a list model that
 * holds only a count, so SetPageCount costs the same for ten pages as for a million. The dialog's
 * event filter catches Enter in the combo box and clicks OK. OK and Cancel set Accepted before
 * accept or reject end the dialog, and the chosen page stays in ComboPage.
 */
#include "tickets/goto_form.h"

#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QVBoxLayout>

// The page numbers as a list model: row r reads r + 1, made when it is shown.
class TgotoForm::PageNumbers final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void SetCount(int count)
    {
        // A reset rather than row inserts: the view drops its items and asks rowCount again, so
        // the count may grow or shrink. A negative count becomes 0.
        beginResetModel();
        m_count = std::max(0, count);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat list: only the invisible root has children.
        return parent.isValid() ? 0 : m_count;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Rows past the count and roles other than display and edit give an empty value. With
        // count 3, rows 0 to 2 read "1", "2", "3" and row 3 reads nothing.
        if (!index.isValid() || index.row() >= m_count || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return QString::number(index.row() + 1);
    }

private:
    int m_count = 0;
};

TgotoForm::TgotoForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("gotoForm"));
    setWindowTitle(QStringLiteral("Goto Specify Page"));
    auto* rows = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    Label1 = new TLabel(QStringLiteral("Specify Page:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboPage = new TRzComboBox(this);
    ComboPage->setObjectName(QStringLiteral("ComboPage"));
    ComboPage->setEditable(false);
    // At most 15 pages show at a time in the open list.
    ComboPage->setMaxVisibleItems(15);
    m_pages = new PageNumbers(this);
    ComboPage->setModel(m_pages);
    // Neither the box nor its list measures every page's text: the longest fits anyway.
    ComboPage->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboPage->setMinimumContentsLength(10);
    // Uniform item sizes let the list view measure one row instead of every row.
    if (auto* list = qobject_cast<QListView*>(ComboPage->view()))
        list->setUniformItemSizes(true);
    // The dialog sees the combo box's keys first; see eventFilter.
    ComboPage->installEventFilter(this);
    line->addWidget(Label1);
    line->addWidget(ComboPage, 1);
    rows->addLayout(line);
    auto* buttons = new QHBoxLayout;
    BitBtnOk = new TRzBitBtn(QStringLiteral("Ok(&O)"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnCnacel = new TRzBitBtn(QStringLiteral("Cancel(&C)"), this);
    BitBtnCnacel->setObjectName(QStringLiteral("BitBtnCnacel"));
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCnacel);
    rows->addLayout(buttons);
    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TgotoForm::BitBtnOkClick);
    ConnectCommand(BitBtnCnacel, &QPushButton::clicked, this, &TgotoForm::BitBtnCnacelClick);
    // Fixed size: the dialog takes its layout's size hint.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TgotoForm::SetPageCount(int pages)
{
    m_pages->SetCount(pages);
}

void TgotoForm::BitBtnOkClick()
{
    Accepted = 1;
    // Accepted is set before accept() ends the dialog with QDialog::Accepted.
    accept();
}

void TgotoForm::BitBtnCnacelClick()
{
    // Reset to 0 so a second use after an OK reads as cancelled.
    Accepted = 0;
    reject();
}

bool TgotoForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the page list presses OK.
    if (watched == ComboPage && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter; returning true keeps the combo box from
        // handling the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtnOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Holds the kit's out-of-line code: colour conversion, list helpers and the eliding caption. An
 * elided TLabel keeps text() whole and paints ShownText() inside TextRect; painting and resizing
 * both refresh the tool tip, which holds the full text only while it is cut.
 */
#include "widgets/control_kit.h"

#include <QPainter>
#include <QPalette>
#include <QStyle>

QColor ColorFromTColor(int color)
{
    // Red sits in the low byte, so 0x123456 gives red 0x56, green 0x34 and blue 0x12.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void TRzButton::SetFontColor(int color)
{
    m_fontColor = color;
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, ColorFromTColor(color));
    setPalette(p);
}

void FillPositionItems(TRzCheckList* list, int count, int ticked)
{
    list->clear();
    for (int n = 1; n <= count; ++n) {
        auto* item = new QListWidgetItem(QString::number(n), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A ticked of 0 leaves every item unticked.
        item->setCheckState(n <= ticked ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList ListItemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void DeleteSelectedItem(QListWidget* list)
{
    QListWidgetItem* selected = list->currentItem();
    // An item that is current but not selected is left in place.
    if (!selected || !selected->isSelected())
        return;
    const int row = list->row(selected);
    delete list->takeItem(row);
    list->clearSelection();
    // The same row index now names the item that followed; past the end there is none, so nothing
    // stays current.
    if (row < list->count())
        list->setCurrentRow(row);
    else
        list->setCurrentItem(nullptr);
}

void TLabel::SetElided(bool elided, Qt::TextElideMode mode)
{
    m_elided = elided;
    m_elideMode = mode;
    // Ignored lets the layout give the label less width than its text needs; the vertical policy
    // is kept.
    setSizePolicy(elided ? QSizePolicy::Ignored : QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    updateGeometry();
    update();
}

QSize TLabel::sizeHint() const
{
    // The window keeps its width whatever the text: the layout hands the label its share.
    return m_elided ? minimumSizeHint() : QLabel::sizeHint();
}

QSize TLabel::minimumSizeHint() const
{
    if (!m_elided)
        return QLabel::minimumSizeHint();
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…"));
    return {ellipsis + 2 * margin() + 2 * frameWidth(), QLabel::minimumSizeHint().height()};
}

QRect TLabel::TextRect() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

void TLabel::UpdateElidedTip()
{
    const bool cut = m_elided && fontMetrics().horizontalAdvance(text()) > TextRect().width();
    // A tool tip set elsewhere is replaced only while the text is cut; m_tipIsText marks a tip
    // this code set, so only that one is cleared.
    if (cut && toolTip() != text()) {
        setToolTip(text());
        m_tipIsText = true;
    } else if (!cut && m_tipIsText) {
        setToolTip(QString());
        m_tipIsText = false;
    }
}

void TLabel::paintEvent(QPaintEvent* event)
{
    UpdateElidedTip();
    // Rich text is not elided: QLabel draws it whole.
    if (!m_elided || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, TextRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), ShownText(), foregroundRole());
}

QString TLabel::ShownText() const
{
    if (!m_elided || textFormat() == Qt::RichText)
        return text();
    return fontMetrics().elidedText(text(), m_elideMode, TextRect().width());
}

void TLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    UpdateElidedTip();
}

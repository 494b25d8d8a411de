#pragma once

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>

// The control kit: thin subclasses named like the controls the windows were designed
// with, each with an integer Tag. Windows walk their controls by class name and Tag
// (IsClassNamed), so the class names matter and each needs its own meta-object.

// A push button; digit buttons keep their selected state in the font colour.
class TRzButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QPushButton::QPushButton;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // The font colour as the old colour number (blue-green-red); 17919 marks a selected
    // digit, 0 an unselected one.
    int FontColor() const { return m_fontColor; }
    void SetFontColor(int color);

private:
    int m_tag = 0;
    int m_fontColor = 0;
};

// A command button.
class TRzBitBtn : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QPushButton::QPushButton;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A tool bar button.
class TRzToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QToolButton::QToolButton;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A check box; its change fires on programmatic changes too (connect to toggled).
class TRzCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QCheckBox::QCheckBox;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // The caption as text, without the mnemonic marker.
    QString Caption() const { return text().remove(QLatin1Char('&')); }

private:
    int m_tag = 0;
};

// A drop-down list.
class TRzComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QComboBox::QComboBox;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A one-line edit field.
class TRzEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QLineEdit::QLineEdit;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A multi-line text field.
class TRzMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QPlainTextEdit::QPlainTextEdit;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A caption.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QLabel::QLabel;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // For a caption whose text can outgrow its place (a name the user typed): it no longer
    // widens its window; a text too long for the space is drawn cut with "…" and the whole
    // text becomes the tool tip. text() stays the whole text. `mode` says where the text is
    // cut: in the middle keeps the end of a name, where names that differ only at their end
    // (Midday, Evening) are told apart.
    void SetElided(bool elided, Qt::TextElideMode mode = Qt::ElideRight);
    bool Elided() const { return m_elided; }
    // The text as drawn: cut with "…" where it does not fit.
    QString ShownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect TextRect() const;
    void UpdateElidedTip();

    int m_tag = 0;
    bool m_elided = false;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    bool m_tipIsText = false;
};

// A panel that groups controls.
class TRzPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QFrame::QFrame;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A page control.
class TRzPageControl : public QTabWidget
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QTabWidget::QTabWidget;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A list of texts.
class TRzListBox : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QListWidget::QListWidget;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A list of texts with a tick per item.
class TRzCheckList : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QListWidget::QListWidget;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A data grid over a query model.
class TDBGridEh : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QTableView::QTableView;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A field of the status bar.
class TRzFieldStatus : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using QLabel::QLabel;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// A new control of the window's, named so tests and the Tag walks find it; a null text
// leaves the control's own text.
template <class T> T* MakeControl(QWidget* parent, const QString& name, const QString& text = QString())
{
    auto* w = new T(parent);
    w->setObjectName(name);
    if constexpr (requires { w->setText(text); })
        if (!text.isNull())
            w->setText(text);
    return w;
}

// The texts of every item, in list order.
QStringList ListItemTexts(const QListWidget* list);
// Deletes the current item when it is selected; the item after it (if any) becomes current,
// unselected.
void DeleteSelectedItem(QListWidget* list);

// Empties the list and adds one item a position, labelled "1" to count, each with a tick
// box; the first `ticked` items are ticked, the others not.
void FillPositionItems(TRzCheckList* list, int count, int ticked);

// The old colour number (0x00BBGGRR) as a colour.
QColor ColorFromTColor(int color);

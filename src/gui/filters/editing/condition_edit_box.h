#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The filter grids' condition box: a read-only one-line field showing the current row's
// Condition, with one ellipsis button that opens the row's condition editor. It is laid
// over the Condition cell of the grid's current row while that cell is current.
class TDBEditEh final : public QWidget
{
    Q_OBJECT

public:
    explicit TDBEditEh(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const;

    QLineEdit* Edit;
    QToolButton* EditButton;

Q_SIGNALS:
    void EditButtonClicked();
};

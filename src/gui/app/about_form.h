#pragma once

#include <QDialog>

class QFrame;
class TLabel;
class TRzBitBtn;
class TRzPageControl;

// The "About" box: the program's title, version and last update, and the maker's web
// and mail addresses, each opened by a click.
class TaboutForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TaboutForm(QWidget* owner);

    void Label5Click();
    void Label7Click();
    void BitBtnOkClick();

    TRzPageControl* RzPageControl1;
    QWidget* TabSheet1;
    TLabel* Label4;
    TLabel* Label2;
    TLabel* Label5;
    TLabel* Label7;
    TLabel* Label6;
    QFrame* Bevel1;
    TRzBitBtn* BitBtnOk;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The box while its command runs.
extern TaboutForm* aboutForm;

#pragma once

#include <array>
#include <QDialog>

class TLabel;
class TRzBitBtn;
class TRzPanel;

// The "Watch Video Tutorial" list: five videos of "read2.ini", each a red title over
// its link, and the address of more videos; a click on a link opens it.
class TFormVideo final : public QDialog
{
    Q_OBJECT

public:
    explicit TFormVideo(QWidget* owner);

    void FormShow();
    // Opens the caption of the link label that was clicked.
    void Label5Click(TLabel* sender);
    void BitBtnOkClick();

    // The pairs by Tag: Label4 (1) over Label5 (2), Label2 (3) over Label1 (4), Label6
    // (5) over Label3 (6), Label7 (7) over Label8 (8), Label11 (9) over Label12 (10).
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TRzPanel* RzPanel1;
    TRzBitBtn* BitBtnOk;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<TLabel*, 6> m_links{};
    bool m_shown = false;
};

// The list while its command runs.
extern TFormVideo* FormVideo;

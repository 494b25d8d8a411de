#pragma once

#include <QDialog>

class TRzBitBtn;
class TRzComboBox;
class TLabel;

// "Goto Specify Page": picks a page of the tickets file from a list. Accepted is 1
// after OK and 0 after Cancel or closing by the frame. The list offers the pages 1 to
// the page count without holding an item per page, so it opens at once on a file of
// hundreds of thousands of pages.
class TgotoForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TgotoForm(QWidget* owner);

    // Fills ComboPage with the texts "1" to pages, in ascending order.
    void SetPageCount(int pages);
    void BitBtnOkClick();
    void BitBtnCnacelClick();

    int Accepted = 0;
    TLabel* Label1;
    TRzComboBox* ComboPage;
    TRzBitBtn* BitBtnOk;
    TRzBitBtn* BitBtnCnacel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PageNumbers;
    PageNumbers* m_pages;
};

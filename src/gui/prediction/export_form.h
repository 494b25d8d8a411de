#pragma once

#include <QDialog>

class QRadioButton;
class TRzBitBtn;

// "Export": saves the prediction window's trend grid as HTML, text or spreadsheet,
// whichever of its grids has the focus.
class TexportForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TexportForm(QWidget* owner);

    void RzBitBtn2Click();
    void RzBitBtn3Click();

    QRadioButton* htmlRadioButton;
    QRadioButton* txtRadioButton;
    QRadioButton* excelRadioButton;
    TRzBitBtn* RzBitBtn2;
    TRzBitBtn* RzBitBtn3;
};

extern TexportForm* exportForm;

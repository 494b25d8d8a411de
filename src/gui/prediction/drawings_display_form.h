#pragma once

#include <QDialog>

class QColorDialog;
class QFontDialog;
class TRzBitBtn;
class TRzPanel;

// "Drawings Display": chooses the trend grid's title font, cell font and background
// colour; the grid changes only on "Ok(&S)".
class TdrdisForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TdrdisForm(QWidget* owner);

    void FormShow();
    void tfPanelClick();
    void dfPanelClick();
    void bcPanelClick();
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();

    // The panels' colours: a font's colour is the panel's text colour.
    static QColor PanelTextColor(const TRzPanel* panel);
    static QColor PanelColor(const TRzPanel* panel);

    TRzPanel* tfPanel;
    TRzPanel* dfPanel;
    TRzPanel* bcPanel;
    TRzPanel* Panel3;
    TRzPanel* Panel2;
    TRzPanel* Panel1;
    QFontDialog* FontDialog;
    QColorDialog* ColorDialog;
    TRzBitBtn* RzBitBtn1;
    TRzBitBtn* RzBitBtn2;
    TRzBitBtn* RzBitBtn3;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_shown = false;
};

extern TdrdisForm* drdisForm;

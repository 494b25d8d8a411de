#pragma once

#include "filters/run/filtering_worker.h"

#include <memory>
#include <QDialog>

class QTimer;
class TLabel;
class TRzBitBtn;

// The modal "Filtering..." dialog of one run: starts the filtering worker when shown,
// closes as soon as the worker reports that it is done (and looks once a second as
// well); a request to close it earlier asks whether to abort the pass. It never
// closes while the worker runs.
class TfilteringForm final : public QDialog
{
    Q_OBJECT

public:
    TfilteringForm(QWidget* owner, FilteringInputs inputs);
    ~TfilteringForm() override;

    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void BitBtnBuildClick();
    // Every way of closing comes here; false keeps the dialog open.
    bool FormClose();

    // The worker of this run (null before the dialog was shown).
    const TBeginFiltering* Worker() const { return m_worker.get(); }

    TRzBitBtn* BitBtnBuild;
    TLabel* LabelCaption;
    QTimer* Timer1;
    QTimer* Timer2;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetCaptionColor(int color);

    FilteringInputs m_inputs;
    std::unique_ptr<TBeginFiltering> m_worker;
    int m_captionColor = 17919;
};

// The dialog of the current run (set when a run starts).
extern TfilteringForm* filteringForm;

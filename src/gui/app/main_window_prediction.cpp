// The main window's command that opens the prediction window.
#include "app/main_window.h"
#include "prediction/prediction_form.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QMenu>
#include <QToolBar>

// Adds a "Prediction" item to the Tickets menu and a tool button at the end of the main toolbar,
// and routes both to BttPredictionClick.
void TfrmMaim::BuildPredictionCommands()
{
    Prediction1 = MnuTickets->addAction(QStringLiteral("Prediction"));
    Prediction1->setObjectName(QStringLiteral("Prediction1"));
    ConnectCommand(Prediction1, &QAction::triggered, this, &TfrmMaim::BttPredictionClick);
    BttPrediction = new TRzToolButton(TbrMain);
    BttPrediction->setObjectName(QStringLiteral("BttPrediction"));
    BttPrediction->setText(QStringLiteral("Prediction"));
    TbrMain->addWidget(BttPrediction);
    ConnectCommand(BttPrediction, &QToolButton::clicked, this, &TfrmMaim::BttPredictionClick);
}

void TfrmMaim::BttPredictionClick()
{
    // PredictionForm points to a form only while the dialog runs; exec blocks until it closes,
    // then the form is deleted and the pointer reset to null so no freed form stays reachable
    // between runs.
    PredictionForm = new TPredictionForm(this);
    PredictionForm->exec();
    delete PredictionForm;
    PredictionForm = nullptr;
}

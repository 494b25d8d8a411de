/*
 * Asks which of three file kinds to export, then hands PredictionForm's trend grid and the
 * matching kind number to ExportGridToFile. Html starts checked, and the three radio buttons share
 * one parent, so exactly one is chosen when Ok is pressed. The prediction window creates this
 * dialog, runs it modally and deletes it.
 */
#include "prediction/export_form.h"

#include "common/grid_export_view.h"
#include "prediction/prediction_form.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

// Non-null only while the prediction window has the dialog open.
TexportForm* exportForm = nullptr;

TexportForm::TexportForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("exportForm"));
    setWindowTitle(QStringLiteral("Export"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new TRzPageControl(this);
    auto* sheet = new QWidget(tabs);
    auto* choices = new QVBoxLayout(sheet);
    htmlRadioButton = new QRadioButton(QStringLiteral("Export to Html"), sheet);
    htmlRadioButton->setObjectName(QStringLiteral("htmlRadioButton"));
    htmlRadioButton->setChecked(true);
    txtRadioButton = new QRadioButton(QStringLiteral("Export to Txt"), sheet);
    txtRadioButton->setObjectName(QStringLiteral("txtRadioButton"));
    excelRadioButton = new QRadioButton(QStringLiteral("Export to Excel"), sheet);
    excelRadioButton->setObjectName(QStringLiteral("excelRadioButton"));
    choices->addWidget(htmlRadioButton);
    choices->addWidget(txtRadioButton);
    choices->addWidget(excelRadioButton);
    tabs->addTab(sheet, QStringLiteral("Export  "));
    layout->addWidget(tabs);
    auto* buttons = new QHBoxLayout;
    RzBitBtn2 = new TRzBitBtn(QStringLiteral("Ok(&S)"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new TRzBitBtn(QStringLiteral("Close(&C)"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    layout->addLayout(buttons);
    // The size is frozen from the layout once every control is in place.
    setFixedSize(sizeHint());
    // Centred over its owner, whole on the screen, before it is first shown.
    CentreOnScreen(this, owner);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TexportForm::RzBitBtn2Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TexportForm::RzBitBtn3Click);
}

void TexportForm::RzBitBtn2Click()
{
    // The kind numbers follow the prediction window's Save menu: 3 for Html, 1 for text, 2 for
    // spreadsheet. The grid written is always distributingDBGridEh. With no prediction window
    // nothing is written, and the dialog closes either way.
    if (PredictionForm) {
        if (htmlRadioButton->isChecked())
            ExportGridToFile(PredictionForm->distributingDBGridEh, true, 3);
        else if (txtRadioButton->isChecked())
            ExportGridToFile(PredictionForm->distributingDBGridEh, true, 1);
        else if (excelRadioButton->isChecked())
            ExportGridToFile(PredictionForm->distributingDBGridEh, true, 2);
    }
    close();
}

void TexportForm::RzBitBtn3Click()
{
    close();
}

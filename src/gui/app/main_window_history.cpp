// The main window's commands that open the drawing-history editor and the download.
#include "app/globals.h"
#include "app/main_window.h"
#include "lottery/drawing_history.h"
#include "lottery/drawings_form.h"
#include "lottery/update_form.h"
#include "statistics/statistic_form.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QBoxLayout>
#include <QMenu>
#include <QToolBar>

namespace {

// The layout that holds the widget, searched from the given layout down.
QBoxLayout* RowHolding(QLayout* layout, QWidget* widget)
{
    // Searches depth-first. A layout that is not a box, or a null one, ends its branch, so a
    // widget held by a grid is not found, even when that grid is nested inside a box.
    // itemAt(i)->layout() is null for widget and spacer items.
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (!box)
        return nullptr;
    // The widget's own row is checked before any nested layout, so the box that lists the widget
    // among its direct items is returned.
    if (box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < box->count(); ++i)
        if (QBoxLayout* inner = RowHolding(box->itemAt(i)->layout(), widget))
            return inner;
    return nullptr;
}

} // namespace

void TfrmMaim::BuildHistoryCommands()
{
    EditDraings = new QAction(QStringLiteral("Edit Drawings"), this);
    EditDraings->setObjectName(QStringLiteral("EditDraings"));
    DrawingsUpdate2 = new QAction(QStringLiteral("Drawings Update"), this);
    DrawingsUpdate2->setObjectName(QStringLiteral("DrawingsUpdate2"));
    // Each insert goes just above MnuExit, so the File menu reads Edit Drawings, Drawings Update,
    // a separator, then Exit.
    MnuFile->insertAction(MnuExit, EditDraings);
    MnuFile->insertAction(MnuExit, DrawingsUpdate2);
    MnuFile->insertSeparator(MnuExit);
    ConnectCommand(EditDraings, &QAction::triggered, this, &TfrmMaim::EditDraingsClick);
    ConnectCommand(DrawingsUpdate2, &QAction::triggered, this, &TfrmMaim::DrawingsUpdate2Click);

    BtnJumptoLine = new TRzToolButton(TbrMain);
    BtnJumptoLine->setObjectName(QStringLiteral("BtnJumptoLine"));
    BtnJumptoLine->setText(QStringLiteral("Drawings"));
    SetHint(BtnJumptoLine, QStringLiteral("Edit Drawings"));
    // value(0) is null on an empty tool bar, and inserting before null appends, so either way the
    // button ends up first.
    TbrMain->insertWidget(TbrMain->actions().value(0), BtnJumptoLine);
    ConnectCommand(BtnJumptoLine, &QToolButton::clicked, this, &TfrmMaim::EditDraingsClick);

    // Needs ComboDrawndata and its parent, built in BuildGeneratorPanel, to exist already. If no
    // box row holds the combo box, the Edit button is created but placed in no layout.
    RzButton50 = new TRzButton(QStringLiteral("Edit"), ComboDrawndata->parentWidget());
    RzButton50->setObjectName(QStringLiteral("RzButton50"));
    // indexOf + 1 puts Edit directly after the combo box in its row.
    if (QBoxLayout* row = RowHolding(ComboDrawndata->parentWidget()->layout(), ComboDrawndata))
        row->insertWidget(row->indexOf(ComboDrawndata) + 1, RzButton50);
    ConnectCommand(RzButton50, &QPushButton::clicked, this, &TfrmMaim::EditDraingsClick);
}

void TfrmMaim::EditDraingsClick()
{
    CloseStatisticForm();
    // The editor refreshes the drawing list, or reloads the lottery, as it closes.
    DrawingsForm = new TDrawingsForm(this);
    DrawingsForm->exec();
    delete DrawingsForm;
    DrawingsForm = nullptr;
}

void TfrmMaim::DrawingsUpdate2Click()
{
    CloseStatisticForm();
    updateForm = new TupdateForm(this);
    // The count is read from g_DrawingsFile before the dialog opens, so the form receives the
    // number of drawing lines as they stood before the update.
    updateForm->DrawingsBefore = static_cast<int>(LoadDrawingLines(g_DrawingsFile).size());
    updateForm->exec();
    delete updateForm;
    updateForm = nullptr;
}

/*
 * Checks the main window's frame, each test in its own TempProgramFolder with its own
 * ProgramHarness so that no state passes between tests. It covers class-name matching that ignores
 * ASCII case, status-tip hints reaching the status field, the exit button hiding the window, and
 * an exception thrown by a connected handler. Such an exception must be reported through the
 * prompts log while the window stays shown.
 */
#include "app/main_window.h"
#include "common/class_names.h"
#include "support/gui_fixture.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QStatusTipEvent>
#include <QTest>

TEST(ClassNames, MatchIgnoringAsciiCase)
{
    TRzButton button;
    TRzBitBtn bit;
    EXPECT_TRUE(IsClassNamed(&button, QStringLiteral("trzbutton")));
    EXPECT_TRUE(IsClassNamed(&button, QStringLiteral("TRZBUTTON")));
    // A different class must not match, even though both names begin with the same letters, and an
    // empty name matches nothing.
    EXPECT_FALSE(IsClassNamed(&bit, QStringLiteral("TRzButton")));
    EXPECT_FALSE(IsClassNamed(&button, QString()));
}

TEST(MainFrame, ShowsHintsInTheStatusFieldAndExits)
{
    TempProgramFolder folder;
    ProgramHarness program(folder);
    TfrmMaim* w = program.Start();
    // A status-tip event sent straight to the window must show its text unchanged in
    // RzFieldStatus.
    QStatusTipEvent tip(QStringLiteral("Exit Program"));
    QApplication::sendEvent(w, &tip);
    EXPECT_EQ(w->RzFieldStatus->text(), QStringLiteral("Exit Program"));
    w->BtnExit->click();
    EXPECT_FALSE(w->isVisible());
}

TEST(MainFrame, AnExceptionInAHandlerIsShownAndTheWindowStays)
{
    TempProgramFolder folder;
    ProgramHarness program(folder);
    TfrmMaim* w = program.Start();
    QPushButton thrower(w);
    ConnectCommand(&thrower, &QPushButton::clicked, &thrower, [] { throw std::runtime_error("boom"); });
    thrower.resize(40, 20);
    thrower.show();
    // A real click: the handler's failure is caught where it runs, never inside Qt's
    // event delivery (an exception there leaves Qt's own objects behind).
    QTest::mouseClick(&thrower, Qt::LeftButton);
    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Error"));
    EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("boom"));
    // The failed handler must leave the main window open, not close it along with the error.
    EXPECT_TRUE(w->isVisible());
}

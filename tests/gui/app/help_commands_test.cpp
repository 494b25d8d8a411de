/*
 * Drives the main window's help, link and system commands against a RecordingShell and checks what
 * each asks the shell to open or start. The fixture writes a one-line drawings file and chooses a
 * three-number lottery on it, then starts the window, so every test begins with a lottery
 * selected. OnModal queues a zero-delay timer before opening a dialog, so the timer fires inside
 * the dialog's own event loop, acts on it and closes it. The tests also check menu and toolbar
 * contents, the about box's links and the video list built from read2.ini.
 */
#include "app/about_form.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/maker_links.h"
#include "app/video_form.h"
#include "platform/shell.h"
#include "support/gui_fixture.h"
#include "support/recording_shell.h"
#include "widgets/control_kit.h"

#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

class HelpCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write(QStringLiteral("Drawings/Test.dat"), "12/30/2023 7 8 9\r\n");
        ChooseLottery(folder, QStringLiteral("Test Pick"), 3, QStringLiteral("Test.dat"));
        window = program.Start();
    }

    // Runs `act` on the modal window of class T once `open` has shown it; false when
    // no such window came up (a guard closes whatever did).
    template <class T> bool OnModal(const std::function<void()>& open, const std::function<void(T*)>& act)
    {
        // The timer is queued before open(), so it fires either in the modal's exec loop, with the
        // dialog up, or in processEvents afterwards if open() showed nothing. Closing the modal is
        // what lets a blocking open() return.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* form = qobject_cast<T*>(modal)) {
                seen = true;
                act(form);
            }
            if (modal && modal->isVisible())
                modal->close();
        });
        open();
        QApplication::processEvents();
        return seen;
    }

    // Members initialize in declaration order, so folder must come before program, which takes it
    // in its initializer.
    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
    // Each test reads the requests the commands made from desktop's opened and started lists.
    RecordingShell desktop;
};

TEST_F(HelpCommandsTest, EveryLinkAndProgramCommandHandsItsTextToTheShell)
{
    // click and trigger turn a button or an action into a deferred call, so each table row pairs
    // one command with the single text the shell must receive.
    const auto click = [this](QAbstractButton* b) { return [b] { b->click(); }; };
    const auto trigger = [](QAction* a) { return [a] { a->trigger(); }; };
    // The lottery's links come from its state file, copied from the template.
    const std::vector<std::pair<std::function<void()>, QString>> commands = {
        {click(window->onlineToolButton), "https://trellisgram.example.org/help"},
        {trigger(window->SubmitBug1), "mailto:support@trellisgram.example.org"},
        {trigger(window->VisitUsOnFacebook1), "https://social.example.org/trellisgram"},
        {trigger(window->VisitUsOnTwitter1), "https://microblog.example.org/trellisgram"},
        {trigger(window->VisitUsBlog1), "https://trellisgram.example.org/blog"},
        {trigger(window->Share1), "https://trellisgram.example.org/share"},
        {click(window->playRzBitBtn), "https://trellisgram.example.org/play"},
        {[this] { window->RzBitBtn19Click(); }, "https://microblog.example.org/trellisgram"},
        {[this] { window->RzBitBtn21Click(); }, "https://trellisgram.example.org/share"},
        {click(window->BtnNew), MakerLinks::HomePage},
        {trigger(window->VisitHomepage1), MakerLinks::HomePage},
        {click(window->BtnInternet), MakerLinks::SecondSite},
        {trigger(window->ContactUs1), "mailto:" + MakerLinks::ContactMail},
        {trigger(window->Manual1), MakerLinks::VideoChannel},
        {trigger(window->DrawingsUpdate1), MakerLinks::VideoChannelSubscribe},
        {click(window->RzToolButton1), MakerLinks::VideoChannelSubscribe},
        {click(window->RzToolButton2), MakerLinks::ProductPage},
        {trigger(window->CheckUpdate1), "update.exe"},
    };
    for (const auto& [run, expected] : commands) {
        // Clearing before each command means each row must produce exactly one request, its own,
        // and never a leftover.
        desktop.opened.clear();
        run();
        EXPECT_EQ(desktop.opened, QStringList{expected});
    }
    // No link command started a program, not even the "update.exe" row, which goes through opened.
    EXPECT_TRUE(desktop.started.isEmpty());
    // The maker's addresses are set, and none of them is a lottery's link.
    for (const QString& address : {MakerLinks::HomePage, MakerLinks::SecondSite, MakerLinks::ContactMail})
        EXPECT_FALSE(address.isEmpty());
    EXPECT_FALSE(MakerLinks::SecondSite.contains(QStringLiteral("://")));

    // An empty mail address still asks for the bare scheme.
    window->Mailtourl.clear();
    // With Mailtourl cleared, SubmitBug1 asks for "mailto:" alone, so its address comes from that
    // field.
    desktop.opened.clear();
    window->SubmitBug1->trigger();
    EXPECT_EQ(desktop.opened, QStringList{"mailto:"});

    desktop.opened.clear();
    window->Notepad1->trigger();
    window->calculatorcounter1->trigger();
    // DisplaySet1 is triggered, but started expects only two programs, so it must start nothing,
    // open nothing and raise no prompt.
    window->DisplaySet1->trigger();
    EXPECT_EQ(desktop.started, (QStringList{"notepad", "calc"}));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(program.Prompts().Log().empty());
}

TEST_F(HelpCommandsTest, TheMenusAndTheToolBarHoldTheirCommands)
{
    // Separators are skipped and each entry pairs objectName with text, so a renamed action and a
    // changed caption both fail.
    const auto captions = [](QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->objectName() + '=' + a->text();
        return texts;
    };
    // The system menu is compared whole and in order, while the help menu only has to contain each
    // listed item, so extra entries there pass.
    EXPECT_EQ(captions(window->MnuSystem), (QStringList{"DisplaySet1=System Set", "Notepad1=Notepad...",
                                                        "calculatorcounter1=Counter..."}));
    const QStringList help = captions(window->MnuHelp);
    for (const char* item :
         {"Manual1=Watch Video Tutorial", "DrawingsUpdate1=Subscribe to my Youtube Channel",
          "VisitHomepage1=Visit Homepage", "VisitUsOnFacebook1=Visit Us On Facebook",
          "VisitUsOnTwitter1=Visit Us On Twitter", "VisitUsBlog1=Visit Us Blog", "Share1=Share",
          "SubmitBug1=Submit Bug...", "ContactUs1=Contact Us", "CheckUpdate1=Check Update",
          "About1=About..."})
        EXPECT_TRUE(help.contains(QString::fromLatin1(item))) << item;

    struct Tool
    {
        const char* name;
        const char* caption;
        const char* hint;
    };
    const Tool tools[] = {
        {"BtnVideo", "Video", ""},
        {"onlineToolButton", "Online", "Online Help"},
        {"BtnNew", "Visit Tarnwick Home Page", ""},
        {"BtnInternet", "Home", "Home Page"},
        {"RzToolButton1", "Subscribe Youtube Channel", ""},
        {"RzToolButton2", "Velmora", "Velmora"},
    };
    for (const Tool& t : tools) {
        // Buttons are looked up by object name under TbrMain; an empty hint means the tooltip must
        // be empty.
        auto* b = window->TbrMain->findChild<TRzToolButton*>(QString::fromLatin1(t.name));
        ASSERT_NE(b, nullptr) << t.name;
        EXPECT_EQ(b->text(), QString::fromLatin1(t.caption)) << t.name;
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(t.hint)) << t.name;
    }
    EXPECT_EQ(window->playRzBitBtn->text(), QStringLiteral("Play Online"));
    // The play button sits on TabSheet6, not on the toolbar.
    EXPECT_TRUE(window->TabSheet6->isAncestorOf(window->playRzBitBtn));
}

TEST_F(HelpCommandsTest, TheAboutBoxOpensItsLinks)
{
    const bool seen = OnModal<TaboutForm>(
        [this] { window->About1->trigger(); },
        [this](TaboutForm* form) {
            EXPECT_EQ(form->windowTitle(), QStringLiteral("About"));
            EXPECT_EQ(form->Label4->text(), QStringLiteral("Trellisgram Generator"));
            EXPECT_EQ(form->Label2->text(), QStringLiteral("Version: 2022.2"));
            // A right or middle click is no click on a link.
            QTest::mouseClick(form->Label5, Qt::RightButton);
            QTest::mouseClick(form->Label7, Qt::MiddleButton);
            QTest::mouseClick(form->Label5, Qt::LeftButton);
            QTest::mouseClick(form->Label7, Qt::LeftButton);
            // Label6 is clicked too but must add nothing to opened.
            QTest::mouseClick(form->Label6, Qt::LeftButton);
            // Label5 opens its text as shown, while Label7 gets the "mailto:" prefix.
            EXPECT_EQ(desktop.opened, (QStringList{form->Label5->text(), "mailto:" + form->Label7->text()}));
            form->BitBtnOk->click();
        });
    EXPECT_TRUE(seen);
    // Once the box is closed, the global aboutForm must be null again.
    EXPECT_EQ(aboutForm, nullptr);
    // The first link, Label5's text, is the maker's home page.
    EXPECT_EQ(desktop.opened.value(0), MakerLinks::HomePage);
}

TEST_F(HelpCommandsTest, TheVideoListShowsTheFirstFiveLinesOfItsFile)
{
    // Six lines are written but only the first five show, so "F|w" appears nowhere. A line without
    // "|" shows an empty title and the whole line as its link, and "D|" shows an empty link.
    folder.Write(QStringLiteral("read2.ini"), "A|x\r\nB|y\r\nno title here\r\nD|\r\nE|v\r\nF|w\r\n");
    window->WatchVideoTutorialurl = QStringLiteral("https://example.org/more");
    const bool seen = OnModal<TFormVideo>(
        [this] { window->BtnVideo->click(); },
        [](TFormVideo* form) {
            const std::vector<std::pair<TLabel*, const char*>> shown = {
                {form->Label4, "A"},  {form->Label5, "x"}, {form->Label2, "B"},
                {form->Label1, "y"},  {form->Label6, ""},  {form->Label3, "no title here"},
                {form->Label7, "D"},  {form->Label8, ""},  {form->Label11, "E"},
                {form->Label12, "v"},
            };
            for (const auto& [label, text] : shown)
                EXPECT_EQ(label->text(), QString::fromLatin1(text)) << label->objectName().toStdString();
            // Label10 shows the window's WatchVideoTutorialurl as it was set before the click.
            EXPECT_EQ(form->Label10->text(), QStringLiteral("https://example.org/more"));
            // Title labels open nothing; links open what they show.
            QTest::mouseClick(form->Label4, Qt::LeftButton);
            QTest::mouseClick(form->Label1, Qt::LeftButton);
            QTest::mouseClick(form->Label10, Qt::LeftButton);
            form->BitBtnOk->click();
        });
    EXPECT_TRUE(seen);
    EXPECT_EQ(FormVideo, nullptr);
    // Label4 is a title, so only the clicks on Label1 and Label10 reach the shell, in that order.
    EXPECT_EQ(desktop.opened, (QStringList{"y", "https://example.org/more"}));
}

TEST_F(HelpCommandsTest, WithoutItsFileTheVideoListDoesNotOpen)
{
    QFile::remove(folder.File(QStringLiteral("read2.ini")));
    bool anyModal = false;
    QTimer::singleShot(0, [&anyModal] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            anyModal = true;
            modal->close();
        }
    });
    window->BtnVideo->click();
    QApplication::processEvents();
    // Without read2.ini, BtnVideo shows no modal and raises no prompt, so the timer finds nothing
    // to close.
    EXPECT_FALSE(anyModal);
    EXPECT_TRUE(program.Prompts().Log().empty());

    // A list whose file has gone by the time it shows closes itself; a guard ends a list
    // that stays open, late enough that only that fault meets it, never a busy machine.
    TFormVideo form(window);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &form, [&form] { form.done(42); });
    guard.start(120000);
    // The guard would make exec return 42, so only a form that closes itself yields Rejected.
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

} // namespace

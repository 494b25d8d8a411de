#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/ini_file.h"
#include "support/gui_fixture.h"
#include "tickets/bouns_form.h"
#include "widgets/control_kit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QByteArray kHistory = "12/29/2023 4 5 6\r\n12/30/2023 7 8 9\r\n12/31/2023 1 2 3\r\n";

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write(QStringLiteral("Drawings/Test_Pick-3.dat"), kHistory);
        ChooseLottery(folder, QStringLiteral("Test Pick-3"), 3, QStringLiteral("Test_Pick-3.dat"));
    }
    TempProgramFolder folder;
    ProgramHarness program{folder};
};

TEST_F(StartupTest, LoadsTheChosenLotteryOnFirstShow)
{
    ASSERT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Test Pick-3"))));
    TfrmMaim* w = program.Start();
    EXPECT_TRUE(program.Prompts().Log().empty())
        << program.Prompts().Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Velmora Generator"));
    EXPECT_EQ(w->LabelLotteryName->text(), QStringLiteral("Lottery  Name: Test Pick-3"));
    EXPECT_EQ(g_Match, 3);
    EXPECT_EQ(g_DrawingsFile, folder.File(QStringLiteral("Drawings/Test_Pick-3.dat")));
    EXPECT_EQ(g_TicketsFile, folder.File(QStringLiteral("Data/Tickets.Txt")));
    // The drawing list holds the dates, the last one chosen, and its digits are in force.
    ASSERT_EQ(w->ComboDrawndata->count(), 3);
    EXPECT_EQ(w->ComboDrawndata->currentIndex(), 2);
    EXPECT_EQ(w->ComboDrawndata->currentText(), QStringLiteral("12/31/2023"));
    EXPECT_EQ(g_LastDrawingDigits, (std::vector<int>{1, 2, 3}));
    // Choosing another drawing follows it.
    w->ComboDrawndata->setCurrentIndex(0);
    EXPECT_EQ(g_LastDrawingDigits, (std::vector<int>{4, 5, 6}));
    // A lottery met for the first time gets its folder, its state file and its positions.
    EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("Test Pick-3/Current_Set.ini"))));
    DataMod->tmpQuery->SetSQL(QStringLiteral("select IncludePos from Filters"));
    DataMod->tmpQuery->Open();
    EXPECT_EQ(DataMod->tmpQuery->Field(0), QStringLiteral("1 2 3"));
    // Three-position layout: no fourth row, sums up to 27, "Position" captions.
    EXPECT_TRUE(w->DigitButtons[30]->isHidden());
    EXPECT_FALSE(w->DigitButtons[29]->isHidden());
    EXPECT_FALSE(w->SumBoxes[27]->isHidden());
    EXPECT_TRUE(w->SumBoxes[28]->isHidden());
    EXPECT_EQ(w->sdtRzComboBox->count(), 4);
    EXPECT_EQ(w->PositionLabels[0]->text(), QStringLiteral("Position 1:"));
    EXPECT_EQ(w->RzComboBox6->itemText(1), QStringLiteral("123  Rundown"));
}

TEST_F(StartupTest, FourPositionLotteryGetsTheFourthRow)
{
    folder.Write(QStringLiteral("Drawings/Test_Pick-4.dat"), "1/1/2024 1 2 3 4\r\n");
    ChooseLottery(folder, QStringLiteral("Test Pick-4"), 4, QStringLiteral("Test_Pick-4.dat"));
    TfrmMaim* w = program.Start();
    EXPECT_FALSE(w->DigitButtons[39]->isHidden());
    EXPECT_FALSE(w->SumBoxes[36]->isHidden());
    EXPECT_EQ(w->sdtRzComboBox->itemText(4), QStringLiteral("Quadruple"));
    EXPECT_EQ(w->PositionLabels[3]->text(), QStringLiteral("Position 4:"));
    EXPECT_EQ(g_LastDrawingDigits, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(StartupTest, RestoresTheGridAfterARestart)
{
    TfrmMaim* w = program.Start();
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(w->GridCells[k]->currentIndex(), k);
    w->GridCells[0]->setCurrentIndex(9);
    w->GridCells[8]->setCurrentIndex(3);
    program.Stop();
    w = program.Start();
    EXPECT_EQ(w->GridCells[0]->currentIndex(), 9);
    EXPECT_EQ(w->GridCells[4]->currentIndex(), 4);
    EXPECT_EQ(w->GridCells[8]->currentIndex(), 3);
}

TEST_F(StartupTest, WithoutStateKeysStartsFromTheDefaults)
{
    QDir().mkpath(folder.File(QStringLiteral("Test Pick-3")));
    folder.Write(QStringLiteral("Test Pick-3/Current_Set.ini"), "[Other]\r\nx=1\r\n");
    TfrmMaim* w = program.Start();
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 0 Pages."));
    EXPECT_EQ(w->ComboRight->currentText(), QStringLiteral("AND"));
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(w->GridCells[k]->currentIndex(), k);
    // An existing folder gets no new default conditions; the working filters it inherits
    // lose only the fourth position, which a three-position game does not have.
    DataMod->tmpQuery->SetSQL(QStringLiteral("select Condition, IncludePos from Filters"));
    DataMod->tmpQuery->Open();
    EXPECT_EQ(DataMod->tmpQuery->Field(0), QString());
    EXPECT_EQ(DataMod->tmpQuery->Field(1), QStringLiteral("1 2 3"));
}

TEST_F(StartupTest, MissingMainDatabaseReportsAndStillOpens)
{
    QFile::remove(folder.File(QStringLiteral("Data/Corvandrel_data.mdb")));
    TfrmMaim* w = program.Start();
    const auto& log = program.Prompts().Log();
    ASSERT_EQ(log.size(), 2u); // once while connecting, once when the first show opens its queries
    for (const auto& asked : log) {
        EXPECT_EQ(asked.caption, QStringLiteral("Error"));
        EXPECT_TRUE(asked.text.contains(QStringLiteral("Corvandrel_data.mdb"))) << asked.text.toStdString();
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trellisgram Generator"));
    EXPECT_EQ(w->ComboDrawndata->count(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Data/Corvandrel_data.mdb"))));
}

// A start that fails on its database still has the program's paths: the commands run
// after it work on the program folder's files, never on the folder the program was
// started from, and their messages name the files in full.
TEST_F(StartupTest, AfterAFailedStartCommandsStayInTheProgramFolder)
{
    folder.Write(QStringLiteral("Data/Corvandrel_data.mdb"), ""); // a database without tables
    folder.Write(QStringLiteral("Data/Tickets.Txt"), "");
    QTemporaryDir work;
    QTemporaryDir chosen; // where the user saves a filter set
    const QString started = QDir::currentPath();
    struct Back
    {
        QString folder;
        ~Back() { QDir::setCurrent(folder); }
    } back{started};
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    // As in a fresh process: nothing set before the start.
    g_AppFolder.clear();
    g_LotteryFolder.clear();
    g_TicketsFile.clear();
    g_DrawingsFile.clear();

    TfrmMaim* w = program.Start();
    ASSERT_FALSE(program.Prompts().Log().empty()); // the failed start was told
    program.Prompts().Clear();
    QTimer::singleShot(0, [] {
        if (auto* form = qobject_cast<TbounsForm*>(QApplication::activeModalWidget())) {
            form->RzEdit1->setText(QStringLiteral("1 2"));
            form->RzBitBtn1->click();
        }
    });
    w->AddBounsNumber1->trigger();
    program.Prompts().QueueFile(chosen.filePath(QStringLiteral("Mine.FLT")));
    w->SaveFilters1->trigger();

    EXPECT_TRUE(QDir(work.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                    .isEmpty())
        << QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u'|').toStdString();
    const QStringList texts = program.Prompts().Texts();
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Read File Error: ") + folder.File(QStringLiteral("Data/Tickets.Txt"))))
        << texts.join(u'|').toStdString();
    for (const QString& text : texts)
        for (const char* file : {"Tickets.Txt", "tmp.Txt", "Current_Set.ini", "Filters_Data.mdb"})
            if (text.contains(QLatin1String(file))) {
                EXPECT_TRUE(text.contains(folder.Path()) || text.contains(chosen.path()))
                    << text.toStdString();
            }
}

TEST(StartupDefaults, WithoutLotterySetIniUsesTheDefaultLottery)
{
    TempProgramFolder folder;
    QFile::remove(folder.File(QStringLiteral("Lottery_Set.ini")));
    ProgramHarness program(folder);
    program.Start();
    EXPECT_EQ(g_LotteryName, QStringLiteral("Delaware Midday Pick-4"));
    EXPECT_EQ(g_From, 9);
    EXPECT_EQ(g_Match, 4);
    EXPECT_EQ(g_Bouns, 1);
    EXPECT_EQ(g_LotteryFolder, folder.File(QStringLiteral("Delaware Midday Pick-4/")));
    EXPECT_EQ(g_DrawingsFile, folder.File(QStringLiteral("Drawings/Delaware_Midday_Pick-4.dat")));
}

// A lottery name is a folder name: one that leads out of the program folder is refused
// as the new-lottery dialog refuses it, and the user is told.
TEST(StartupDefaults, ALotteryNameLeadingOutOfTheProgramFolderLoadsTheDefaultLottery)
{
    TempProgramFolder folder;
    ChooseLottery(folder, QStringLiteral("../outside"), 3, QStringLiteral("../outside.dat"));
    const QDir parent(folder.Path() + QStringLiteral(".."));
    ASSERT_FALSE(parent.exists(QStringLiteral("outside")));
    ProgramHarness program(folder);
    TfrmMaim* w = program.Start();
    w->close();
    EXPECT_EQ(g_LotteryName, QStringLiteral("Delaware Midday Pick-4"));
    EXPECT_EQ(g_LotteryFolder, folder.File(QStringLiteral("Delaware Midday Pick-4/")));
    EXPECT_EQ(g_DrawingsFile, folder.File(QStringLiteral("Drawings/Delaware_Midday_Pick-4.dat")));
    EXPECT_FALSE(parent.exists(QStringLiteral("outside")));
    EXPECT_FALSE(parent.exists(QStringLiteral("outside.dat")));
    ASSERT_EQ(program.Prompts().Log().size(), 1u) << program.Prompts().Texts().join(u'|').toStdString();
    EXPECT_TRUE(program.Prompts().Log()[0].text.contains(QStringLiteral("../outside")));
}

TEST(StartupDefaults, ShippedDataOpensOnTheFourDigitSample)
{
    TempProgramFolder folder;
    ProgramHarness program(folder);
    TfrmMaim* w = program.Start();
    EXPECT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    EXPECT_GT(w->ComboDrawndata->count(), 1000);
    EXPECT_EQ(g_LastDrawingDigits.size(), 4u);
}

} // namespace

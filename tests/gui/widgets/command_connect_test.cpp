#include "platform/errors.h"
#include "support/scripted_prompter.h"
#include "widgets/command_connect.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QPushButton>
#include <stdexcept>

namespace {

class Handlers : public QObject
{
public:
    void Fail() { throw EFileError(QStringLiteral("Cannot open file: x.Txt")); }
    void Take(int index) { taken.push_back(index); }
    std::vector<int> taken;
};

// A handler's failure is shown in the "Error" box where it happens: the signal's emitter
// sees no exception and the window goes on working.
TEST(ConnectCommand, ShowsAHandlersFailureInsteadOfPassingItThroughTheSignal)
{
    ScriptedPrompter prompts;
    Handlers handlers;
    QPushButton button;
    ConnectCommand(&button, &QPushButton::clicked, &handlers, &Handlers::Fail);
    ConnectCommand(&button, &QPushButton::clicked, &handlers, [] { throw 42; });
    EXPECT_NO_THROW(button.click());
    ASSERT_EQ(prompts.Log().size(), 2u);
    EXPECT_EQ(prompts.Log()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(prompts.Log()[0].text, QStringLiteral("Cannot open file: x.Txt"));
    EXPECT_EQ(prompts.Log()[0].icon, Prompter::Icon::Error);
    EXPECT_EQ(prompts.Log()[1].caption, QStringLiteral("Error"));
    EXPECT_NO_THROW(button.click());
    EXPECT_EQ(prompts.Log().size(), 4u);
}

// As with connect, a handler takes as many of the signal's leading arguments as it wants.
TEST(ConnectCommand, PassesTheSignalsArgumentsTheHandlerTakes)
{
    ScriptedPrompter prompts;
    Handlers handlers;
    QComboBox combo;
    int calls = 0;
    ConnectCommand(&combo, &QComboBox::currentIndexChanged, &handlers, &Handlers::Take);
    ConnectCommand(&combo, &QComboBox::currentIndexChanged, &handlers, [&] { ++calls; });
    ConnectCommand(&combo, &QComboBox::currentTextChanged, &handlers,
                   [&](const QString& text) { handlers.taken.push_back(text.toInt()); });
    combo.addItems({QStringLiteral("10"), QStringLiteral("20")});
    combo.setCurrentIndex(1);
    EXPECT_EQ(handlers.taken, (std::vector<int>{0, 10, 1, 20}));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(prompts.Log().empty());
}

} // namespace

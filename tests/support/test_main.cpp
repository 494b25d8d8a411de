#include <gtest/gtest.h>
#include <QTemporaryDir>

#ifdef TRELLIS_GUI_TESTS
#include "widgets/application.h"
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv)
{
    // The key earlier versions signed their change records with lives in the user's data
    // folder, which the program reads: tests keep a folder of their own, never the real one.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
#ifdef TRELLIS_GUI_TESTS
    // Offscreen, the windows open on the smallest common laptop screen, 1366x768, so the
    // tests see what such a user sees.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TRELLIS_TEST_DATA_DIR "/offscreen_1366x768.json");
    TrellisApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

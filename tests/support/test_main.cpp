#include <gtest/gtest.h>

#ifdef TRELLIS_GUI_TESTS
#include "widgets/application.h"
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv)
{
#ifdef TRELLIS_GUI_TESTS
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    TrellisApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

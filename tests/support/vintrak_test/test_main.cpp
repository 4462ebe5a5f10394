// One main for every suite: Qt needs its application object for plugins (SQL
// drivers, the offscreen platform) and for event pumping.
#include "platform/os/LocalTimeZone.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    vintrak::platform::os::pinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

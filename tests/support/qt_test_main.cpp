// The main of every Qt test suite: an offscreen QApplication with the
// application's fonts around the tests, and the registry emptied before the application goes away.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "util/registry.h"
#include "widgets/app_fonts.h"

int main(int argc, char** argv) {
    // One fixed local zone (UTC+3, no daylight saving) so local date-times read
    // the same on every machine.
    setenv("TZ", "<+03>-3", 1);
    tzset();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Registry::global().clear();
    return result;
}

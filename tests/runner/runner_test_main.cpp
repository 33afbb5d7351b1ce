// The runner suite's main: an offscreen QApplication around the tests, and the
// registry emptied before the application goes away.
#include <QApplication>

#include <gtest/gtest.h>

#include "util/registry.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Registry::global().clear();
    return result;
}

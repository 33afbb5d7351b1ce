#include "support/run_coroutine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <iostream>

const std::chrono::milliseconds kCoroutineSafetyDeadline = std::chrono::minutes(5);

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    QElapsedTimer elapsed;
    elapsed.start();
    bool turned = false;
    while (!condition()) {
        // The loop turns at least once, however long this thread waited to run.
        if (turned && elapsed.elapsed() > deadline.count()) {
            // A safety deadline that passed is a hung wait: say where, for the log.
            if (deadline >= std::chrono::seconds(1)) {
                const ::testing::TestInfo* test =
                    ::testing::UnitTest::GetInstance()->current_test_info();
                std::cerr << "waitUntil: nothing happened within " << deadline.count() / 1000
                          << " s" << (test ? " in " : "")
                          << (test ? std::string(test->test_suite_name()) + "." + test->name()
                                   : std::string())
                          << std::endl;
            }
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        turned = true;
    }
    return true;
}

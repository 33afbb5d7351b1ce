#include "support/run_coroutine.h"

#include <QCoreApplication>
#include <QElapsedTimer>

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > deadline.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

/*
 * Repeats one combined check through waitUntil; all four sources must be quiet in the same pass,
 * since one may start work in another.
 */
#include "support/background_work.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "services/core/record_box_writes.h"
#include "util/http/h_client.h"
#include "widgets/staged_build.h"

bool waitForBackgroundWork(std::chrono::milliseconds deadline) {
    return waitUntil(
        [] {
            // Widgets left by deleteLater go before the counts are read.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return HClient::requestsInFlight() == 0 &&
                   QThreadPool::globalInstance()->activeThreadCount() == 0 &&
                   RecordBoxWrites::instance().isIdle() && StagedBuild::runningCount() == 0;
        },
        deadline);
}

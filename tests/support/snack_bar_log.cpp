/*
 * Reads and clears a window's message bars through its SnackBarHost; without a host the log is
 * empty and clearing does nothing.
 */
#include "support/snack_bar_log.h"

#include "widgets/busy_guard.h"
#include "widgets/snack_bar.h"
#include "widgets/snack_bar_host.h"

QStringList snackBarLog(QWidget* window) {
    QStringList texts;
    SnackBarHost* host = SnackBarHost::find(window);
    if (!host) {
        return texts;
    }
    QList<SnackBar::Request> requests = host->waiting();
    if (host->current()) {
        // The bar on screen goes ahead of the waiting ones: error "A" showing and "B" waiting give
        // "!A", "B".
        requests.prepend({host->current()->message(), host->current()->isError()});
    }
    for (const SnackBar::Request& request : requests) {
        if (request.message != BusyGuard::startedNotice()) {
            texts << (request.isError ? QStringLiteral("!") : QString()) + request.message;
        }
    }
    return texts;
}

void clearSnackBars(QWidget* window) {
    if (SnackBarHost* host = SnackBarHost::find(window)) {
        while (host->current()) {
            host->hideCurrent();
        }
    }
}

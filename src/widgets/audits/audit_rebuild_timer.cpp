/*
 * Builds a zero-interval, single-shot timer owned by `owner` and leaves it stopped; the caller
 * starts it for each wanted rebuild.
 */
#include "widgets/audits/audit_rebuild_timer.h"

#include <QTimer>

QTimer* makeAuditRebuildTimer(QObject* owner, std::function<void()> rebuild) {
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, owner, std::move(rebuild));
    return timer;
}

/*
 * Each call completes at once and discards its arguments, so callers can await it unconditionally.
 */
#include "platform/home_widget_inactive_bridge.h"

QCoro::Task<> HomeWidgetInactiveBridge::setAppGroupId(QString) {
    co_return;
}

QCoro::Task<> HomeWidgetInactiveBridge::saveWidgetData(QString, QString) {
    co_return;
}

QCoro::Task<> HomeWidgetInactiveBridge::updateWidget(QString, QString) {
    co_return;
}

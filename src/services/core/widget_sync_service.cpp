#include "services/core/widget_sync_service.h"

#include "platform/home_widget_bridge.h"

WidgetSyncService::WidgetSyncService(HomeWidgetBridge& bridge, QObject* parent)
    : QObject(parent), m_bridge(bridge) {}

bool WidgetSyncService::isActive() const {
    return m_bridge.isAvailable();
}

QCoro::Task<> WidgetSyncService::refreshNow() {
    // Only a mobile build's widget is refreshed, by its background runner.
    co_return;
}

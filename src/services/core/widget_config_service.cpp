/*
 * Starts one asynchronous read of the widget configuration and publishes the result, present or
 * not, through an observable.
 */
#include "services/core/widget_config_service.h"

#include <QPointer>

#include "services/core/widget_config_store.h"

WidgetConfigService::WidgetConfigService(Preferences& preferences, QObject* parent)
    : QObject(parent), m_preferences(preferences) {}

void WidgetConfigService::onInit() {
    load();
}

QCoro::Task<> WidgetConfigService::load() {
    // Guards against this object being destroyed during the wait; the result is then dropped.
    QPointer<WidgetConfigService> self(this);
    std::optional<WidgetConfig> read = co_await WidgetConfigStore::read(m_preferences);
    if (self) {
        config.set(std::move(read));
    }
}

/*
 * Builds the widget configuration from separate text preferences. The two helpers decode the JSON
 * lists and turn bad text into an empty result instead of an error, so a damaged list costs only
 * that list and the rest of the configuration is still returned.
 */
#include "services/core/widget_config_store.h"

#include <QStringList>

#include "platform/preferences.h"
#include "util/json_qt.h"

namespace {

QList<WidgetAggregateBusiness> widgetBusinesses(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) {
        return {};
    }
    try {
        const Json list = JsonQt::parse(text->toUtf8());
        if (!list.is_array()) {
            return {};
        }
        QList<WidgetAggregateBusiness> businesses;
        for (const Json& element : list) {
            businesses.append(WidgetAggregateBusiness::fromJson(element));
        }
        return businesses;
    } catch (const std::exception&) {
        return {};
    }
}

QSet<QString> widgetModules(const std::optional<QString>& text) {
    QSet<QString> modules;
    if (!text || text->isEmpty()) {
        return modules;
    }
    try {
        for (const Json& element : JsonQt::parse(text->toUtf8())) {
            // Elements that are not text are skipped one by one: ["FinanceManager", 3] still
            // yields FinanceManager. Only text that fails to parse empties the whole set.
            if (element.is_string()) {
                modules.insert(JsonQt::text(element));
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return modules;
}

}  // namespace

QCoro::Task<std::optional<WidgetConfig>> WidgetConfigStore::read(Preferences& preferences) {
    const std::optional<QString> businessId = preferences.text(kBusinessId);
    const std::optional<QString> corporationId = preferences.text(kCorporationId);
    // Both ids are required for an aggregate configuration too, although its businesses come from
    // their own list.
    if (!businessId || !corporationId) {
        co_return std::nullopt;
    }
    WidgetConfig config;
    config.businessId = *businessId;
    config.corporationId = *corporationId;
    config.businessName = preferences.text(kBusinessName).value_or(QString());
    config.deviceId = preferences.text(kDeviceId);
    config.deviceName = preferences.text(kDeviceName);
    config.accessibleModules = widgetModules(preferences.text(kAccessibleModules));
    // Only the exact text "true" switches this on; a missing entry or "True" leaves it off.
    config.aggregateAll = preferences.text(kAggregateAll) == u"true";
    config.aggregateBusinesses = widgetBusinesses(preferences.text(kAggregateBusinesses));
    co_return config;
}

// The home widget's configuration in the preferences. Only a mobile build's
// widget settings write it; the application only reads it. A list is kept
// as the text of a JSON array, a flag as "true" or "false".
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "models/core/widget_config.h"

class Preferences;

class WidgetConfigStore {
public:
    static inline const QString kBusinessId = QStringLiteral("widget_cfg_biz_id");
    static inline const QString kCorporationId = QStringLiteral("widget_cfg_corp_id");
    static inline const QString kBusinessName = QStringLiteral("widget_cfg_biz_name");
    static inline const QString kDeviceId = QStringLiteral("widget_cfg_device_id");
    static inline const QString kDeviceName = QStringLiteral("widget_cfg_device_name");
    static inline const QString kAccessibleModules =
        QStringLiteral("widget_cfg_accessible_modules");
    static inline const QString kAggregateAll = QStringLiteral("widget_cfg_aggregate_all");
    static inline const QString kAggregateBusinesses =
        QStringLiteral("widget_cfg_aggregate_businesses");

    // Nothing unless both the business id and the corporation id are stored.
    // An aggregate list that does not decode, or has an element that is not
    // a business, reads as empty.
    static QCoro::Task<std::optional<WidgetConfig>> read(Preferences& preferences);
};

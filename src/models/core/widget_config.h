#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include "models/core/widget_aggregate_business.h"

// What the home widget shows: one business (or several summed), and the
// time-clock terminal it watches.
struct WidgetConfig {
    QString corporationId;
    QString businessId;
    QString businessName;
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;
    bool aggregateAll = false;
    QList<WidgetAggregateBusiness> aggregateBusinesses;
    QSet<QString> accessibleModules;

    bool operator==(const WidgetConfig&) const = default;
};

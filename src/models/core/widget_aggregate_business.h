#pragma once

#include <QSet>
#include <QString>

#include "util/json.h"

// One business whose figures the home widget sums with others.
struct WidgetAggregateBusiness {
    QString id;
    QString name;
    QString corporationId;
    QSet<QString> accessibleModules;

    // "id" and "corporationId" are required texts; "name" may be absent
    // (empty), "accessibleModules" too (none). Throws JsonError otherwise.
    static WidgetAggregateBusiness fromJson(const Json& json);
    // The same four keys, the modules as an array.
    Json toJson() const;

    bool operator==(const WidgetAggregateBusiness&) const = default;
};

/*
 * Reads and writes one business of the home widget's sum. Reading is strict about the two ids and
 * lenient about the rest, and writing gives a stable text for equal values.
 */
#include "models/core/widget_aggregate_business.h"

#include <QStringList>

#include <algorithm>

#include "util/json_error.h"
#include "util/json_fields.h"

namespace {

// Turns an absent text into a JsonError that names the key; an empty text is present and passes.
QString requiredText(const Json& json, std::string_view key) {
    std::optional<QString> value = JsonFields::text(json, key);
    if (!value) {
        throw JsonError("widget business: \"" + std::string(key) + "\" is required");
    }
    return *value;
}

}  // namespace

WidgetAggregateBusiness WidgetAggregateBusiness::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("widget business: not an object");
    }
    WidgetAggregateBusiness business;
    business.id = requiredText(json, "id");
    business.corporationId = requiredText(json, "corporationId");
    business.name = JsonFields::text(json, "name").value_or(QString());
    const QStringList modules =
        JsonFields::textList(json, "accessibleModules").value_or(QStringList());
    // The set drops repeats: ["b", "a", "b"] becomes {a, b}, and toJson writes it as ["a", "b"].
    business.accessibleModules = QSet<QString>(modules.begin(), modules.end());
    return business;
}

Json WidgetAggregateBusiness::toJson() const {
    QStringList modules(accessibleModules.begin(), accessibleModules.end());
    // QSet has no fixed iteration order, so without the sort two equal businesses could produce
    // different JSON.
    std::sort(modules.begin(), modules.end());
    Json json = Json::object();
    JsonFields::put(json, "id", std::optional<QString>(id));
    JsonFields::put(json, "name", std::optional<QString>(name));
    JsonFields::put(json, "corporationId", std::optional<QString>(corporationId));
    JsonFields::put(json, "accessibleModules", std::optional<QStringList>(modules));
    return json;
}

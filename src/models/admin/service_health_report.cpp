/*
 * Reads a health answer in two independent parts: the overall status, then the list of components.
 * The overall flag comes from the top-level "status" alone, so a component that is down does not
 * clear it. Just an answer that is not an object is refused here; missing or oddly shaped parts
 * inside it are skipped or left at their defaults.
 */
#include "models/admin/service_health_report.h"

#include "util/json_error.h"
#include "util/json_qt.h"

namespace {

constexpr double kBytesPerGb = 1073741824.0;

// Divides by 1024 three times over, so 5368709120 bytes read as 5.0. A number given as text counts
// as none.
std::optional<double> healthGigabytes(const Json& details, const char* key) {
    const auto it = details.find(key);
    if (it == details.end() || !it->is_number()) {
        return std::nullopt;
    }
    return it->get<double>() / kBytesPerGb;
}

QString componentStatusText(const Json& component) {
    const auto it = component.find("status");
    if (it == component.end() || it->is_null()) {
        return QStringLiteral("null");
    }
    // A status that is not a text is shown as its JSON, so true reads "true".
    return it->is_string() ? JsonQt::text(*it) : QString::fromStdString(it->dump());
}

}  // namespace

ServiceHealthReport ServiceHealthReport::fromJson(const Json& body) {
    if (!body.is_object()) {
        throw JsonError(std::string("a health answer must be an object, found ") +
                        body.type_name());
    }
    ServiceHealthReport report;
    const auto status = body.find("status");
    report.up = status != body.end() && status->is_string() && *status == "UP";
    const auto components = body.find("components");
    // Without a component list the overall flag is still returned, with no details and no disk
    // figures.
    if (components == body.end() || !components->is_object()) {
        return report;
    }
    for (const auto& [name, component] : components->items()) {
        if (!component.is_object()) {
            continue;
        }
        const QString dependency = QString::fromStdString(name);
        report.details.emplace_back(dependency, componentStatusText(component));
        const auto details = component.find("details");
        // The disk component has already been added to the details above like the others; this
        // step only takes its figures in addition.
        if (name == "diskSpace" && details != component.end() && details->is_object()) {
            report.diskFreeGb = healthGigabytes(*details, "free");
            report.diskTotalGb = healthGigabytes(*details, "total");
        }
    }
    return report;
}

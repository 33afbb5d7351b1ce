/*
 * Builds the path of a metric and reads its first measurement as a number, turning each
 * std::exception on the way into an empty result. A caller can thus start several reads together
 * without one missing figure spoiling the others.
 */
#include "services/admin/microservice_metric_reader.h"

#include "util/http/h_client.h"
#include "util/json_qt.h"

QString MicroserviceMetricReader::path(const QString& prefix, const QString& name,
                                       const QString& tag) {
    // For example "/actuator", "jvm.memory.used" and "area:heap" give
    // "/actuator/metrics/jvm.memory.used?tag=area:heap".
    QString metric = prefix + u"/metrics/" + name;
    if (!tag.isEmpty()) {
        metric += u"?tag=" + tag;
    }
    return metric;
}

// The client is held by reference across the wait, so it must outlive the task.
QCoro::Task<std::optional<double>> MicroserviceMetricReader::read(HClient& client, QString path,
                                                                  std::chrono::milliseconds limit) {
    try {
        const HResponse answer = co_await client.get(std::move(path), limit);
        if (answer.statusCode != 200) {
            co_return std::nullopt;
        }
        const Json body = JsonQt::parse(answer.body);
        if (!body.is_object()) {
            co_return std::nullopt;
        }
        const auto measurements = body.find("measurements");
        // The empty check has to come before front(), which is undefined on an empty array.
        if (measurements == body.end() || !measurements->is_array() || measurements->empty()) {
            co_return std::nullopt;
        }
        const Json& first = measurements->front();
        // contains() goes first because operator[] on a const object requires the key to exist.
        if (!first.is_object() || !first.contains("value") || !first["value"].is_number()) {
            co_return std::nullopt;
        }
        const double value = first["value"].get<double>();
        co_return value;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

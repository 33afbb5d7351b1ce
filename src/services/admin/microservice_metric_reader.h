#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class HClient;

// Reads one figure of a service's metrics endpoint: the "value" of the first
// of its "measurements". None for any other status, an answer without a
// measurement, or any failure.
class MicroserviceMetricReader {
public:
    // `tag` goes unencoded after "?tag=" when it is not empty.
    static QString path(const QString& prefix, const QString& name, const QString& tag = {});

    static QCoro::Task<std::optional<double>> read(HClient& client, QString path,
                                                   std::chrono::milliseconds limit);
};

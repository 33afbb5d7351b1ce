#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

enum class ServiceHealth { Up, Down, Unknown };

// What one check of a back-end service found. Figures the service did not
// report are none; `details` keeps its dependencies in the order reported.
struct MicroserviceStatus {
    QString key;
    QString label;
    ServiceHealth health = ServiceHealth::Unknown;
    int64_t responseTimeMs = 0;
    std::optional<double> heapUsedMb;
    std::optional<double> heapMaxMb;
    std::optional<double> processCpuPercent;
    std::optional<double> systemCpuPercent;
    std::optional<int64_t> liveThreads;
    std::optional<int64_t> uptimeSeconds;
    std::optional<double> diskFreeGb;
    std::optional<double> diskTotalGb;
    std::vector<std::pair<QString, QString>> details;
    std::optional<QString> error;

    bool isUp() const { return health == ServiceHealth::Up; }
};

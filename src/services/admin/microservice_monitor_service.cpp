/*
 * Probes each service in turn for info, health and then six metrics, and condenses the answers
 * into one status. fetchStream walks the fixed table in batches and passes each status to the sink
 * through a stream state that the checks of a run share. fetchOne turns failures into statuses, so
 * one broken service doesn't hold back the rest. A global counter tracks running checks, because
 * they can outlast whoever started them.
 */
#include "services/admin/microservice_monitor_service.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "models/admin/service_health_report.h"
#include "services/admin/microservice_metric_reader.h"
#include "util/clock.h"
#include "util/http/h_client.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/timeouts.h"

namespace {

constexpr double kMonitorBytesPerMb = 1048576.0;

// Shared by all checks in the process. It is a plain int, so checks must start and end on one
// thread.
int monitorChecksRunning = 0;

// Counts a check from its start to its end, however it ends.
struct MonitorCheckCount {
    MonitorCheckCount() { ++monitorChecksRunning; }
    ~MonitorCheckCount() { --monitorChecksRunning; }
    // A copy would be counted down at its end without having been counted up.
    MonitorCheckCount(const MonitorCheckCount&) = delete;
    MonitorCheckCount& operator=(const MonitorCheckCount&) = delete;
};

// Held through a shared_ptr by fetchStream and by each check, so the sink and the flag stay valid
// until the last check has delivered, even if the caller is gone.
struct MonitorStream {
    MicroserviceMonitorService::StatusSink sink;
    bool stopped = false;
};

// Milliseconds since `startMicros` on the application clock.
int64_t monitorElapsedMs(int64_t startMicros) {
    // Whole milliseconds, the rest cut off: 1999 microseconds give 1.
    return (Clock::current().microsecondsSinceEpoch() - startMicros) / 1000;
}

// Sets no metrics, so a failed check never shows figures that were read before it failed.
MicroserviceStatus monitorFailure(const ServiceDef& service, ServiceHealth health,
                                  int64_t elapsedMs, QString error) {
    MicroserviceStatus status;
    status.key = service.key;
    status.label = service.label;
    status.health = health;
    status.responseTimeMs = elapsedMs;
    status.error = std::move(error);
    return status;
}

// A reported figure as a whole number; throws for one that has none.
int64_t monitorRounded(double value) {
    // Halves go away from zero: 41.5 becomes 42. NaN and infinity pass through round() unchanged
    // and are caught by the next check.
    const double rounded = std::round(value);
    // The bound lies just below the int64_t maximum of about 9.223e18; casting a double beyond
    // that range is undefined behaviour.
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18) {
        throw std::domain_error("cannot round " + std::to_string(value));
    }
    return static_cast<int64_t>(rounded);
}

// An absent figure stays absent and doesn't turn into 0, which would read as a real measurement.
std::optional<double> monitorScaled(const std::optional<double>& value, double factor) {
    return value ? std::optional<double>(*value * factor) : std::nullopt;
}

QCoro::Task<> monitorCheckAndDeliver(ServiceDef service, std::shared_ptr<MonitorStream> stream) {
    const MicroserviceStatus status = co_await MicroserviceMonitorService::fetchOne(service);
    // The flag is read after the wait, since another check of the same batch may have been
    // declined meanwhile. Late statuses are then dropped without calling the sink again.
    if (!stream->stopped && !stream->sink(status)) {
        stream->stopped = true;
    }
}

}  // namespace

const std::vector<ServiceDef>& MicroserviceMonitorService::services() {
    // The order here decides both the batches and the order of serviceKeys(). Each key also
    // becomes part of the request path, except for the gateway, so a changed key asks a different
    // address.
    static const std::vector<ServiceDef> table{
        {QStringLiteral("gateway"), QStringLiteral("API Gateway"), true},
        {QStringLiteral("eureka"), QStringLiteral("Eureka Sunucu"), false},
        {QStringLiteral("core"), QStringLiteral("Çekirdek Sistem"), false},
        {QStringLiteral("cms-client"), QStringLiteral("CMS Servisi"), false},
        {QStringLiteral("employee"), QStringLiteral("Personel Servisi"), false},
        {QStringLiteral("finance"), QStringLiteral("Finans Servisi"), false},
        {QStringLiteral("assets"), QStringLiteral("Demirbaş Servisi"), false},
        {QStringLiteral("media"), QStringLiteral("Medya Sunucusu"), false},
        {QStringLiteral("report"), QStringLiteral("Rapor Servisi"), false},
        {QStringLiteral("maintainer"), QStringLiteral("Bakım Servisi"), false},
        {QStringLiteral("audit"), QStringLiteral("Denetim Servisi"), false},
        {QStringLiteral("sales"), QStringLiteral("Satış Servisi"), false},
        {QStringLiteral("insurance"), QStringLiteral("Sigorta Servisi"), false},
        {QStringLiteral("project"), QStringLiteral("Proje Servisi"), false},
        {QStringLiteral("ai"), QStringLiteral("Yapay Zeka Servisi"), false},
        {QStringLiteral("web-crawler"), QStringLiteral("Web Crawler"), false},
        {QStringLiteral("legacy-sync"), QStringLiteral("Eski Sistem Senkron"), false},
    };
    return table;
}

QStringList MicroserviceMonitorService::serviceKeys() {
    QStringList keys;
    for (const ServiceDef& service : services()) {
        keys.append(service.key);
    }
    return keys;
}

QString MicroserviceMonitorService::managementPrefix(const ServiceDef& service) {
    if (service.isGateway) {
        return QStringLiteral("/actuator");
    }
    return u"/service-status/" + service.key + u"/actuator";
}

QCoro::Task<> MicroserviceMonitorService::fetchStream(StatusSink sink) const {
    auto stream = std::make_shared<MonitorStream>(MonitorStream{std::move(sink)});
    const std::vector<ServiceDef> table = services();
    // With 17 services and a batch size of 3 the batches start at 0, 3, 6, 9, 12 and 15, and the
    // last one holds two. A declined sink ends the loop here, after the running batch is through.
    for (size_t first = 0; first < table.size() && !stream->stopped; first += kBatchSize) {
        std::vector<QCoro::Task<>> batch;
        for (size_t i = first; i < std::min(first + kBatchSize, table.size()); ++i) {
            // A QCoro task starts running as soon as it is called, so the checks of a batch
            // overlap although they are awaited one by one below.
            batch.push_back(monitorCheckAndDeliver(table[i], stream));
        }
        // Each check delivers its own status when it ends; this only waits
        // for the last of them.
        for (QCoro::Task<>& check : batch) {
            co_await check;
        }
    }
}

int MicroserviceMonitorService::checksRunning() {
    return monitorChecksRunning;
}

QCoro::Task<MicroserviceStatus> MicroserviceMonitorService::fetchOne(ServiceDef service) {
    // Declared first so that it is destroyed last: the check still counts as running while the
    // client, which uses the session, is being torn down.
    const MonitorCheckCount counted;
    const std::chrono::milliseconds limit = Timeouts::current().serviceCheck;
    HClient client(Registry::global().find<SessionContext>());
    const QString prefix = managementPrefix(service);
    const int64_t start = Clock::current().microsecondsSinceEpoch();
    try {
        // Info is asked first, and a refusal ends the check without asking for health or metrics.
        const HResponse info = co_await client.get(prefix + u"/info", limit);
        if (info.statusCode != 200) {
            co_return monitorFailure(service, ServiceHealth::Down, monitorElapsedMs(start),
                                     u"HTTP " + QString::number(info.statusCode));
        }
        const HResponse health = co_await client.get(prefix + u"/health", limit);
        // Taken before the metrics, so it covers the info and health requests together: 40 ms and
        // 25 ms are reported as about 65.
        const int64_t responseTimeMs = monitorElapsedMs(start);
        // The body of such an answer is not read, so a health answer with status 503 yields "HTTP
        // 503" and no details.
        if (health.statusCode != 200) {
            co_return monitorFailure(service, ServiceHealth::Down, responseTimeMs,
                                     u"HTTP " + QString::number(health.statusCode));
        }
        const ServiceHealthReport report =
            ServiceHealthReport::fromJson(JsonQt::parse(health.body));

        using Reader = MicroserviceMetricReader;
        const QString heap = QStringLiteral("area:heap");
        // All six run at once; the waits below only collect them.
        auto processCpu = Reader::read(client, Reader::path(prefix, "process.cpu.usage"), limit);
        auto systemCpu = Reader::read(client, Reader::path(prefix, "system.cpu.usage"), limit);
        auto heapUsed = Reader::read(client, Reader::path(prefix, "jvm.memory.used", heap), limit);
        auto heapMax = Reader::read(client, Reader::path(prefix, "jvm.memory.max", heap), limit);
        auto threads = Reader::read(client, Reader::path(prefix, "jvm.threads.live"), limit);
        auto uptime = Reader::read(client, Reader::path(prefix, "process.uptime"), limit);
        // Every read is awaited before the function can return, because all of them use the local
        // client. The order doesn't affect the result, and a failed read only leaves its own
        // figure empty.
        const std::optional<double> processCpuValue = co_await processCpu;
        const std::optional<double> systemCpuValue = co_await systemCpu;
        const std::optional<double> heapUsedValue = co_await heapUsed;
        const std::optional<double> heapMaxValue = co_await heapMax;
        const std::optional<double> threadsValue = co_await threads;
        const std::optional<double> uptimeValue = co_await uptime;

        MicroserviceStatus status;
        status.key = service.key;
        status.label = service.label;
        // Only the health report decides this; missing metrics don't make a service down.
        status.health = report.up ? ServiceHealth::Up : ServiceHealth::Down;
        status.responseTimeMs = responseTimeMs;
        // The metric is a fraction of 1, so 0.25 is shown as 25 percent.
        status.processCpuPercent = monitorScaled(processCpuValue, 100);
        status.systemCpuPercent = monitorScaled(systemCpuValue, 100);
        // Bytes to megabytes: 268435456 becomes 256.
        status.heapUsedMb = monitorScaled(heapUsedValue, 1 / kMonitorBytesPerMb);
        // The JVM reports -1 for a maximum that is not defined; such a value, or 0, leaves the
        // field unset.
        if (heapMaxValue && *heapMaxValue > 0) {
            status.heapMaxMb = *heapMaxValue / kMonitorBytesPerMb;
        }
        if (threadsValue) {
            // A figure that can't be rounded throws into the catch below, so the whole status
            // becomes unknown, not just this field.
            status.liveThreads = monitorRounded(*threadsValue);
        }
        if (uptimeValue) {
            status.uptimeSeconds = monitorRounded(*uptimeValue);
        }
        status.diskFreeGb = report.diskFreeGb;
        status.diskTotalGb = report.diskTotalGb;
        status.details = report.details;
        co_return status;
    } catch (const std::exception& failure) {
        // The elapsed time runs to the moment of failure, so after a timeout it includes the time
        // spent waiting.
        co_return monitorFailure(service, ServiceHealth::Unknown, monitorElapsedMs(start),
                                 QString::fromUtf8(failure.what()));
    }
}

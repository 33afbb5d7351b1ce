#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "models/admin/microservice_status.h"
#include "models/admin/service_def.h"

// Checks the back-end services through their management endpoints below the
// server base URL. Holds no state: a check that is still running when its
// owner goes finishes on its own.
class MicroserviceMonitorService {
public:
    // Told each status as it arrives; answers false to stop listening.
    using StatusSink = std::function<bool(const MicroserviceStatus&)>;

    static constexpr int kBatchSize = 3;

    // The 17 services, always in this order.
    static const std::vector<ServiceDef>& services();
    static QStringList serviceKeys();
    // "/actuator" for the gateway, "/service-status/<key>/actuator" otherwise.
    static QString managementPrefix(const ServiceDef& service);

    // Checks the services three at a time in table order, the next three only
    // once the last of the previous has ended, and gives each status to `sink`
    // as its check ends (within three, in the order they end). After the sink
    // declines no further batch starts. Never fails.
    QCoro::Task<> fetchStream(StatusSink sink) const;

    // One service: down with "HTTP <code>" when its info or health answer is
    // not 200, unknown with the failure's text when a request fails or an
    // answer can't be read, otherwise up or down as its health says, with the
    // figures it reported. Never fails.
    static QCoro::Task<MicroserviceStatus> fetchOne(ServiceDef service);

    // How many service checks are running now, their owner gone or not: they
    // use the session, which must outlive them.
    static int checksRunning();
};

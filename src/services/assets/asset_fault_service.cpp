/*
 * Configures the generic entity service for fault reports and wraps its writes in simpler results.
 * The inherited post, put and deleteById do the work, and these methods only interpret the
 * optional they return.
 */
#include "services/assets/asset_fault_service.h"

AssetFaultService::AssetFaultService()
    : EntityService({.path = QStringLiteral("/asset-fault"),
                     .boxName = QStringLiteral("asset_faults"),
                     .entityType = QStringLiteral("AssetFault"),
                     .offlineGrid = {.compareObjectsById = true},
                     .updatePlan = WritePlanName::KeepSent,
                     .deletePlan = DeletePlanName::IdOnly}) {}

QCoro::Task<AssetFault> AssetFaultService::save(AssetFault fault) {
    // Awaited into a local first, then unwrapped with value(), which would throw
    // std::bad_optional_access on an empty result.
    std::optional<AssetFault> saved = co_await post(std::move(fault));
    // The create plan always gives a record: the server's or the journaled one.
    co_return std::move(saved).value();
}

QCoro::Task<bool> AssetFaultService::update(AssetFault fault) {
    const std::optional<AssetFault> sent = co_await put(std::move(fault));
    co_return sent.has_value();
}

QCoro::Task<bool> AssetFaultService::remove(QString id) {
    const std::optional<AssetFault> deleted = co_await deleteById(std::move(id));
    // Only the presence of a record is passed on; its contents are dropped.
    co_return deleted.has_value();
}

/*
 * Loads the insight list under a generation number that both a new load and a scope drop raise, so
 * a fetch resuming late finds itself outdated and leaves the list alone.
 */
#include "controllers/reports/insight_controller.h"

#include "util/registry.h"
#include "util/session_context.h"

InsightController::InsightController()
    : InsightController(Registry::global().find<InsightService>()) {}

void InsightController::dropScopedState() {
    ++m_generation;
    insights.clear();
}

QCoro::Task<> InsightController::load() {
    const uint64_t generation = ++m_generation;
    const std::optional<QString> businessId = sessionBusinessId();
    if (!businessId) {
        insights.clear();
        co_return;
    }
    std::vector<BusinessInsight> latest;
    try {
        latest = co_await m_service.fetch(*businessId);
    } catch (const std::exception&) {
        // The emptied result still passes the check below, so an older load's failure cannot wipe
        // newer insights.
        latest.clear();
    }
    if (generation == m_generation) {
        insights.replaceAll(std::move(latest));
    }
}

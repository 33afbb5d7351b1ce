/*
 * Loads the weekly digest for the selected business and publishes it through observables. Each
 * load takes a new generation number and, once the service answers, writes its outcome only if no
 * later load or scope drop has raised the counter since.
 */
#include "controllers/reports/weekly_digest_controller.h"

#include "config/app_modules.h"
#include "util/registry.h"
#include "util/session_context.h"

WeeklyDigestController::WeeklyDigestController()
    : WeeklyDigestController(Registry::global().find<WeeklyDigestService>()) {}

void WeeklyDigestController::dropScopedState() {
    ++m_generation;
    digest.set(std::nullopt);
    isLoading.set(false);
    hasError.set(false);
}

QCoro::Task<> WeeklyDigestController::load() {
    const std::optional<QString> businessId = sessionBusinessId();
    if (!businessId) {
        dropScopedState();
        co_return;
    }
    const uint64_t generation = ++m_generation;
    isLoading.set(true);
    hasError.set(false);
    std::optional<WeeklyDigestResponse> answer;
    try {
        answer = co_await m_service.fetch(*businessId);
    } catch (const std::exception&) {
        answer.reset();
    }
    // With two loads running, say generations 4 and 5, the answer to 4 stops here and leaves
    // isLoading and the digest to 5.
    if (generation != m_generation) {
        co_return;
    }
    if (answer) {
        m_digestBusinessId = businessId;
        digest.replace(std::move(answer));
    } else {
        hasError.set(true);
    }
    isLoading.set(false);
}

bool WeeklyDigestController::canViewFinance() const {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session && m_digestBusinessId &&
           session->permissions().hasModuleAccess(*m_digestBusinessId, AppModules::kFinanceManager);
}

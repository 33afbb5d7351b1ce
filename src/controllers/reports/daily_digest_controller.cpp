/*
 * Builds the dashboard's digest pages from the session's businesses whose modules the user may
 * open. A load filters the businesses, starts one fetch for each, awaits them all and then
 * replaces both lists with no suspension in between, so an index means the same business in each.
 * A generation number, raised by every load and every scope drop, tells a resumed load whether its
 * results still count. Re-queuing the commentary reads the same lists by index and changes
 * neither.
 */
#include "controllers/reports/daily_digest_controller.h"

#include <exception>
#include <vector>

#include "config/app_modules.h"
#include "services/core/auth_service.h"
#include "services/reports/daily_digest_service.h"
#include "util/registry.h"

namespace {

// Turns an exception into an empty result, so one failing fetch cannot break off the loop in
// load() that awaits the others. The id is taken by value because the coroutine outlives the call
// that started it.
QCoro::Task<std::optional<DailyDigestResponse>> digestOrNone(DailyDigestService& service,
                                                             QString businessId) {
    try {
        DailyDigestResponse digest = co_await service.fetch(std::move(businessId));
        co_return digest;
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

DailyDigestController::DailyDigestController()
    : DailyDigestController(Registry::global().find<DailyDigestService>(),
                            Registry::global().find<AuthService>()) {}

DailyDigestController::DailyDigestController(DailyDigestService& service, AuthService& session)
    : ScopedState(StateScope::Corporation), m_service(service), m_session(session) {}

// Raising the generation makes a suspended load drop its results. That load then leaves
// `isLoading` alone too, which is why the flag is reset here.
void DailyDigestController::dropScopedState() {
    ++m_generation;
    businesses.clear();
    digests.clear();
    currentIndex.set(0);
    isLoading.set(false);
    hasError.set(false);
}

bool DailyDigestController::canViewFinance(const QString& businessId) const {
    return m_session.hasModuleAccess(businessId, AppModules::kFinanceManager);
}

bool DailyDigestController::canViewPersonnel(const QString& businessId) const {
    return m_session.hasModuleAccess(businessId, AppModules::kEmployeeManager) ||
           m_session.hasModuleAccess(businessId, AppModules::kPdksManager);
}

bool DailyDigestController::canViewAsset(const QString& businessId) const {
    return m_session.hasModuleAccess(businessId, AppModules::kAssetManager);
}

bool DailyDigestController::canViewStock(const QString& businessId) const {
    return m_session.hasModuleAccess(businessId, AppModules::kStockManager);
}

bool DailyDigestController::canViewAny(const QString& businessId) const {
    return canViewFinance(businessId) || canViewPersonnel(businessId) ||
           canViewAsset(businessId) || canViewStock(businessId);
}

QCoro::Task<> DailyDigestController::load() {
    const uint64_t generation = ++m_generation;
    std::vector<Business> kept;
    for (const Business& business : m_session.businessesOfSelectedCorporation()) {
        // The id is tested first because both canViewAny() and the fetch loop below dereference
        // it.
        if (business.id && !business.id->isEmpty() && canViewAny(*business.id)) {
            kept.push_back(business);
        }
    }
    if (kept.empty()) {
        businesses.replaceAll({});
        digests.replaceAll({});
        // A failure of an earlier corporation is not this one's; a load
        // still running for it no longer counts.
        hasError.set(false);
        isLoading.set(false);
        co_return;
    }
    isLoading.set(true);
    hasError.set(false);
    currentIndex.set(0);
    try {
        // Started together; each failure is that business's alone.
        std::vector<QCoro::Task<std::optional<DailyDigestResponse>>> fetches;
        fetches.reserve(kept.size());
        for (const Business& business : kept) {
            // A QCoro task starts running when it is called, so the requests overlap; the next
            // loop only collects their answers.
            fetches.push_back(digestOrNone(m_service, *business.id));
        }
        std::vector<std::optional<DailyDigestResponse>> results;
        results.reserve(kept.size());
        bool anyDigest = false;
        // Awaiting in starting order keeps results[i] beside kept[i], whichever answer comes
        // first. With three businesses of which the second fails, the results are digest, none,
        // digest, and `hasError` stays false; if all three fail, three empty entries are still
        // listed and `hasError` is set.
        for (auto& fetch : fetches) {
            std::optional<DailyDigestResponse> result = co_await fetch;
            anyDigest = anyDigest || result.has_value();
            results.push_back(std::move(result));
        }
        // An outdated load leaves without clearing `isLoading`, which by now belongs to the newer
        // load or was reset by the drop.
        if (generation != m_generation) {
            co_return;
        }
        businesses.replaceAll(std::move(kept));
        digests.replaceAll(std::move(results));
        if (!anyDigest) {
            hasError.set(true);
        }
    } catch (const std::exception&) {
        if (generation == m_generation) {
            hasError.set(true);
        }
    }
    if (generation == m_generation) {
        isLoading.set(false);
    }
}

QCoro::Task<bool> DailyDigestController::requeueAi(int index) {
    if (index < 0 || size_t(index) >= businesses.size()) {
        co_return false;
    }
    // Copied out of the list, because a load may replace the entries while the request below is
    // awaited.
    const std::optional<QString> id = businesses.at(size_t(index)).id;
    if (!id || id->isEmpty()) {
        co_return false;
    }
    // Stays empty when the page has no digest, and the request is then sent without a day.
    std::optional<DateTime> date;
    if (size_t(index) < digests.size() && digests.at(size_t(index))) {
        date = digests.at(size_t(index))->date;
    }
    try {
        co_await m_service.requeueAi(*id, date);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// The dashboard's daily digests: which businesses of the selected corporation
// the user may see a digest of, their digests fetched at once, the page shown
// and the AI commentary's re-queue. Loads only when asked; what it holds is
// the selected corporation's.
#pragma once

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

#include "models/core/business.h"
#include "models/report/daily_digest.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class AuthService;
class DailyDigestService;

class DailyDigestController : public ScopedState {
public:
    // Looks the service and the session up in the registry.
    DailyDigestController();
    DailyDigestController(DailyDigestService& service, AuthService& session);

    // The businesses of the last load, in the session's order.
    RxList<Business> businesses;
    // Same order and length as `businesses`; none where that fetch failed.
    RxList<std::optional<DailyDigestResponse>> digests;
    // The page the dashboard card shows.
    Rx<int> currentIndex{0};
    Rx<bool> isLoading{false};
    // The last load failed as a whole.
    Rx<bool> hasError{false};

    // The rights behind each section of a digest (an administrator has all).
    bool canViewFinance(const QString& businessId) const;
    // EmployeeManager, or else PdksManager.
    bool canViewPersonnel(const QString& businessId) const;
    bool canViewAsset(const QString& businessId) const;
    bool canViewStock(const QString& businessId) const;
    bool canViewAny(const QString& businessId) const;

    // Fetches the digest of every business of the selected corporation (of
    // every business while none is selected) that has an id and any of the
    // four rights, all at once, and puts the lists in place together once
    // all have finished. Never fails; the newest load wins.
    QCoro::Task<> load();
    // Asks the server to write the commentary of page `index` again, for
    // that digest's day. False without a request when there is no such page;
    // false on any failure.
    QCoro::Task<bool> requeueAi(int index);

protected:
    void dropScopedState() override;

private:
    DailyDigestService& m_service;
    AuthService& m_session;
    uint64_t m_generation = 0;
};

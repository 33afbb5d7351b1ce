// The weekly comparison of the session's selected business, as the dashboard
// shows it. Only the latest load sets the values, so an answer for a business
// left meanwhile never replaces the one asked for since.
#pragma once

#include <QCoroTask>

#include <cstdint>
#include <optional>

#include "models/report/weekly_digest.h"
#include "services/reports/weekly_digest_service.h"
#include "util/observable.h"

class WeeklyDigestController {
public:
    // Looks the service up in the registry.
    WeeklyDigestController();
    explicit WeeklyDigestController(WeeklyDigestService& service) : m_service(service) {}

    Rx<std::optional<WeeklyDigestResponse>> digest;
    Rx<bool> isLoading{false};
    Rx<bool> hasError{false};

    // Without a selected business nothing changes. A failure sets hasError
    // and keeps the digest held; never throws.
    QCoro::Task<> load();

    // Whether the turnover may be shown: a role of the finance module in the
    // business the digest held was loaded for (the daily card's rule).
    bool canViewFinance() const;

private:
    WeeklyDigestService& m_service;
    std::optional<QString> m_digestBusinessId;
    uint64_t m_generation = 0;
};

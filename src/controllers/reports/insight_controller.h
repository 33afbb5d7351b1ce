// The server's insights for the session's selected business. Any failure, and
// no selected business, empties the list; only the latest load fills it.
#pragma once

#include <QCoroTask>

#include <cstdint>

#include "models/report/business_insight.h"
#include "services/reports/insight_service.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class InsightController : public ScopedState {
public:
    // Looks the service up in the registry.
    InsightController();
    explicit InsightController(InsightService& service)
        : ScopedState(StateScope::Business), m_service(service) {}

    RxList<BusinessInsight> insights;

    // Never throws.
    QCoro::Task<> load();

protected:
    void dropScopedState() override;

private:
    InsightService& m_service;
    uint64_t m_generation = 0;
};

// The state of the dashboard's finance panels: the latest rows, emptied by any
// failure (the panel then takes no space) and by the end of their scope (the
// rates the signed-in user's, the reminders the selected business's). The
// newest load wins.
#pragma once

#include <QCoroTask>

#include <cstdint>

#include "models/finance/dashboard_finance_items.h"
#include "services/finance/dashboard_finance_services.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class ExchangeRateController : public ScopedState {
public:
    // Looks the service up in the registry.
    ExchangeRateController();
    explicit ExchangeRateController(ExchangeRateService& service)
        : ScopedState(StateScope::User), m_service(service) {}

    RxList<ExchangeRateItem> rates;

    QCoro::Task<> load();

protected:
    void dropScopedState() override;

private:
    ExchangeRateService& m_service;
    uint64_t m_generation = 0;
};

class FinanceReminderController : public ScopedState {
public:
    FinanceReminderController();
    explicit FinanceReminderController(FinanceReminderService& service)
        : ScopedState(StateScope::Business), m_service(service) {}

    RxList<ReminderItem> reminders;

    QCoro::Task<> load();

protected:
    void dropScopedState() override;

private:
    FinanceReminderService& m_service;
    uint64_t m_generation = 0;
};

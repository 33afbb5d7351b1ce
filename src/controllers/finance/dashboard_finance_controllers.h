// The state of the dashboard's finance panels: the latest rows, emptied by any
// failure (the panel then takes no space). The newest load wins.
#pragma once

#include <QCoroTask>

#include <cstdint>

#include "models/finance/dashboard_finance_items.h"
#include "services/finance/dashboard_finance_services.h"
#include "util/observable.h"

class ExchangeRateController {
public:
    // Looks the service up in the registry.
    ExchangeRateController();
    explicit ExchangeRateController(ExchangeRateService& service) : m_service(service) {}

    RxList<ExchangeRateItem> rates;

    QCoro::Task<> load();

private:
    ExchangeRateService& m_service;
    uint64_t m_generation = 0;
};

class FinanceReminderController {
public:
    FinanceReminderController();
    explicit FinanceReminderController(FinanceReminderService& service) : m_service(service) {}

    RxList<ReminderItem> reminders;

    QCoro::Task<> load();

private:
    FinanceReminderService& m_service;
    uint64_t m_generation = 0;
};

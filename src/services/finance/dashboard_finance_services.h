// The dashboard's two finance sources on the application server. Online only:
// nothing is stored, any status but 200 is an ApiException and a 200 must be
// a list of the rows.
#pragma once

#include <QCoroTask>

#include <vector>

#include "models/finance/dashboard_finance_items.h"

class ExchangeRateService {
public:
    QCoro::Task<std::vector<ExchangeRateItem>> fetchLatest();
};

class FinanceReminderService {
public:
    QCoro::Task<std::vector<ReminderItem>> fetch();
};

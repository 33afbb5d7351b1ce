/*
 * Each of the two reads names its server path and row type and leaves the request and the reading
 * of the rows to fetchRows, whose exceptions pass on.
 */
#include "services/finance/dashboard_finance_services.h"

#include "services/core/fetch_rows.h"

QCoro::Task<std::vector<ExchangeRateItem>> ExchangeRateService::fetchLatest() {
    const QString path = QStringLiteral("/exchange-rates/latest");
    std::vector<ExchangeRateItem> rates = co_await fetchRows<ExchangeRateItem>(path);
    co_return rates;
}

QCoro::Task<std::vector<ReminderItem>> FinanceReminderService::fetch() {
    const QString path = QStringLiteral("/finance-reminders");
    std::vector<ReminderItem> reminders = co_await fetchRows<ReminderItem>(path);
    co_return reminders;
}

/*
 * Fetches the rows of two dashboard lists and publishes a result only if nothing has overtaken it.
 * Each load takes a number from m_generation before it suspends and compares it on return.
 */
#include "controllers/finance/dashboard_finance_controllers.h"

#include "util/registry.h"

ExchangeRateController::ExchangeRateController()
    : ExchangeRateController(Registry::global().find<ExchangeRateService>()) {}

void ExchangeRateController::dropScopedState() {
    // Raising the counter outdates a fetch still under way, which would otherwise fill the cleared
    // list again.
    ++m_generation;
    rates.clear();
}

QCoro::Task<> ExchangeRateController::load() {
    const uint64_t generation = ++m_generation;
    std::vector<ExchangeRateItem> latest;
    try {
        latest = co_await m_service.fetchLatest();
    } catch (const std::exception&) {
        latest.clear();
    }
    // If loads 1 and 2 overlap and 1 returns last, 1 no longer equals the counter and its rows are
    // dropped.
    if (generation == m_generation) {
        rates.replaceAll(std::move(latest));
    }
}

FinanceReminderController::FinanceReminderController()
    : FinanceReminderController(Registry::global().find<FinanceReminderService>()) {}

void FinanceReminderController::dropScopedState() {
    ++m_generation;
    reminders.clear();
}

QCoro::Task<> FinanceReminderController::load() {
    const uint64_t generation = ++m_generation;
    std::vector<ReminderItem> latest;
    try {
        latest = co_await m_service.fetch();
    } catch (const std::exception&) {
        latest.clear();
    }
    if (generation == m_generation) {
        reminders.replaceAll(std::move(latest));
    }
}

#include "peers/insurance_money_routes.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "peers/peer_days.h"

namespace {

const char* const kMoneyPatterns = "/insurance-report/pattern";
constexpr long kMoneyLongestRange = 3660;

RestAnswer moneyRefused(const std::string& message) {
    return {400, Json{{"message", message}}.dump()};
}

// Cents, so sums of many days do not drift.
double moneyRounded(double value) {
    return std::round(value * 100) / 100;
}

// The day's entries of every pattern, in pattern order.
std::vector<const Json*> moneyEntriesOn(const std::vector<Json>& patterns,
                                        std::chrono::sys_days day) {
    const std::chrono::sys_days firstMonday{std::chrono::year{1970} / std::chrono::January / 5};
    std::vector<const Json*> found;
    for (const Json& pattern : patterns) {
        const auto it = pattern.find("days");
        if (it == pattern.end() || !it->is_array() || it->empty()) {
            continue;
        }
        const auto length = static_cast<long>(it->size());
        const long index = (((day - firstMonday).count() % length) + length) % length;
        const Json& entry = (*it)[static_cast<size_t>(index)];
        if (entry.is_object()) {
            found.push_back(&entry);
        }
    }
    return found;
}

double moneySum(const Json& entry, const char* side) {
    double sum = 0;
    const auto it = entry.find(side);
    if (it != entry.end() && it->is_array()) {
        for (const Json& item : *it) {
            sum += item.value("amount", 0.0);
        }
    }
    return sum;
}

RestAnswer moneyCashflow(const std::vector<Json>& patterns, const RecordedRequest& request) {
    const std::optional<std::string> asked = request.queryParameter("days");
    long days = 0;
    if (!asked || std::sscanf(asked->c_str(), "%ld", &days) != 1 || days < 1 ||
        days > kMoneyLongestRange) {
        return moneyRefused("days");
    }
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    double income = 0;
    double expense = 0;
    Json rows = Json::array();
    for (auto day = today - std::chrono::days{days - 1}; day <= today; day += std::chrono::days{1}) {
        double dayIncome = 0;
        double dayExpense = 0;
        for (const Json* entry : moneyEntriesOn(patterns, day)) {
            dayIncome += moneySum(*entry, "income");
            dayExpense += moneySum(*entry, "expense");
        }
        income += dayIncome;
        expense += dayExpense;
        rows.push_back({{"date", peerDayText(day)},
                        {"income", moneyRounded(dayIncome)},
                        {"expense", moneyRounded(dayExpense)},
                        {"cumulative", moneyRounded(income - expense)}});
    }
    return {200, Json{{"totalIncome", moneyRounded(income)},
                      {"totalExpense", moneyRounded(expense)},
                      {"net", moneyRounded(income - expense)},
                      {"days", rows}}
                     .dump()};
}

RestAnswer moneyProfitLoss(const std::vector<Json>& patterns, const RecordedRequest& request) {
    const auto from = peerDay(request.queryParameter("from"));
    const auto to = peerDay(request.queryParameter("to"));
    if (!from || !to || *to < *from || (*to - *from).count() > kMoneyLongestRange) {
        return moneyRefused("from/to");
    }
    // Per side, the categories in order of first appearance with their sums.
    std::vector<std::pair<std::string, double>> sums[2];
    for (auto day = *from; day <= *to; day += std::chrono::days{1}) {
        for (const Json* entry : moneyEntriesOn(patterns, day)) {
            for (int side = 0; side < 2; ++side) {
                const auto list = entry->find(side == 0 ? "income" : "expense");
                if (list == entry->end() || !list->is_array()) {
                    continue;
                }
                for (const Json& item : *list) {
                    const std::string category = item.value("category", std::string("Diğer"));
                    auto it = sums[side].begin();
                    while (it != sums[side].end() && it->first != category) {
                        ++it;
                    }
                    if (it == sums[side].end()) {
                        sums[side].emplace_back(category, 0.0);
                        it = sums[side].end() - 1;
                    }
                    it->second += item.value("amount", 0.0);
                }
            }
        }
    }
    double totals[2] = {0, 0};
    Json categories = Json::array();
    for (int side = 0; side < 2; ++side) {
        for (const auto& [category, amount] : sums[side]) {
            totals[side] += amount;
            categories.push_back({{"category", category},
                                  {"type", side == 0 ? "INCOME" : "EXPENSE"},
                                  {"amount", moneyRounded(amount)}});
        }
    }
    return {200, Json{{"totalIncome", moneyRounded(totals[0])},
                      {"totalExpense", moneyRounded(totals[1])},
                      {"net", moneyRounded(totals[0] - totals[1])},
                      {"categories", categories}}
                     .dump()};
}

}  // namespace

std::optional<RestAnswer> answerInsuranceMoney(const RecordCollections& collections,
                                               const RecordedRequest& request,
                                               const std::vector<std::string>& segments) {
    if (request.method != "GET" || segments.size() != 2 || segments[0] != "insurance-report") {
        return std::nullopt;
    }
    if (segments[1] == "cashflow") {
        return moneyCashflow(collections.all(kMoneyPatterns), request);
    }
    if (segments[1] == "profit-loss") {
        return moneyProfitLoss(collections.all(kMoneyPatterns), request);
    }
    return std::nullopt;
}

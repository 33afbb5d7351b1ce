// The test server's cash flow and profit and loss, worked out from day
// patterns, as the report client reads them; and the demo world's pattern,
// which must give the agency's money screens income and expense to show.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "peers/dev_seed.h"
#include "services/insurance/insurance_report_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

// One line of a day pattern's income or expense list. In a pattern, each entry of "days" holds
// such lists for one day, and the days repeat in a cycle.
Json moneyItem(const char* category, double amount) {
    return {{"category", category}, {"amount", amount}};
}

class InsuranceMoneyAnswersTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    InsuranceReportService reports;
};

TEST_F(InsuranceMoneyAnswersTest, ProfitAndLossSumsTheDaysOfThePeriodByCategory) {
    // Two days repeated from a Monday: 1970-01-05 is day 0 of the cycle.
    server.seed("/insurance-report/pattern",
                {{{"id", "m"},
                  {"days",
                   {{{"income", {moneyItem("Kasko", 100.1), moneyItem("DASK", 5)}},
                     {"expense", {moneyItem("Kira", 30)}}},
                    {{"income", {moneyItem("Kasko", 0.2)}}, {"expense", Json::array()}}}}}});
    // 2024-01-08 lies an even number of days after 1970-01-05: day 0, 1, 0.
    const Json answer =
        runCoroutine(reports.profitLoss(QDate(2024, 1, 8), QDate(2024, 1, 10)));
    // Day 0 falls on 8 and 10 January and day 1 on the 9th, so both ends of the period count: 2 ×
    // 100.1 + 2 × 5 + 0.2 = 210.4. The comparison has no tolerance, so a sum carrying a binary
    // rounding remainder would fail.
    EXPECT_EQ(answer.at("totalIncome"), 210.4);
    // Rent of 30 on each of the two day-0 dates; day 1 has an empty expense list and adds nothing.
    EXPECT_EQ(answer.at("totalExpense"), 60);
    EXPECT_EQ(answer.at("net"), 150.4);
    // Each category appears once with its sum over the period, Kasko being 100.1 + 0.2 + 100.1.
    // Array comparison is ordered, so income before expense is part of what is checked.
    EXPECT_EQ(answer.at("categories"),
              Json::parse(R"([{"category": "Kasko", "type": "INCOME", "amount": 200.4},
                              {"category": "DASK", "type": "INCOME", "amount": 10},
                              {"category": "Kira", "type": "EXPENSE", "amount": 60}])"));
}

TEST_F(InsuranceMoneyAnswersTest, CashFlowRunsDayByDayUpToToday) {
    // A pattern of one day repeats daily, so each day nets 100 - 40 = 60 whatever date the test
    // runs on.
    server.seed("/insurance-report/pattern",
                {{{"id", "m"},
                  {"days", {{{"income", {moneyItem("Kasko", 100)}},
                             {"expense", {moneyItem("Kira", 40)}}}}}}});
    const Json answer = runCoroutine(reports.cashflow(7));
    ASSERT_EQ(answer.at("days").size(), 7u);
    // system_clock counts in UTC, so the last day is compared with the UTC date and not the local
    // one.
    const auto today = std::chrono::year_month_day(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(today.year()),
                  unsigned(today.month()), unsigned(today.day()));
    EXPECT_EQ(answer.at("days").back().at("date"), text);
    // The running total starts from zero: 60 after the first day and 7 × 60 = 420 after the
    // seventh.
    EXPECT_EQ(answer.at("days").front().at("cumulative"), 60);
    EXPECT_EQ(answer.at("days").back().at("cumulative"), 420);
    EXPECT_EQ(answer.at("totalIncome"), 700);
    EXPECT_EQ(answer.at("net"), 420);
}

TEST_F(InsuranceMoneyAnswersTest, TheDemoPatternGivesIncomeAndExpenseEveryMonth) {
    server.seedAll(DevSeed::loadCollections(DevSeed::folder()));
    const Json month = runCoroutine(reports.profitLoss(QDate(2026, 2, 1), QDate(2026, 2, 28)));
    bool income = false;
    bool expense = false;
    for (const Json& category : month.at("categories")) {
        income = income || category.at("type") == "INCOME";
        expense = expense || category.at("type") == "EXPENSE";
    }
    // The whole answer is printed on failure, since the two flags alone would not tell which kind
    // is absent.
    EXPECT_TRUE(income && expense) << month.dump();
    EXPECT_GT(month.at("net").get<double>(), 0);
    // This period ends today, so the amounts shift with the date of the run; just the sign can be
    // checked.
    const Json days = runCoroutine(reports.cashflow(30));
    EXPECT_GT(days.at("totalIncome").get<double>(), 0);
}

}  // namespace

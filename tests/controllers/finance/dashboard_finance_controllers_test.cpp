// The dashboard's rates and reminders against the test server: the rows as
// read, and every failure emptying the list.

#include "controllers/finance/dashboard_finance_controllers.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

// Loads exchange rates and finance reminders through their controllers and checks the lists that
// load() leaves behind. Each service is declared before the controller built on it, so it exists
// first and is destroyed later. Each failing load follows a good one, so an empty list means the
// old rows were dropped, not just that none arrived.
class DashboardFinance : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    ExchangeRateService rateService;
    ExchangeRateController rates{rateService};
    FinanceReminderService reminderService;
    FinanceReminderController reminders{reminderService};
};

TEST_F(DashboardFinance, ReadsTheRatesInTheServersOrderWithTheirDefaults) {
    // The second row has no rate and a null changePercent. The rate falls back to 0.0, which
    // cannot be told from a real zero, while the change stays unset.
    server.seed("/exchange-rates/latest",
                {{{"id", "1"}, {"currencyCode", "USD"}, {"rate", 32}, {"changePercent", -1.5}},
                 {{"id", "2"}, {"currencyCode", "EUR"}, {"changePercent", nullptr}}});
    runCoroutine(rates.load());
    ASSERT_EQ(rates.rates.size(), 2u);
    EXPECT_EQ(rates.rates.at(0).currencyCode, u"USD"_qs);
    EXPECT_EQ(rates.rates.at(0).rate, 32.0);
    EXPECT_EQ(rates.rates.at(0).changePercent, -1.5);
    EXPECT_EQ(rates.rates.at(1).rate, 0.0);
    EXPECT_EQ(rates.rates.at(1).changePercent, std::nullopt);
    // The business travels as a request header here, not as a filter in a body.
    EXPECT_EQ(server.lastRequest().header("businessId"), "b1");
}

TEST_F(DashboardFinance, ReadsRemindersWithInfoAsTheMissingSeverity) {
    server.seed("/finance-reminders",
                {{{"id", "1"}, {"type", "KDV"}, {"severity", "WARNING"}, {"message", "KDV"}},
                 {{"id", "2"}}});
    runCoroutine(reminders.load());
    ASSERT_EQ(reminders.reminders.size(), 2u);
    EXPECT_TRUE(reminders.reminders.at(0).isWarning());
    EXPECT_EQ(reminders.reminders.at(1).severity, u"INFO"_qs);
    EXPECT_EQ(reminders.reminders.at(1).message, QString());
}

TEST_F(DashboardFinance, AnyFailureEmptiesTheLists) {
    // An error status, an object where an array is expected, and the text "1" where a number is
    // expected: the last two arrive with status 200 and fail only when read.
    const std::vector<std::pair<const char*, ScriptedResponse>> failures{
        {"refused", ScriptedResponse::json(500, {{"message", "x"}})},
        {"not a list", ScriptedResponse::json(200, {{"rate", 1}})},
        {"a value of another kind", ScriptedResponse::json(200, Json::array({{{"rate", "1"}}}))},
    };
    for (const auto& [name, answer] : failures) {
        // The previous pass left the list empty, so it is filled again before the next failure.
        server.seed("/exchange-rates/latest", {{{"id", "1"}, {"currencyCode", "USD"}}});
        runCoroutine(rates.load());
        ASSERT_EQ(rates.rates.size(), 1u);
        server.script("GET", "/exchange-rates/latest", answer);
        runCoroutine(rates.load());
        EXPECT_TRUE(rates.rates.isEmpty()) << name;
    }
    server.seed("/finance-reminders", {{{"id", "1"}, {"message", "x"}}});
    runCoroutine(reminders.load());
    ASSERT_EQ(reminders.reminders.size(), 1u);
    server.script("GET", "/finance-reminders",
                  ScriptedResponse::json(200, Json::array({{{"severity", 1}}})));
    runCoroutine(reminders.load());
    EXPECT_TRUE(reminders.reminders.isEmpty());
    // The scripted answer served one request only; this load gets the seeded row again, which also
    // shows that a failure does not block later loads.
    runCoroutine(reminders.load());
    ASSERT_EQ(reminders.reminders.size(), 1u);
    server.stop();
    runCoroutine(reminders.load());
    EXPECT_TRUE(reminders.reminders.isEmpty());
}

}  // namespace

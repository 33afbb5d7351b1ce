// The central bank's daily rates against the test server's document: the
// reader, the day's cache and the failures that answer from it.

#include "services/finance/currency_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/clock.h"
#include "util/date_time.h"

namespace {

// Checks how exchange rates are fetched, parsed and cached by scripting XML at this path and
// counting the requests that reach it. A day's first call fetches, and later calls on that day
// answer from a cache shared by all service instances. The manual clock moves the tests across
// midnight, and a failed fetch falls back on the last good rates. Because the cache outlives a
// service object, the fixture clears it before and after each test.
const std::string kDocumentPath = "/kurlar/today.xml";

const char* const kBankDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<Tarih_Date Tarih="15.03.2024">
  <Currency Kod="USD"><ForexBuying>31.9810</ForexBuying><ForexSelling> 32.0387 </ForexSelling></Currency>
  <Currency Kod=""><ForexBuying>1.0</ForexBuying><ForexSelling>2.0</ForexSelling></Currency>
  <Currency Kod="XDR"><ForexBuying></ForexBuying></Currency>
  <Currency Kod="EUR"><ForexSelling>34.1</ForexSelling></Currency>
</Tarih_Date>)";

// Only the buying rate varies; the selling rate stays 40.5, so a result showing 40.5 reveals that
// this document was accepted.
std::string bankDocumentWith(const std::string& usdBuying) {
    return "<Tarih_Date><Currency Kod=\"USD\"><ForexBuying>" + usdBuying +
           "</ForexBuying><ForexSelling>40.5</ForexSelling></Currency></Tarih_Date>";
}

class CentralBankRates : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        CurrencyService::forgetCachedDay();
    }
    // Without this, rates cached here could answer a later test in the same process.
    void TearDown() override { CurrencyService::forgetCachedDay(); }

    void serveDocument(const std::string& xml) {
        server.script("GET", kDocumentPath, ScriptedResponse::text(200, xml, "application/xml"));
    }
    size_t fetches() const { return server.requestsTo("GET", kDocumentPath).size(); }

    ManualClock clock{DateTime::local(2024, 3, 15, 9).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    CentralBankSettings bank{QString::fromStdString(server.baseUrl())};
    // Points the bank's base address at the test server for as long as the fixture lives; it is
    // declared before the service so that it is in place when the service is built.
    Registry::ScopedOverride<CentralBankSettings> bankOverride{bank};
    CurrencyService currencies;
};

TEST_F(CentralBankRates, ReadsTheSellingRatesByCodeSkippingEmptyCodes) {
    serveDocument(kBankDocument);
    const TcmbRates rates = runCoroutine(currencies.fetchTodayRates());
    // USD's selling rate is trimmed of its spaces, and the entry with an empty code is dropped.
    // XDR has no selling rate but stays with an empty value, and EUR is kept without a buying
    // rate.
    EXPECT_EQ(rates, (TcmbRates{{u"USD"_qs, {32.0387}},
                                {u"XDR"_qs, {std::nullopt}},
                                {u"EUR"_qs, {34.1}}}));
    const RecordedRequest sent = server.lastRequest();
    EXPECT_EQ(sent.target, kDocumentPath);
    // The bank gets none of the application server's headers.
    EXPECT_FALSE(sent.hasHeader("Authorization"));
    EXPECT_FALSE(sent.hasHeader("businessId"));
}

TEST_F(CentralBankRates, OneFetchADayEveryInstanceSharing) {
    serveDocument(kBankDocument);
    runCoroutine(currencies.fetchTodayRates());
    clock.set(DateTime::local(2024, 3, 15, 23, 59).microsecondsSinceEpoch());
    // A separate instance, to show that the cache does not belong to the object that fetched.
    CurrencyService another;
    EXPECT_EQ(runCoroutine(another.fetchTodayRates()).size(), 3u);
    EXPECT_EQ(fetches(), 1u);

    // Two minutes later but on a new date: the cache ends with the calendar day, not after 24
    // hours.
    clock.set(DateTime::local(2024, 3, 16, 0, 1).microsecondsSinceEpoch());
    serveDocument(bankDocumentWith("41.0"));
    const TcmbRates nextDay = runCoroutine(currencies.fetchTodayRates());
    EXPECT_EQ(fetches(), 2u);
    // The new document replaces the old map as a whole, so XDR and EUR are gone.
    EXPECT_EQ(nextDay, (TcmbRates{{u"USD"_qs, {40.5}}}));
}

TEST_F(CentralBankRates, AnEmptyDocumentIsCachedForTheDay) {
    serveDocument("<Tarih_Date/>");
    EXPECT_TRUE(runCoroutine(currencies.fetchTodayRates()).empty());
    EXPECT_TRUE(runCoroutine(currencies.fetchTodayRates()).empty());
    // An empty result still counts as fetched; otherwise a day without rates would ask the bank on
    // every call.
    EXPECT_EQ(fetches(), 1u);
}

TEST_F(CentralBankRates, AFailedFetchAnswersTheLastGoodDay) {
    serveDocument(kBankDocument);
    runCoroutine(currencies.fetchTodayRates());
    // In the first case only the buying rate is bad, and although the result exposes the selling
    // rate, the whole document is refused.
    const std::vector<std::pair<const char*, ScriptedResponse>> failures{
        {"buying rate not a number",
         ScriptedResponse::text(200, bankDocumentWith("abc"), "application/xml")},
        {"a DOCTYPE", ScriptedResponse::text(200,
                                             "<!DOCTYPE x [<!ENTITY e \"1\">]>" +
                                                 bankDocumentWith("1.0"),
                                             "application/xml")},
        {"not XML", ScriptedResponse::text(200, "<Tarih_Date>", "application/xml")},
        {"another status", ScriptedResponse::text(500, "", "text/plain")},
    };
    for (const auto& [name, answer] : failures) {
        // Each failure on a new day, so the cache is asked to be replaced.
        clock.advance(int64_t(24) * 3600 * 1000 * 1000);
        server.script("GET", kDocumentPath, answer);
        // 32.0387 is the good day's rate; had the first or second document been accepted, this
        // would be 40.5.
        EXPECT_EQ(runCoroutine(currencies.fetchTodayRates()).at(u"USD"_qs).forexSelling, 32.0387)
            << name;
    }
    // One good fetch plus four failures, which proves that each failure really asked the bank.
    EXPECT_EQ(fetches(), 5u);
}

// The fixture has cleared the cache, so there is no earlier day to fall back on, and the caller
// gets an empty map, not an exception.
TEST_F(CentralBankRates, WithNothingCachedAFailureIsAnEmptyMap) {
    server.stop();
    EXPECT_TRUE(runCoroutine(currencies.fetchTodayRates()).empty());
}

}  // namespace

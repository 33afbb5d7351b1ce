/*
 * Tests the home screen widget from its stored settings to the values handed to the platform.
 * WidgetConfigStore reads which business to show, WidgetDataFetcher collects the figures the
 * modules allow, WidgetSnapshot turns them into ordered text pairs, and WidgetBackgroundRefresh
 * ties these together behind a token check before it saves through a bridge. A scripted local
 * server and a fixed clock make the sums, the day queried and the device state predictable. The
 * recurring distinction is between a figure that is zero and one that is absent, which the widget
 * shows as a dash.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "models/core/local_command.h"
#include "models/core/local_command_adapter.h"
#include "models/core/widget_snapshot.h"
#include "peers/test_app_server.h"
#include "platform/home_widget_bridge.h"
#include "platform/home_widget_inactive_bridge.h"
#include "platform/home_widget_task_runner.h"
#include "platform/memory_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "quorv/quorv.h"
#include "quorv/quorv_aes_cipher.h"
#include "services/core/widget_background_refresh.h"
#include "services/core/widget_config_store.h"
#include "services/core/widget_data_fetcher.h"
#include "services/core/widget_sync_service.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/boxes/box_key_source.h"
#include "util/clock.h"
#include "util/date_time.h"

namespace {

using WidgetData = QList<QPair<QString, QString>>;

// 2025-03-18 10:00 local time.
int64_t widgetTestNow() {
    // The factor 1000 turns milliseconds into the microseconds that the manual clock is set with.
    return QDateTime(QDate(2025, 3, 18), QTime(10, 0)).toMSecsSinceEpoch() * 1000;
}

// Gives a March 2025 time as local ISO text without an offset: day 17 and hour 12 become
// "2025-03-17T12:00:00".
QString widgetIso(int day, int hour) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0)).toString(Qt::ISODate);
}

// Builds one revenue entry of business b1. The type is passed as raw text so that tests can vary
// its spelling.
Json widgetLedger(const char* id, const QString& date, const char* type, double amount) {
    return Json{{"id", id},         {"businessId", "b1"},
                {"passive", false}, {"date", date.toStdString()},
                {"type", type},     {"amount", amount}};
}

// A bridge that writes down what it is asked to do.
class RecordingWidgetBridge : public HomeWidgetBridge {
public:
    QStringList calls;
    // Kept apart from calls, so the lists show the order of the saved pairs and the order of group
    // and redraw, but not how the two interleave.
    WidgetData saved;

    bool isAvailable() const override { return true; }
    QCoro::Task<> setAppGroupId(QString groupId) override {
        calls.append(u"group "_qs + groupId);
        co_return;
    }
    QCoro::Task<> saveWidgetData(QString key, QString value) override {
        saved.append({key, value});
        co_return;
    }
    QCoro::Task<> updateWidget(QString android, QString ios) override {
        calls.append(u"update "_qs + android + u' ' + ios);
        co_return;
    }
};

// The widget side reads these keys by name, so each key and its text form is fixed here. Amounts
// are rounded to whole lira: 12345.6 gives ₺12346.
TEST(WidgetSnapshot, WritesEveryKeyInOrderWithDashesForMissingFigures) {
    WidgetSnapshot full;
    full.businessName = u"Kadıköy"_qs;
    full.monthlyIncome = 12345.6;
    full.monthlyExpense = 0;
    full.attendanceProblemCount = 2;
    full.businessDebtCount = 1;
    full.activeAssetFaultCount = 3;
    // Written under velkora_active_order_count, a key that differs from the field's name. Renaming
    // either one to match would break the pair.
    full.activeMaterialRequestCount = 4;
    full.deviceName = u"Giriş"_qs;
    full.deviceOnline = false;
    full.pendingSyncCount = 5;
    full.generatedAt = QDateTime::fromMSecsSinceEpoch(1742284800123);
    EXPECT_EQ(full.toWidgetData(),
              WidgetData({{u"velkora_business_name"_qs, u"Kadıköy"_qs},
                          {u"velkora_monthly_income"_qs, u"₺12346"_qs},
                          {u"velkora_monthly_expense"_qs, u"₺0"_qs},
                          {u"velkora_attendance_problem_count"_qs, u"2"_qs},
                          {u"velkora_business_debt_count"_qs, u"1"_qs},
                          {u"velkora_active_asset_fault_count"_qs, u"3"_qs},
                          {u"velkora_active_order_count"_qs, u"4"_qs},
                          {u"velkora_device_name"_qs, u"Giriş"_qs},
                          {u"velkora_device_online"_qs, u"false"_qs},
                          {u"velkora_pending_sync_count"_qs, u"5"_qs},
                          {u"velkora_generated_at_millis"_qs, u"1742284800123"_qs}}));

    WidgetSnapshot half;
    half.monthlyIncome = 2.5;
    // Halves round up: 2.5 gives 3, where rounding to the even neighbour would give 2.
    EXPECT_EQ(half.toWidgetData()[1].second, u"₺3");

    WidgetSnapshot empty;
    empty.generatedAt = QDateTime::fromMSecsSinceEpoch(0);
    const WidgetData data = empty.toWidgetData();
    // Indexes 1 to 7 are the optional figures and the device name. The business name before them
    // and the last three pairs have no dash form.
    for (int i : {1, 2, 3, 4, 5, 6, 7}) {
        EXPECT_EQ(data[i].second, u"—") << data[i].first.toStdString();
    }
    // The online state has three values, so a missing one reads "unknown" and cannot be mistaken
    // for "false". The pending count is not optional and starts at 0.
    EXPECT_EQ(data[8].second, u"unknown");
    EXPECT_EQ(data[9].second, u"0");
}

class WidgetConfigReading : public ::testing::Test {
protected:
    // Declared before the preferences because their file path is taken from it.
    QTemporaryDir folder;
    QSettingsPreferences preferences{folder.filePath(u"prefs.ini"_qs)};

    std::optional<WidgetConfig> read() {
        return runCoroutine(WidgetConfigStore::read(preferences));
    }
};

// Each id is tried without the other. Half a configuration must read as none, since requests carry
// both ids.
TEST_F(WidgetConfigReading, NeedsBothTheBusinessAndTheCorporation) {
    preferences.setText(WidgetConfigStore::kBusinessId, u"b1"_qs);
    EXPECT_EQ(read(), std::nullopt);
    preferences.remove(WidgetConfigStore::kBusinessId);
    preferences.setText(WidgetConfigStore::kCorporationId, u"c1"_qs);
    EXPECT_EQ(read(), std::nullopt);
}

// Optional values that are absent do not all read alike: the business name becomes empty text,
// while the device name stays unset. Flags and lists are stored as text, "true" and JSON.
TEST_F(WidgetConfigReading, ReadsEveryKeyAndTheAggregateList) {
    preferences.setText(WidgetConfigStore::kBusinessId, u"b1"_qs);
    preferences.setText(WidgetConfigStore::kCorporationId, u"c1"_qs);
    preferences.setText(WidgetConfigStore::kDeviceId, u"d1"_qs);
    preferences.setText(WidgetConfigStore::kAccessibleModules,
                        u"[\"FinanceManager\",\"PdksManager\"]"_qs);
    preferences.setText(WidgetConfigStore::kAggregateAll, u"true"_qs);
    preferences.setText(WidgetConfigStore::kAggregateBusinesses,
                        uR"([{"id":"b1","corporationId":"c1","accessibleModules":["StockManager"]},
                            {"id":"b2","name":"Moda","corporationId":"c1"}])"_qs);
    const std::optional<WidgetConfig> config = read();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->businessName, QString());
    EXPECT_EQ(config->deviceId, u"d1"_qs);
    EXPECT_EQ(config->deviceName, std::nullopt);
    EXPECT_EQ(config->accessibleModules, QSet<QString>({u"FinanceManager"_qs, u"PdksManager"_qs}));
    EXPECT_TRUE(config->aggregateAll);
    ASSERT_EQ(config->aggregateBusinesses.size(), 2);
    EXPECT_EQ(config->aggregateBusinesses[0].accessibleModules,
              QSet<QString>({u"StockManager"_qs}));
    EXPECT_EQ(config->aggregateBusinesses[1].name, u"Moda");
    // An entry without a module list is accepted with an empty set, which allows it no figures,
    // instead of being dropped or given the modules of the top level.
    EXPECT_TRUE(config->aggregateBusinesses[1].accessibleModules.isEmpty());
}

// The list is taken whole or not at all. One element without a corporation id, or one that is no
// object, empties it even though b1 is valid, because a total over part of the businesses would
// look complete. The rest of the configuration still reads.
TEST_F(WidgetConfigReading, AnAggregateListWithOneBadElementReadsAsEmpty) {
    preferences.setText(WidgetConfigStore::kBusinessId, u"b1"_qs);
    preferences.setText(WidgetConfigStore::kCorporationId, u"c1"_qs);
    for (const QString& list :
         {uR"([{"id":"b1","corporationId":"c1"},{"id":"b2"}])"_qs,
          uR"([{"id":"b1","corporationId":"c1"},3])"_qs, u"not json"_qs, u"{}"_qs}) {
        preferences.setText(WidgetConfigStore::kAggregateBusinesses, list);
        const std::optional<WidgetConfig> config = read();
        ASSERT_TRUE(config);
        EXPECT_TRUE(config->aggregateBusinesses.isEmpty()) << list.toStdString();
    }
}

// The fetcher against the test application server, on a fixed "now".
class WidgetFetching : public ::testing::Test {
protected:
    WidgetFetching() {
        // The ledger covers the ways an entry is classed. Incomes are 100, 250 and 70, found
        // despite capitals, the Turkish dotted İ, surrounding spaces and the English word; 40 is
        // the only expense. The transfer counts as neither, and the February entry lies outside
        // the month of the fixed clock.
        server.seed(
            "/business-revenue-tracking",
            {widgetLedger("i1", widgetIso(17, 12), "Gelir", 100),
             widgetLedger("i2", widgetIso(17, 18), "GELİR", 250),
             widgetLedger("e1", widgetIso(17, 9), "Gider", 40),
             widgetLedger("i3", widgetIso(18, 9), " income ", 70),
             widgetLedger("x1", widgetIso(18, 9), "Transfer", 999),
             widgetLedger("old", QDateTime(QDate(2025, 2, 28), QTime(9, 0)).toString(Qt::ISODate),
                          "Gelir", 5000)});
        // Three of the five rows are problems: LATE, ABSENT, and the ON_TIME row with incomplete
        // punches. The last row holds a number and a text where a text and a bool belong, so it
        // must be ignored without spoiling the count.
        server.script(
            "GET", "/attendance-report/daily-work",
            ScriptedResponse::json(
                200, Json::array({
                         {{"complianceStatus", "LATE"}},
                         {{"complianceStatus", "ON_TIME"}},
                         {{"complianceStatus", "ABSENT"}},
                         {{"complianceStatus", "ON_TIME"}, {"hasIncompletePunches", true}},
                         // Members of another kind are no problem, and
                         // leave the other rows counted.
                         {{"complianceStatus", 2}, {"hasIncompletePunches", "true"}},
                     })),
            -1);
        server.script("GET", "/ivd/debt-status",
                      ScriptedResponse::json(200, {{"connected", true}, {"hasDebt", true}}), -1);
        // The fault count is a fraction on purpose: 3.9 must come out as 3, cut off and not
        // rounded.
        server.script("GET", "/daily-digest",
                      ScriptedResponse::json(
                          200, {{"activeAssetFaults", 3.9}, {"activeInventoryRequests", 2}}),
                      -1);
    }

    // Fixes all that the tests do not vary: token, business b1 of corporation c1, 7 pending
    // commands and the device name Kapı. Only the modules and the device id decide what is asked.
    WidgetSnapshot fetch(QSet<QString> modules, std::optional<QString> device = std::nullopt) {
        return runCoroutine(fetcher.fetchSnapshot(
            u"tok"_qs, std::move(modules), QString::fromStdString(server.baseUrl()), u"b1"_qs,
            u"Moda"_qs, u"c1"_qs, 7, std::move(device), u"Kapı"_qs));
    }

    // Stands before the scoped clock that installs it and is therefore destroyed after it, so the
    // installed clock never refers to a dead object.
    ManualClock clock{widgetTestNow()};
    ScopedClock useClock{clock};
    TestAppServer server;
    WidgetDataFetcher fetcher;
};

TEST_F(WidgetFetching, CollectsEveryFigureTheModulesAllow) {
    // The device was last heard at 09:00, an hour before the fixed time. The appended ".000"
    // checks that fractions of a second are accepted.
    server.script("GET", "/pdks-device/d1",
                  ScriptedResponse::json(
                      200, {{"lastConnectionTime", widgetIso(18, 9).toStdString() + ".000"}}));
    const WidgetSnapshot snapshot =
        fetch({u"FinanceManager"_qs, u"PdksManager"_qs, u"AssetManager"_qs}, u"d1"_qs);
    // Without revenue hours every income entry of the month counts.
    EXPECT_EQ(snapshot.monthlyIncome, 420);
    // The expense sum takes in e1 alone; the transfer of 999 must not appear on either side.
    EXPECT_EQ(snapshot.monthlyExpense, 40);
    EXPECT_EQ(snapshot.attendanceProblemCount, 3);
    EXPECT_EQ(snapshot.businessDebtCount, 1);
    EXPECT_EQ(snapshot.activeAssetFaultCount, 3);
    EXPECT_EQ(snapshot.activeMaterialRequestCount, std::nullopt) << "needs StockManager";
    EXPECT_EQ(snapshot.deviceName, u"Kapı"_qs);
    EXPECT_EQ(snapshot.deviceOnline, false) << "last heard an hour ago";
    EXPECT_EQ(snapshot.pendingSyncCount, 7);
    EXPECT_EQ(snapshot.businessName, u"Moda");

    // Searches by path instead of by position, so the test does not depend on the order in which
    // the fetcher asks its questions. It throws if the request is missing, since there would be
    // nothing to check.
    const RecordedRequest daily = [&] {
        for (const RecordedRequest& r : server.requests()) {
            if (r.path == "/attendance-report/daily-work") {
                return r;
            }
        }
        throw std::runtime_error("no attendance request");
    }();
    // Start and end are the same day, the one the fixed clock shows, so the problem count covers
    // today only.
    EXPECT_EQ(daily.queryParameter("startDate"), "2025-03-18");
    EXPECT_EQ(daily.queryParameter("endDate"), "2025-03-18");
    EXPECT_EQ(daily.header("Authorization"), "Bearer tok");
    EXPECT_EQ(daily.header("corporationId"), "c1");
    EXPECT_EQ(daily.header("businessId"), "b1");
}

// Once the business has a revenue hour, the income entries of a day are treated as running totals,
// so adding them would count money twice. On the 17th the 250 of 18:00 replaces the 100 of 12:00,
// and with the 70 of the 18th this gives 320. Expenses are still all added.
TEST_F(WidgetFetching, WithRevenueHoursOnlyTheLatestIncomeOfADayCounts) {
    server.seed("/business-revenue-hour",
                {Json{{"id", "h1"}, {"businessId", "b1"}, {"passive", false}, {"hour", 18}}});
    const WidgetSnapshot snapshot = fetch({u"FinanceManager"_qs});
    EXPECT_EQ(snapshot.monthlyIncome, 320);
    EXPECT_EQ(snapshot.monthlyExpense, 40);
}

// Added as binary doubles, ten times 0.1 gives slightly less than 1 and 0.1 plus 0.2 slightly more
// than 0.3. The exact comparisons below pass only if the sums are built in decimal.
TEST_F(WidgetFetching, MonthlySumsAreExactDecimals) {
    std::vector<Json> ledger;
    for (int i = 0; i < 10; ++i) {
        // The temporary string behind c_str lives until the end of this statement, by which time
        // the id has been copied into the JSON value.
        ledger.push_back(widgetLedger(("i" + std::to_string(i)).c_str(), widgetIso(17, i), "Gelir",
                                      0.1));
    }
    ledger.push_back(widgetLedger("e1", widgetIso(17, 9), "Gider", 0.1));
    ledger.push_back(widgetLedger("e2", widgetIso(17, 9), "Gider", 0.2));
    // Seeding the path again replaces the entries from the constructor, otherwise their 420 would
    // be part of the sum.
    server.seed("/business-revenue-tracking", ledger);
    const WidgetSnapshot snapshot = fetch({u"FinanceManager"_qs});
    EXPECT_EQ(snapshot.monthlyIncome, 1.0);
    EXPECT_EQ(snapshot.monthlyExpense, 0.3);
}

// A module that is not granted leaves its figures unset and also keeps the request from being
// made. The device id is passed here, yet without PdksManager neither its name nor its state is
// filled in.
TEST_F(WidgetFetching, ModulesLeaveTheirFiguresOutAndTheDeviceNeedsPdks) {
    const WidgetSnapshot snapshot = fetch({u"StockManager"_qs}, u"d1"_qs);
    EXPECT_EQ(snapshot.monthlyIncome, std::nullopt);
    EXPECT_EQ(snapshot.businessDebtCount, std::nullopt);
    EXPECT_EQ(snapshot.attendanceProblemCount, std::nullopt);
    EXPECT_EQ(snapshot.activeMaterialRequestCount, 2);
    EXPECT_EQ(snapshot.deviceName, std::nullopt);
    EXPECT_EQ(snapshot.deviceOnline, std::nullopt);
    for (const RecordedRequest& r : server.requests()) {
        EXPECT_NE(r.path, "/pdks-device/d1");
        EXPECT_NE(r.path, "/business-revenue-tracking/grid");
    }
}

// Failure is not treated alike for every figure. Money, debt and attendance fall back to 0 when
// their module is granted, while the fault count and the device state stay unset, so the widget
// shows ₺0 for the former and a dash or "unknown" for the latter.
TEST_F(WidgetFetching, AnUnreachableServerGivesZerosWhereTheModulesAllow) {
    server.stop();
    const WidgetSnapshot snapshot =
        fetch({u"FinanceManager"_qs, u"PdksManager"_qs, u"AssetManager"_qs}, u"d1"_qs);
    EXPECT_EQ(snapshot.monthlyIncome, 0);
    EXPECT_EQ(snapshot.monthlyExpense, 0);
    EXPECT_EQ(snapshot.businessDebtCount, 0);
    EXPECT_EQ(snapshot.attendanceProblemCount, 0);
    EXPECT_EQ(snapshot.activeAssetFaultCount, std::nullopt);
    EXPECT_EQ(snapshot.deviceOnline, std::nullopt);
    EXPECT_EQ(snapshot.toWidgetData()[1].second, u"₺0");
}

// With the clock at 10:00 the limit is inclusive: 09:55:00 is online, 09:54:59 is not. A time in
// the future counts as online, so a device whose clock runs ahead is not reported as down.
TEST_F(WidgetFetching, ADeviceHeardWithinFiveMinutesOrInTheFutureIsOnline) {
    struct DeviceCase {
        Json answer;
        std::optional<bool> online;
    };
    const std::vector<DeviceCase> cases{
        {{{"lastConnectionTime", "2025-03-18T09:55:00"}}, true},
        {{{"lastConnectionTime", "2025-03-18T09:54:59"}}, false},
        {{{"lastConnectionTime", "2025-03-18T11:00:00"}}, true},
        {{{"lastConnectionTime", "dün"}}, false},
        {Json::object(), false},
    };
    for (const DeviceCase& c : cases) {
        // Scripted anew in each round, as one scripted answer serves one request.
        server.script("GET", "/pdks-device/d1", ScriptedResponse::json(200, c.answer));
        EXPECT_EQ(fetch({u"PdksManager"_qs}, u"d1"_qs).deviceOnline, c.online) << c.answer.dump();
    }
    // A failed request tells nothing about the device, so its state stays unset instead of turning
    // to false.
    server.script("GET", "/pdks-device/d1", ScriptedResponse::json(404, Json::object()));
    EXPECT_EQ(fetch({u"PdksManager"_qs}, u"d1"_qs).deviceOnline, std::nullopt);
}

// Each business is fetched with its own modules: b1 brings the money and the debt, b2 the 3 asset
// faults. Nobody has PdksManager, so the attendance sum stays unset instead of becoming 0.
TEST_F(WidgetFetching, AnAggregateSumsWhatEachBusinessContributes) {
    const QList<WidgetAggregateBusiness> businesses{
        {u"b1"_qs, u"Moda"_qs, u"c1"_qs, {u"FinanceManager"_qs}},
        {u"b2"_qs, u"Kadıköy"_qs, u"c1"_qs, {u"AssetManager"_qs}},
        {u"b3"_qs, QString(), u"c1"_qs, {}},
    };
    const WidgetSnapshot total = runCoroutine(fetcher.fetchAggregateSnapshot(
        u"tok"_qs, QString::fromStdString(server.baseUrl()), businesses, 9));
    // The title counts the businesses in the list, including b3, which contributes no figure.
    EXPECT_EQ(total.businessName, u"Tüm İşletmeler (3)");
    EXPECT_EQ(total.monthlyIncome, 420);
    EXPECT_EQ(total.monthlyExpense, 40);
    EXPECT_EQ(total.businessDebtCount, 1);
    EXPECT_EQ(total.activeAssetFaultCount, 3);
    EXPECT_EQ(total.attendanceProblemCount, std::nullopt);
    EXPECT_EQ(total.deviceOnline, std::nullopt);
    // The pending count is handed in by the caller for all businesses together, so it is passed
    // through and not added up per business.
    EXPECT_EQ(total.pendingSyncCount, 9);
}

// The background refresh with real preferences, a secure store, a box store
// in a temporary folder and the test server.
class WidgetRefreshing : public ::testing::Test {
protected:
    // Leaves everything in place for a successful run, so that each test takes away or changes
    // only the piece it is about. No modules are configured here.
    WidgetRefreshing() {
        store.init(folder.path().toStdString());
        preferences.setText(u"persisted_base_url"_qs, QString::fromStdString(server.baseUrl()));
        preferences.setText(WidgetConfigStore::kBusinessId, u"b1"_qs);
        preferences.setText(WidgetConfigStore::kCorporationId, u"c1"_qs);
        preferences.setText(WidgetConfigStore::kBusinessName, u"Moda"_qs);
        runCoroutine(secure.write(u"access_token"_qs, kWidgetLiveToken));
    }

    // A token whose expiry lies far ahead of the test clock.
    static inline const QString kWidgetLiveToken =
        u"e30.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln"_qs;  // {"exp":4102444800}

    ManualClock clock{widgetTestNow()};
    ScopedClock useClock{clock};
    QTemporaryDir folder;
    TestAppServer server;
    QSettingsPreferences preferences{folder.filePath(u"prefs.ini"_qs)};
    MemorySecureStore secure;
    quorv::Quorv store;
    RecordingWidgetBridge bridge;
    // Declared last because its arguments use the preferences, both stores, the bridge and the
    // address of the running server, which all have to exist first.
    WidgetBackgroundRefresh refresh{
        preferences, secure, store, bridge,
        WidgetRefreshSettings{QString::fromStdString(server.baseUrl()), u"velkora"_qs,
                              u"velkora-app"_qs, u"group.velkora"_qs, QString()}};
};

// Follows a complete run: group first, redraw last, and eleven pairs saved.
TEST_F(WidgetRefreshing, SavesTheSnapshotThroughTheBridgeAndAsksForARedraw) {
    {
        store.registerAdapter(std::make_shared<LocalCommandAdapter>());
        // The box name carries the business id b1 from the preferences, which is how the refresh
        // finds the journal to count.
        auto journal = store.openBox<LocalCommand>("sync_journal__b_b1");
        for (const char* id : {"r1", "r2"}) {
            journal.add(
                LocalCommand::create({.id = id,
                                      .entityType = u"Asset"_qs,
                                      .action = LocalCommand::kCreate,
                                      .timestamp = LocalCommand::journalTime(DateTime::now())}));
        }
    }
    runCoroutine(refresh.run());
    EXPECT_EQ(bridge.calls, QStringList({u"group group.velkora"_qs,
                                         u"update VelkoraWidgetProvider VelkoraWidget"_qs}));
    ASSERT_EQ(bridge.saved.size(), 11);
    EXPECT_EQ(bridge.saved[0], qMakePair(u"velkora_business_name"_qs, u"Moda"_qs));
    // Index 9 is the pending count: the two commands added above.
    EXPECT_EQ(bridge.saved[9], qMakePair(u"velkora_pending_sync_count"_qs, u"2"_qs));
    EXPECT_EQ(bridge.saved[1].second, u"—") << "no modules configured";
}

// Either gap ends the run before any request and before the bridge is touched, so the widget keeps
// what it showed last.
TEST_F(WidgetRefreshing, StopsWithoutATokenOrAConfiguration) {
    runCoroutine(secure.remove(u"access_token"_qs));
    runCoroutine(refresh.run());
    EXPECT_TRUE(bridge.calls.isEmpty());

    // The token is put back so that the second run can stop only because of the missing
    // corporation id.
    runCoroutine(secure.write(u"access_token"_qs, kWidgetLiveToken));
    preferences.remove(WidgetConfigStore::kCorporationId);
    runCoroutine(refresh.run());
    EXPECT_TRUE(bridge.calls.isEmpty());
    EXPECT_EQ(server.requestCount(), 0u);
}

// The order matters: the new token has to be fetched before the figures are asked for. Both tokens
// must be stored, since the server may hand out a new refresh token and the next renewal depends
// on it.
TEST_F(WidgetRefreshing, AnExpiredTokenIsRefreshedFirstAndBothTokensAreStored) {
    runCoroutine(secure.write(u"access_token"_qs, u"e30.eyJleHAiOjF9.c2ln"_qs));  // {"exp":1}
    runCoroutine(secure.write(u"refresh_token"_qs, u"r-old"_qs));
    server.script(
        "POST", "/realms/velkora/protocol/openid-connect/token",
        ScriptedResponse::json(200, {{"access_token", "a-new"}, {"refresh_token", "r-new"}}));
    // With a module granted there are data requests after the token request, so the last one can
    // show that the new token is in use.
    preferences.setText(WidgetConfigStore::kAccessibleModules, u"[\"FinanceManager\"]"_qs);
    runCoroutine(refresh.run());

    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].formField("grant_type"), "refresh_token");
    EXPECT_EQ(requests[0].formField("refresh_token"), "r-old");
    EXPECT_EQ(requests[0].formField("client_id"), "velkora-app");
    EXPECT_EQ(requests.back().header("Authorization"), "Bearer a-new");
    EXPECT_EQ(runCoroutine(secure.read(u"access_token"_qs)), u"a-new"_qs);
    EXPECT_EQ(runCoroutine(secure.read(u"refresh_token"_qs)), u"r-new"_qs);
    EXPECT_EQ(bridge.saved.size(), 11);
}

// The refresh runs in the background with nobody to report to, so a refusal must not surface as an
// exception. The old token stays stored and the bridge is not called.
TEST_F(WidgetRefreshing, ARefusedRefreshEndsTheRefreshQuietly) {
    runCoroutine(secure.write(u"access_token"_qs, u"e30.eyJleHAiOjF9.c2ln"_qs));
    runCoroutine(secure.write(u"refresh_token"_qs, u"r-old"_qs));
    server.script("POST", "/realms/velkora/protocol/openid-connect/token",
                  ScriptedResponse::json(400, {{"error", "invalid_grant"}}));
    runCoroutine(refresh.run());
    EXPECT_TRUE(bridge.calls.isEmpty());
    EXPECT_EQ(runCoroutine(secure.read(u"access_token"_qs)), u"e30.eyJleHAiOjF9.c2ln"_qs);
}

// Counting is a side matter for the widget, so it answers 0 instead of failing. The second id
// would lead out of the folder if it were used as part of a file name.
TEST_F(WidgetRefreshing, AJournalThatCannotBeOpenedCountsNothing) {
    EXPECT_EQ(runCoroutine(refresh.readPendingSyncCount(u"b9"_qs)), 0) << "no journal";
    EXPECT_EQ(runCoroutine(refresh.readPendingSyncCount(u"../b1"_qs)), 0)
        << "an id that is no box name";
}

// The journal may belong to the running application, so the refresh may only read it. Without the
// key or with a wrong one it must count 0 and leave the file as it is, since a repair or
// truncation after a failed decryption would destroy queued writes.
TEST_F(WidgetRefreshing, CountsAnEncryptedJournalWithItsKeyAndNeverChangesIt) {
    const std::vector<uint8_t> key(32, 5);
    {
        // Lives in its own scope, so that this store is gone before the refresh looks at the same
        // file.
        quorv::Quorv app;  // the application, earlier
        app.init(folder.path().toStdString());
        app.registerAdapter(std::make_shared<LocalCommandAdapter>());
        quorv::BoxOptions options{
            std::make_shared<quorv::QuorvAesCipher>(std::span<const uint8_t>(key)), true};
        auto journal = app.openBox<LocalCommand>("sync_journal__b_b1", options);
        for (const char* id : {"a", "b", "c"}) {
            journal.add(LocalCommand::create({.id = QString::fromLatin1(id),
                                              .entityType = u"Asset"_qs,
                                              .action = LocalCommand::kCreate,
                                              .timestamp = DateTime::now()}));
        }
    }
    // Reads the raw file, so that a change is noticed even where the box would still show the same
    // entries.
    const auto bytes = [this] {
        QFile file(folder.filePath(u"sync_journal__b_b1.quorv"_qs));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // An unreadable file gives empty bytes, and two empty results would make the final comparison
    // pass without proving anything.
    ASSERT_FALSE(before.isEmpty());

    EXPECT_EQ(runCoroutine(refresh.readPendingSyncCount(u"b1"_qs)), 0) << "no key: nothing read";
    // The secure store holds text, so the key bytes are encoded first.
    runCoroutine(secure.write(u"quorv_financial_box_key"_qs, BoxKeySource::encode(key)));
    EXPECT_EQ(runCoroutine(refresh.readPendingSyncCount(u"b1"_qs)), 3);
    runCoroutine(secure.write(u"quorv_financial_box_key"_qs,
                              BoxKeySource::encode(std::vector<uint8_t>(32, 6))));
    EXPECT_EQ(runCoroutine(refresh.readPendingSyncCount(u"b1"_qs)), 0) << "another key";

    EXPECT_EQ(bytes(), before);
    // Counting must leave no traces either: a lock file left behind or a box kept open could get
    // in the way of the application.
    EXPECT_FALSE(QFile::exists(folder.filePath(u"sync_journal__b_b1.lock"_qs)));
    EXPECT_FALSE(store.isBoxOpen("sync_journal__b_b1"));
}

// A runner that keeps the handler it is given, so the test can call it.
class KeepingWidgetRunner : public HomeWidgetTaskRunner {
public:
    TaskHandler handler;
    bool isAvailable() const override { return true; }
    // Takes the handler over without running it, where a real runner would call it when the
    // platform starts a task.
    void executeTask(TaskHandler given) override { handler = std::move(given); }
};

// The dispatcher only registers a handler, which tells tasks apart by name. A foreign name is
// answered with true but saves nothing.
TEST_F(WidgetRefreshing, TheDispatcherRunsOnlyTheWidgetTaskAndAlwaysAnswersSuccess) {
    KeepingWidgetRunner runner;
    widgetCallbackDispatcher(runner, refresh);
    ASSERT_TRUE(runner.handler);
    EXPECT_TRUE(runCoroutine(runner.handler(u"another.task"_qs)));
    EXPECT_TRUE(bridge.saved.isEmpty());
    // Even with no server the widget task saves all eleven pairs and reports success, so an outage
    // does not look like a failed task to the platform.
    server.stop();
    EXPECT_TRUE(runCoroutine(runner.handler(u"velkora.widget.refresh"_qs)));
    EXPECT_EQ(bridge.saved.size(), 11);
}

// On a platform without widgets the service can be called like anywhere else. The test passes if
// refreshNow completes without throwing, so callers need not ask isActive first.
TEST(WidgetOnTheDesktop, TheBridgeIsInactiveAndARefreshDoesNothing) {
    HomeWidgetInactiveBridge bridge;
    WidgetSyncService sync(bridge);
    EXPECT_FALSE(sync.isActive());
    runCoroutine(sync.refreshNow());
}

}  // namespace

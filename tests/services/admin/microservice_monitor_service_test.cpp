// Checking the back-end services against the test server's management
// endpoints: paths, figures, failures and the batches of three.

#include "services/admin/microservice_monitor_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"

namespace {

// Checks the service monitor against the test server's management endpoints. One check asks for
// info, then health, then six metrics, and folds the answers into a status with a health value,
// converted figures and perhaps an error text. fetchStream() runs such checks over the whole
// service table in batches of three and hands each status to a listener, whose return value
// decides whether to go on. The tests read those statuses and the server's recorded requests. The
// constant turns bytes into mebibytes: 1024 * 1024.
constexpr double kMonitorTestMiB = 1048576.0;

// Finds a table entry by key and returns a copy. An unknown key throws, so a misspelt one ends the
// test at once instead of checking the wrong service.
ServiceDef monitorService(const char* key) {
    for (const ServiceDef& service : MicroserviceMonitorService::services()) {
        if (service.key == QLatin1String(key)) {
            return service;
        }
    }
    throw std::invalid_argument(key);
}

class MicroserviceMonitorTest : public TestServerFixture {
protected:
    // Checks one service directly, without the batching of fetchStream().
    MicroserviceStatus check(const char* key) {
        return runCoroutine(MicroserviceMonitorService::fetchOne(monitorService(key)));
    }

    // Collects the statuses in the order they are reported. The predicate's result is passed on as
    // the listener's answer: the default true keeps the stream going, and false asks it to stop.
    std::vector<MicroserviceStatus> fetchAll(std::function<bool(const MicroserviceStatus&)> more =
                                                 [](const MicroserviceStatus&) { return true; }) {
        std::vector<MicroserviceStatus> statuses;
        MicroserviceMonitorService monitor;
        // Capturing the local vector by reference is fine because runCoroutine() returns only when
        // the stream has ended.
        runCoroutine(monitor.fetchStream([&statuses, more](const MicroserviceStatus& status) {
            statuses.push_back(status);
            return more(status);
        }));
        return statuses;
    }

    // Reduces the recorded requests to the services they were meant for; the set folds the several
    // requests of one check into one key.
    std::set<std::string> servicesAsked() const {
        std::set<std::string> keys;
        for (const RecordedRequest& request : server.requests()) {
            // The gateway's paths carry no service name, so they are recognised by their root
            // prefix.
            if (request.path.rfind("/actuator", 0) == 0) {
                keys.insert("gateway");
            } else if (request.path.rfind("/service-status/", 0) == 0) {
                // The prefix is 16 characters long, so the key runs from there to the next slash.
                // In /service-status/core/actuator/info that slash is at 20, which gives the four
                // characters of core.
                keys.insert(request.path.substr(16, request.path.find('/', 16) - 16));
            }
        }
        return keys;
    }
};

TEST_F(MicroserviceMonitorTest, TheTableHasSeventeenServicesWithTheGatewayFirst) {
    const QStringList keys = MicroserviceMonitorService::serviceKeys();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(keys.size(), 17);
    EXPECT_EQ(keys.first(), u"gateway"_qs);
    EXPECT_EQ(keys[3], u"cms-client"_qs);
    EXPECT_EQ(keys.last(), u"legacy-sync"_qs);
    EXPECT_EQ(MicroserviceMonitorService::managementPrefix(monitorService("gateway")),
              u"/actuator"_qs);
    EXPECT_EQ(MicroserviceMonitorService::managementPrefix(monitorService("web-crawler")),
              u"/service-status/web-crawler/actuator"_qs);
}

TEST_F(MicroserviceMonitorTest, AServiceIsCheckedBelowItsOwnPrefixAndItsFiguresAreConverted) {
    const MicroserviceStatus status = check("core");
    EXPECT_EQ(status.health, ServiceHealth::Up);
    EXPECT_EQ(status.label, u"Çekirdek Sistem"_qs);
    EXPECT_EQ(status.error, std::nullopt);
    // Takes the expected raw value from the test server's own figures, so the lines below test the
    // conversion and not a copied number.
    const auto figure = [](const char* name) { return *ActuatorRoutes::metric("core", name); };
    // The metric is a fraction and the status a percentage: 0.25 would become 25.
    EXPECT_DOUBLE_EQ(*status.processCpuPercent, figure("process.cpu.usage") * 100);
    EXPECT_DOUBLE_EQ(*status.systemCpuPercent, figure("system.cpu.usage") * 100);
    EXPECT_DOUBLE_EQ(*status.heapUsedMb, figure("jvm.memory.used") / kMonitorTestMiB);
    EXPECT_DOUBLE_EQ(*status.heapMaxMb, 1024);
    // Thread count and uptime arrive as floating-point numbers and are rounded to whole ones.
    EXPECT_EQ(status.liveThreads, std::llround(figure("jvm.threads.live")));
    EXPECT_EQ(status.uptimeSeconds, std::llround(figure("process.uptime")));
    EXPECT_DOUBLE_EQ(*status.diskTotalGb, 100);
    EXPECT_EQ(status.details.front(), std::make_pair(u"db"_qs, u"UP"_qs));

    std::vector<std::string> targets;
    for (const RecordedRequest& request : server.requests()) {
        targets.push_back(request.target);
    }
    // Info, health and six metrics. Together with the six distinct targets compared below, this
    // count also rules out a repeated request.
    ASSERT_EQ(targets.size(), 8u);
    EXPECT_EQ(targets[0], "/service-status/core/actuator/info");
    EXPECT_EQ(targets[1], "/service-status/core/actuator/health");
    // Info and health have fixed places, but the metrics are compared as a set because their order
    // is not part of the contract.
    const std::set<std::string> metrics(targets.begin() + 2, targets.end());
    EXPECT_EQ(metrics, (std::set<std::string>{
                           "/service-status/core/actuator/metrics/process.cpu.usage",
                           "/service-status/core/actuator/metrics/system.cpu.usage",
                           "/service-status/core/actuator/metrics/jvm.memory.used?tag=area:heap",
                           "/service-status/core/actuator/metrics/jvm.memory.max?tag=area:heap",
                           "/service-status/core/actuator/metrics/jvm.threads.live",
                           "/service-status/core/actuator/metrics/process.uptime"}));
}

TEST_F(MicroserviceMonitorTest, TheGatewayIsCheckedAtTheRootPrefix) {
    EXPECT_EQ(check("gateway").health, ServiceHealth::Up);
    EXPECT_EQ(server.requests().front().target, "/actuator/info");
}

// One way a check can go wrong: the endpoint that misbehaves, its answer, and the status expected
// from it.
struct MonitorFailureRow {
    std::string name;
    std::string path;  // below the service's prefix
    ScriptedResponse answer;
    ServiceHealth health;
    // Without a value, the test expects some non-empty text when the health is Unknown and no
    // error at all otherwise.
    std::optional<QString> error;
    // Says whether the CPU figure and the component details are both still there after the
    // failure.
    bool figuresKept;
};

// Joins the server fixture with the row parameter, so each row runs as a test of its own with a
// fresh fixture.
class MonitorFailures : public MicroserviceMonitorTest,
                        public ::testing::WithParamInterface<MonitorFailureRow> {};

TEST_P(MonitorFailures, EndTheCheckAsTheRowSays) {
    const MonitorFailureRow& row = GetParam();
    // Every request of the path: the network layer tries a dropped one again.
    server.script("GET", "/service-status/finance/actuator" + row.path, row.answer, -1);
    const MicroserviceStatus status = check("finance");
    EXPECT_EQ(status.health, row.health);
    if (row.error) {
        EXPECT_EQ(status.error, row.error);
    } else if (row.health == ServiceHealth::Unknown) {
        EXPECT_TRUE(status.error && !status.error->isEmpty());
    } else {
        EXPECT_EQ(status.error, std::nullopt);
    }
    // The process CPU figure stands in for the metrics: a check that ends early must leave it
    // unset.
    EXPECT_EQ(status.processCpuPercent.has_value(), row.figuresKept);
    EXPECT_EQ(status.details.empty(), !row.figuresKept);
}

// A refused info or health request means Down with its status code as the error. A service that
// itself reports DOWN at 200 has no error text and keeps its figures. Answers that cannot be read,
// or never arrive, mean Unknown. The last row's 1e300 is far beyond a 64-bit integer, so it cannot
// be rounded to a thread count and spoils the whole check. The closing lambda names each case
// after its row, so names must be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Answers, MonitorFailures,
    ::testing::Values(
        MonitorFailureRow{"infoRefused", "/info", ScriptedResponse::json(503, {}),
                          ServiceHealth::Down, u"HTTP 503"_qs, false},
        MonitorFailureRow{"healthFailed", "/health", ScriptedResponse::json(500, {}),
                          ServiceHealth::Down, u"HTTP 500"_qs, false},
        MonitorFailureRow{
            "downAt200KeepsItsFigures", "/health",
            ScriptedResponse::json(
                200, Json::parse(R"({"status":"DOWN","components":{"db":{"status":"DOWN"}}})")),
            ServiceHealth::Down, std::nullopt, true},
        MonitorFailureRow{"unreadableHealth", "/health",
                          ScriptedResponse::text(200, "<html>", "text/html"),
                          ServiceHealth::Unknown, std::nullopt, false},
        MonitorFailureRow{"droppedConnection", "/info", ScriptedResponse::closeConnection(),
                          ServiceHealth::Unknown, std::nullopt, false},
        MonitorFailureRow{
            "threadsThatCannotBeRounded", "/metrics/jvm.threads.live",
            ScriptedResponse::json(200, Json::parse(R"({"measurements":[{"value":1e300}]})")),
            ServiceHealth::Unknown, std::nullopt, false}),
    [](const auto& row) { return row.param.name; });

TEST_F(MicroserviceMonitorTest, AFailedOrEmptyMetricOnlyLeavesItsOwnFigureOut) {
    const std::string metrics = "/service-status/media/actuator/metrics/";
    server.script("GET", metrics + "process.cpu.usage", ScriptedResponse::json(500, {}));
    // A negative maximum is no usable size, so the figure is left out and not shown as a negative
    // number of megabytes. The script names the path without the tag query that the request
    // carries.
    server.script("GET", metrics + "jvm.memory.max",
                  ScriptedResponse::json(200, Json::parse(R"({"measurements":[{"value":-1}]})")));
    // An empty measurement list has no first value to read, which must count as no figure.
    server.script("GET", metrics + "process.uptime",
                  ScriptedResponse::json(200, Json::parse(R"({"measurements":[]})")));
    // Scripted for every request, because a dropped one is tried again and a retry that succeeded
    // would fill the figure in.
    server.script("GET", metrics + "jvm.threads.live", ScriptedResponse::closeConnection(), -1);
    const MicroserviceStatus status = check("media");
    // Failed metrics do not touch the health, which was settled by the health endpoint before
    // them.
    EXPECT_EQ(status.health, ServiceHealth::Up);
    EXPECT_EQ(status.processCpuPercent, std::nullopt);
    EXPECT_EQ(status.heapMaxMb, std::nullopt);
    EXPECT_EQ(status.uptimeSeconds, std::nullopt);
    EXPECT_EQ(status.liveThreads, std::nullopt);
    EXPECT_TRUE(status.systemCpuPercent.has_value());
    EXPECT_TRUE(status.heapUsedMb.has_value());
}

TEST_F(MicroserviceMonitorTest, ARequestPastTheCheckLimitMakesTheServiceUnknown) {
    // Shortens just the limit for service checks, so the hanging health request ends quickly.
    ScopedTimeouts quick(Timeouts{.serviceCheck = kShortTimeout});
    server.script("GET", "/service-status/audit/actuator/health", ScriptedResponse::hang());
    const MicroserviceStatus status = check("audit");
    // Frees the held request before the assertions, so it is released whatever they find.
    server.releaseHeld();
    EXPECT_EQ(status.health, ServiceHealth::Unknown);
    EXPECT_TRUE(status.error->contains(u"300"_qs)) << status.error->toStdString();
}

TEST_F(MicroserviceMonitorTest, EveryServiceReportsOnceAndNeverMoreThanThreeAreCheckedAtOnce) {
    // Keeps each answer open long enough for checks to overlap; with instant answers the peak of
    // three might not be seen.
    server.actuator().setAnswerDelay(std::chrono::milliseconds(30));
    const std::vector<MicroserviceStatus> statuses = fetchAll();
    ASSERT_EQ(statuses.size(), 17u);
    // Equality tests both sides: no more than three at once, and a full batch really does run in
    // parallel.
    EXPECT_EQ(server.actuator().maxServicesInFlight(), 3u);
    // Batches keep the table's order: the first three reports are the first
    // three services, in whatever order they ended.
    std::set<QString> firstBatch{statuses[0].key, statuses[1].key, statuses[2].key};
    EXPECT_EQ(firstBatch, (std::set<QString>{u"gateway"_qs, u"eureka"_qs, u"core"_qs}));
    // Seventeen services make five full batches and one of two, so the last batch is at indexes 15
    // and 16.
    std::set<QString> lastBatch{statuses[15].key, statuses[16].key};
    EXPECT_EQ(lastBatch, (std::set<QString>{u"web-crawler"_qs, u"legacy-sync"_qs}));
}

TEST_F(MicroserviceMonitorTest, WithTheServerGoneEveryServiceIsUnknownWithItsReason) {
    server.stop();
    // Failed checks must still arrive as statuses: an exception from one service would cut the
    // stream short of seventeen.
    const std::vector<MicroserviceStatus> statuses = fetchAll();
    ASSERT_EQ(statuses.size(), 17u);
    for (const MicroserviceStatus& status : statuses) {
        EXPECT_EQ(status.health, ServiceHealth::Unknown) << status.key.toStdString();
        EXPECT_TRUE(status.error && !status.error->isEmpty());
        EXPECT_TRUE(status.details.empty());
    }
}

TEST_F(MicroserviceMonitorTest, AListenerThatStopsGetsNoFurtherBatch) {
    int heard = 0;
    const std::vector<MicroserviceStatus> statuses = fetchAll([&heard](const MicroserviceStatus&) {
        ++heard;
        // Refuses on the very first report, while the other two checks of the batch have already
        // been started.
        return false;
    });
    // The rest of the batch is not reported once the listener has said stop.
    EXPECT_EQ(heard, 1);
    // All three services of the first batch were asked, since they start together, but the fourth
    // in the table was not.
    EXPECT_EQ(servicesAsked(), (std::set<std::string>{"gateway", "eureka", "core"}));
}

}  // namespace

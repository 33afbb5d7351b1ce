// The service status board driven against the test server's management
// endpoints.

#include "screens/admin/microservice_status_screen.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <map>

#include "admin_screen_fixture.h"
#include "config/app_tokens.h"
#include "services/admin/microservice_monitor_service.h"
#include "support/gtest_printers.h"
#include "widgets/admin/service_charts_panel.h"
#include "widgets/admin/service_figures.h"
#include "widgets/admin/service_status_tile.h"
#include "widgets/admin/status_summary_row.h"
#include "widgets/admin/usage_bar.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_status_badge.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"

namespace {

// These tests drive the service status board through its own widgets while a test server answers
// the management requests. Replies that matter are scripted before the load that should receive
// them; a test then waits for the load to end and reads tiles, summary and charts. Tests about
// overlapping or abandoned loads hold a reply to stop a load part-way, act on the screen, release
// the reply and turn the event loop. Checks run outside the screen's lifetime, so the fixture
// waits for them before the shared server and session go.
class StatusBoardTest : public AdminScreenTest {
protected:
    // Checks of a screen that is gone still finish; the session they use goes
    // with the test.
    ~StatusBoardTest() override {
        // The release has to come first, because a check still waiting for a held reply cannot
        // finish and the count below would not reach zero.
        server.releaseHeld();
        waitUntil([] { return MicroserviceMonitorService::checksRunning() == 0; });
    }

    MicroserviceStatusScreen* open() { return show(new MicroserviceStatusScreen); }

    // The condition also holds when no load has begun, so this means something only after open()
    // or load(). The outcome of the wait is returned for the caller to assert before it reads any
    // results.
    static bool loaded(MicroserviceStatusScreen* screen) {
        return waitUntil([screen] { return !screen->isLoading(); });
    }

    // Returns null when no tile has the key. The tests use the result without checking it, so they
    // call this only once the tile must exist.
    static ServiceStatusTile* tileOf(MicroserviceStatusScreen* screen, const QString& key) {
        for (ServiceStatusTile* tile : screen->tiles()) {
            if (tile->status().key == key) {
                return tile;
            }
        }
        return nullptr;
    }

    static QStringList tagTexts(ServiceStatusTile* tile) {
        QStringList texts;
        for (AppTagBadge* tag : tile->tags()) {
            texts.append(tag->text());
        }
        return texts;
    }

    // Imitates pulling the list down with two upward wheel notches; 120 is the angle of one
    // standard notch. The events are sent directly to the viewport, so both have been handled when
    // this returns.
    static void pull(MicroserviceStatusScreen* screen) {
        QWidget* viewport = screen->scrollArea()->viewport();
        for (int notch = 0; notch < 2; ++notch) {
            QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(viewport, &wheel);
        }
    }
};

TEST_F(StatusBoardTest, WithEveryServiceUnreachableAllSeventeenAreOfflineAndCountedRed) {
    // Stopping the server before the screen opens makes the checks fail to connect, rather than
    // receive an error status.
    server.stop();
    MicroserviceStatusScreen* screen = open();
    ASSERT_TRUE(loaded(screen));
    const QList<ServiceStatusTile*> tiles = screen->tiles();
    ASSERT_EQ(tiles.size(), 17);
    EXPECT_EQ(tiles.first()->status().key, u"gateway"_qs);
    EXPECT_EQ(tiles.last()->status().key, u"legacy-sync"_qs);
    for (ServiceStatusTile* tile : tiles) {
        EXPECT_EQ(tile->badge()->label(), u"Offline"_qs);
        EXPECT_FALSE(tile->badge()->isActive());
        auto* error = tile->findChild<ElidedLabel*>(QStringLiteral("serviceError"));
        ASSERT_NE(error, nullptr);
        EXPECT_FALSE(error->text().isEmpty());
    }
    StatusSummaryRow* summary = screen->summary();
    EXPECT_EQ(StatusSummaryRow::countOf(summary->totalCard()), 17);
    EXPECT_EQ(StatusSummaryRow::countOf(summary->upCard()), 0);
    EXPECT_EQ(StatusSummaryRow::countOf(summary->troubledCard()), 17);
    EXPECT_EQ(summary->troubledCard()->color(), QColor::fromRgba(0xFFFF5370));
    const auto sections = screen->charts()->pieSections();
    ASSERT_EQ(sections.size(), 1);
    // A service that gave no answer has a badge reading Offline and counts as troubled, yet the
    // pie keeps it apart from one that reported itself down. All 17 therefore form a single
    // Unknown section with a colour of its own.
    EXPECT_EQ(sections[0].health, ServiceHealth::Unknown);
    EXPECT_EQ(sections[0].count, 17);
    EXPECT_EQ(sections[0].color, QColor::fromRgba(0xFFFFCB6B));
}

TEST_F(StatusBoardTest, AHealthyBoardShowsFiguresBarsAndChartsInTableOrder) {
    MicroserviceStatusScreen* screen = open();
    ASSERT_TRUE(loaded(screen));
    ASSERT_EQ(screen->tiles().size(), 17);
    // With nothing troubled, the card uses the secondary text colour instead of red.
    EXPECT_EQ(screen->summary()->troubledCard()->color(), AppTokens::textSecondary());
    ServiceStatusTile* core = tileOf(screen, u"core"_qs);
    EXPECT_EQ(core->badge()->label(), u"Online"_qs);
    const QStringList tags = tagTexts(core);
    // The expected text is built from the same metric the test server serves, rounded to a whole
    // number, so the test does not depend on a fixed uptime.
    EXPECT_TRUE(
        tags.contains(u"Uptime " + ServiceFigures::uptimeText(std::llround(
                                       *ActuatorRoutes::metric("core", "process.uptime")))));
    EXPECT_TRUE(tags.contains(u"db"_qs));
    QStringList usage;
    for (UsageBar* bar : core->bars()) {
        usage.append(bar->label());
    }
    EXPECT_EQ(usage, (QStringList{u"CPU"_qs, u"RAM"_qs, u"Disk"_qs}));
    const auto responses = screen->charts()->responseBars();
    ASSERT_EQ(responses.size(), 17);
    // The bars follow the table, not the order of arrival: gateway is at 0, eureka at 1, core at 2
    // and cms-client at 3.
    EXPECT_EQ(responses[3].key, u"cms-client"_qs);
    EXPECT_EQ(responses[3].color, QColor::fromRgba(0xFF00E5FF));
    // However quickly the test server answers, the axis must still reach 50.
    EXPECT_GE(screen->charts()->responseAxisMax(), 50);
    EXPECT_TRUE(screen->refreshButton()->isEnabled());
}

TEST_F(StatusBoardTest, ADownHealthAt200KeepsItsFiguresAndMissingFiguresDropTheirBars) {
    const std::string core = "/service-status/core/actuator";
    // The health reply arrives with status 200 but reports DOWN, and its disk has a total of 0,
    // from which no share can be worked out.
    server.script("GET", core + "/health", ScriptedResponse::json(200, Json::parse(R"({
        "status":"DOWN","components":{"db":{"status":"DOWN"},
        "diskSpace":{"status":"UP","details":{"free":0,"total":0}}}})")));
    // A maximum of -1 is how the JVM says that no limit is defined, so memory has a used amount
    // but nothing to divide it by.
    server.script("GET", core + "/metrics/jvm.memory.max",
                  ScriptedResponse::json(200, Json::parse(R"({"measurements":[{"value":-1}]})")));
    MicroserviceStatusScreen* screen = open();
    ASSERT_TRUE(loaded(screen));
    ServiceStatusTile* tile = tileOf(screen, u"core"_qs);
    EXPECT_EQ(tile->badge()->label(), u"Offline"_qs);
    // An error line belongs to a service that could not be read; this one answered, so it is
    // offline without one.
    EXPECT_EQ(tile->findChild<ElidedLabel*>(QStringLiteral("serviceError")), nullptr);
    std::map<QString, UsageBar*> usage;
    for (UsageBar* bar : tile->bars()) {
        usage[bar->label()] = bar;
    }
    EXPECT_EQ(usage.count(u"Disk"_qs), 0u);
    // This check also guards the lookups below, since indexing the map with a missing label would
    // insert a null bar.
    ASSERT_EQ(usage.count(u"RAM"_qs), 1u);
    EXPECT_EQ(usage[u"RAM"_qs]->value(), 0);
    EXPECT_TRUE(usage[u"RAM"_qs]->text().endsWith(u" MB"_qs));
    // Without a maximum the bar stays at 0 and its text gives only the used megabytes, with no
    // "used / total" pair.
    EXPECT_FALSE(usage[u"RAM"_qs]->text().contains(u'/'));
    for (AppTagBadge* tag : tile->tags()) {
        if (tag->text() == u"db") {
            EXPECT_EQ(tag->color(), QColor::fromRgba(0xFFFF5370));
        }
    }
    EXPECT_EQ(StatusSummaryRow::countOf(screen->summary()->troubledCard()), 1);
    EXPECT_EQ(screen->charts()->responseBars()[2].color, QColor::fromRgba(0xFFFF5370));
}

TEST_F(StatusBoardTest, BeforeTheFirstResultOnlyTheLoaderShowsAndRefreshIsDisabled) {
    server.script("GET", "/actuator/info", ScriptedResponse::hang());
    server.script("GET", "/service-status/eureka/actuator/info", ScriptedResponse::hang());
    server.script("GET", "/service-status/core/actuator/info", ScriptedResponse::hang());
    MicroserviceStatusScreen* screen = open();
    // Three held requests at the same time show that the first batch checks gateway, eureka and
    // core together.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 3; }));
    EXPECT_TRUE(screen->showsLoader());
    EXPECT_FALSE(screen->refreshButton()->isEnabled());
    EXPECT_FALSE(screen->charts()->showsPie());
    // The screen goes while its three checks are still waiting, so their replies arrive with no
    // screen left to show them.
    delete screen;
    server.releaseHeld();
}

TEST_F(StatusBoardTest, APulledReloadDropsTheOlderLoadsLateResults) {
    // The first load's gateway answers late, and then as down.
    server.script("GET", "/actuator/info", ScriptedResponse::held(ScriptedResponse::json(503, {})));
    MicroserviceStatusScreen* screen = open();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    // Eureka and core have answered while the gateway is held, which leaves the first load stuck
    // in its first batch.
    ASSERT_TRUE(waitUntil([screen] { return screen->tiles().size() == 2; }));

    pull(screen);  // pulling works while a load runs
    ASSERT_TRUE(
        waitUntil([screen] { return screen->tiles().size() == 17 && !screen->isLoading(); }));
    server.releaseHeld();
    // The old load hears its gateway and stops: no batch of its own follows.
    ASSERT_TRUE(waitUntil([this] { return requestsTo("GET", "/actuator/info") == 2; }));
    // Nothing signals that a stale result was ignored, so the loop is turned several times to give
    // a wrong update the chance to appear.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
    // The scripted 503 went to the first load and the reload got the ordinary answer. Offline here
    // would mean that the late reply had overwritten the newer one.
    EXPECT_EQ(tileOf(screen, u"gateway"_qs)->badge()->label(), u"Online"_qs);
    EXPECT_EQ(screen->tiles().size(), 17);
    // cms-client comes after the first batch, so one request means that only the reload went on to
    // it; a second would come from the old load.
    EXPECT_EQ(requestsTo("GET", "/service-status/cms-client/actuator/info"), 1u);
}

TEST_F(StatusBoardTest, LeavingDuringALoadSendsNoFurtherBatch) {
    server.script("GET", "/actuator/info",
                  ScriptedResponse::held(ScriptedResponse::json(200, Json::object())));
    MicroserviceStatusScreen* screen = open();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    delete screen;
    server.releaseHeld();
    // A check asks for health after info, so this request shows that the gateway's check has taken
    // up the released reply, even though the screen is gone.
    ASSERT_TRUE(waitUntil([this] { return requestsTo("GET", "/actuator/health") == 1; }));
    for (int turn = 0; turn < 50; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(requestsTo("GET", "/service-status/cms-client/actuator/info"), 0u);
}

// The charts of a reload start empty and follow only its own answers: the
// first load's down service is neither counted nor drawn red again.
TEST_F(StatusBoardTest, AReloadsChartsHoldOnlyItsOwnAnswers) {
    server.script("GET", "/service-status/core/actuator/health",
                  ScriptedResponse::json(200, Json::parse(R"({"status":"DOWN"})")));
    MicroserviceStatusScreen* screen = open();
    ASSERT_TRUE(loaded(screen));
    // One section holds the 16 services that are up and the other holds core.
    ASSERT_EQ(screen->charts()->pieSections().size(), 2);
    ASSERT_EQ(screen->charts()->responseBars()[2].color, QColor::fromRgba(0xFFFF5370));

    // The reload's gateway answers late, and then as down.
    server.script("GET", "/actuator/info", ScriptedResponse::held(ScriptedResponse::json(503, {})));
    screen->load();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    ASSERT_TRUE(waitUntil([screen] { return screen->tiles().size() == 2; }));
    ServiceChartsPanel* charts = screen->charts();
    QStringList keys;
    for (const ServiceChartsPanel::ResponseBar& bar : charts->responseBars()) {
        keys.append(bar.key);
        EXPECT_EQ(bar.color, QColor::fromRgba(0xFF00E5FF)) << bar.key.toStdString();
    }
    // The held gateway has no bar yet, and the other two keep their table order. Core is no longer
    // red because the scripted DOWN reply was used up by the first load.
    EXPECT_EQ(keys, (QStringList{u"eureka"_qs, u"core"_qs}));
    auto sections = charts->pieSections();
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].health, ServiceHealth::Up);
    EXPECT_EQ(sections[0].count, 2);

    server.releaseHeld();
    ASSERT_TRUE(loaded(screen));
    const auto finalBars = charts->responseBars();
    ASSERT_EQ(finalBars.size(), 17);
    EXPECT_EQ(finalBars[0].key, u"gateway"_qs);
    EXPECT_EQ(finalBars[0].color, QColor::fromRgba(0xFFFF5370));
    // Red has moved from core to the gateway, in line with this load's answers.
    EXPECT_EQ(finalBars[2].color, QColor::fromRgba(0xFF00E5FF));
    sections = charts->pieSections();
    ASSERT_EQ(sections.size(), 2);
    // The healthy section comes first: 17 services less the gateway leave 16.
    EXPECT_EQ(sections[0].count, 16);
    EXPECT_EQ(sections[1].health, ServiceHealth::Down);
    EXPECT_EQ(sections[1].count, 1);
}

TEST_F(StatusBoardTest, TheChartsStandSideBySideOnlyWhenWide) {
    MicroserviceStatusScreen* screen = open();
    ASSERT_TRUE(loaded(screen));
    EXPECT_TRUE(screen->charts()->isSideBySide());
    window.resize(700, 900);
    // The screen is given the window's new rectangle by hand, and the event turn that follows lets
    // the layout react to the width of 700.
    screen->setGeometry(window.rect());
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->charts()->isSideBySide());
}

}  // namespace

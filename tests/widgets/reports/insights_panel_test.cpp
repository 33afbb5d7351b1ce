// The dashboard's insights card against the test server: four shown and the
// rest behind a button, the severities' colours, plain server text, and no
// space taken without insights.

#include "widgets/reports/insights_panel.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/reports/insight_controller.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "widgets/app_alert_box.h"
#include "widgets/elided_label.h"

namespace {

// Opens the insights card with a real controller and service against the scripted server and
// checks which of its alerts and buttons are visible. A test seeds the insights, opens the panel
// with the number it expects, and then looks only at widgets shown within the panel. Opening waits
// for the request, the controller's list and the background work in turn, so the checks see a
// settled card. A test that opens a second panel has to delete the first and clear the server's
// log before it, because opening counts the requests.
class InsightsPanelTest : public OfflineFixture, public ScreenTestWindow {
protected:
    InsightsPanelTest() : ScreenTestWindow(900, 700) {}
    void SetUp() override { signIn(); }
    // Background work ends before the widgets are deleted, and the events run last, while the
    // controller and service still exist.
    void TearDown() override {
        waitForBackgroundWork();
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        QCoreApplication::processEvents();
    }

    // Ids and titles count from 1. No severity is set, so these insights take the colour for plain
    // information.
    void seedInsights(int count) {
        std::vector<Json> insights;
        for (int i = 1; i <= count; ++i) {
            insights.push_back({{"id", std::to_string(i)},
                                {"businessId", "b1"},
                                {"title", "Başlık " + std::to_string(i)},
                                {"message", "Mesaj"}});
        }
        server.seed("/insights", insights);
    }

    // Waits for exactly one request in the log, so a log still holding an earlier one would make
    // this fail. The wait for the list's size is met at once when 0 is expected; there the request
    // and the background work are what show that the load has happened.
    InsightsPanel* open(size_t expected) {
        auto* panel = show(new InsightsPanel(controller));
        EXPECT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/insights").size() == 1; }));
        EXPECT_TRUE(waitUntil([&] { return controller.insights.size() == expected; }));
        EXPECT_TRUE(waitForBackgroundWork());
        QCoreApplication::processEvents();
        return panel;
    }

    static QList<AppAlertBox*> shownAlerts(InsightsPanel* panel) {
        QList<AppAlertBox*> shown;
        for (AppAlertBox* alert : panel->findChildren<AppAlertBox*>(u"insightAlert"_qs)) {
            // Visibility is asked relative to the panel, so an alert counts by its own state
            // inside the card and not by whether the window is on screen. Alerts that exist but
            // are hidden are skipped.
            if (alert->isVisibleTo(panel)) {
                shown.append(alert);
            }
        }
        return shown;
    }

    // Gives the first toggle visible within the panel, or null when there is none, which is the
    // expected result for four insights or fewer.
    static QPushButton* shownToggle(InsightsPanel* panel) {
        for (QPushButton* button : panel->findChildren<QPushButton*>(u"insightsToggle"_qs)) {
            if (button->isVisibleTo(panel)) {
                return button;
            }
        }
        return nullptr;
    }

    InsightService service;
    InsightController controller{service};
};

TEST_F(InsightsPanelTest, FourAreShownWithoutAButtonAndAFifthBringsIt) {
    seedInsights(4);
    InsightsPanel* four = open(4);
    EXPECT_EQ(shownAlerts(four).size(), 4);
    EXPECT_EQ(shownToggle(four), nullptr);
    // The first panel uses the same controller, so it goes before the second one opens and starts
    // its own load.
    delete four;

    // Without this the log would hold the first panel's request too, and open() would count 2
    // where it waits for 1.
    server.clearLog();
    seedInsights(5);
    InsightsPanel* five = open(5);
    ASSERT_EQ(shownAlerts(five).size(), 4);
    QPushButton* toggle = shownToggle(five);
    ASSERT_NE(toggle, nullptr);
    // Five insights less the four shown leave 1, the number on the button.
    EXPECT_EQ(toggle->text(), u"1 içgörü daha"_qs);
    toggle->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(five->isExpanded());
    EXPECT_EQ(shownAlerts(five).size(), 5);
    // The toggle is looked up again after each click and the old pointer is not used, since
    // expanding may rebuild the row that holds it.
    ASSERT_NE(shownToggle(five), nullptr);
    EXPECT_EQ(shownToggle(five)->text(), u"Daha az göster"_qs);
    shownToggle(five)->click();
    QCoreApplication::processEvents();
    // Collapsing returns to four, so the button works in both directions.
    EXPECT_EQ(shownAlerts(five).size(), 4);
}

TEST_F(InsightsPanelTest, WarningsAreAmberAndTheTextIsPlain) {
    // Three insights in a fixed order: a warning with markup in its message, one with neither
    // severity nor title, and a critical one.
    server.seed("/insights", {{{"id", "1"},
                               {"businessId", "b1"},
                               {"severity", "WARNING"},
                               {"title", "Stok"},
                               {"message", "<b>Un</b> azaldı"}},
                              {{"id", "2"}, {"businessId", "b1"}, {"message", "Başlıksız"}},
                              {{"id", "3"},
                               {"businessId", "b1"},
                               {"severity", "CRITICAL"},
                               {"title", "Kasa"},
                               {"message", "Fark"}}});
    InsightsPanel* panel = open(3);
    const QList<AppAlertBox*> alerts = shownAlerts(panel);
    ASSERT_EQ(alerts.size(), 3);
    // The expected colours depend on the theme in use, so they are worked out for the same light
    // or dark state as the card's.
    const bool dark = isDarkNow();
    EXPECT_EQ(alerts[0]->color(), AppTokens::readable(QColor::fromRgba(0xFFFFCB6B), dark));
    EXPECT_EQ(alerts[1]->color(), AppTokens::accentReadable(dark)) << "no severity: information";
    // Only WARNING has its own colour here; CRITICAL gets the same accent as an insight without a
    // severity.
    EXPECT_EQ(alerts[2]->color(), AppTokens::accentReadable(dark));
    // Title and message are joined by a colon, and the tags stay in the text as typed characters.
    EXPECT_EQ(alerts[0]->messageLabel()->text(), u"Stok: <b>Un</b> azaldı"_qs);
    // A missing title leaves the colon at the start of the text.
    EXPECT_EQ(alerts[1]->messageLabel()->text(), u": Başlıksız"_qs);
    auto* title = panel->findChild<ElidedLabel*>(u"insightsTitle"_qs);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Sunucu İçgörüleri"_qs);
}

TEST_F(InsightsPanelTest, NoInsightsOrAFailureTakeNoSpace) {
    // Each case has a name for the trace and, for a failure, the reply to send. Without a reply
    // the server answers with its empty list.
    const std::vector<std::pair<const char*, std::optional<ScriptedResponse>>> cases{
        {"none", std::nullopt},
        {"refused", ScriptedResponse::json(500, {})},
    };
    for (const auto& [name, answer] : cases) {
        SCOPED_TRACE(name);
        // Each round opens a new panel, so the log has to be emptied for open() to count its
        // single request.
        server.clearLog();
        server.seed("/insights", {});
        if (answer) {
            server.script("GET", "/insights", *answer);
        }
        InsightsPanel* panel = open(0);
        // An empty list and a refused request look the same to the user: the card asks for no
        // height and shows no alert.
        EXPECT_EQ(panel->sizeHint().height(), 0);
        EXPECT_TRUE(shownAlerts(panel).isEmpty());
        // Deleted inside the loop so that the next round's load is not shared with this panel.
        delete panel;
    }
}

}  // namespace

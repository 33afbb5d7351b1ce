// The dashboard's finance panels against the test server: the rate tiles'
// texts and colours, the reminders' tints, and no space taken without rows.

#include "widgets/finance/dashboard_finance_panels.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include <memory>

#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/finance/dashboard_finance_controllers.h"
#include "models/finance/dashboard_finance_items.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/background_work.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "util/scoped_state.h"
#include "widgets/app_alert_box.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"

namespace {

// Runs the panels on real controllers and services against a server with prepared answers. A test
// seeds the rows, shows a panel, waits for the controller's list to fill, and then reads the named
// child widgets. Panels react to changes of those lists, so a test that subscribes after the panel
// sees what the panel has just done. The order of teardown matters: first the panels, then any
// load still running, and last the controllers and services, which are members of the fixture.
class FinancePanels : public OfflineFixture, public ScreenTestWindow {
protected:
    FinancePanels() : ScreenTestWindow(900, 600) {}
    void SetUp() override { signIn(); }
    void TearDown() override {
        // Direct children only, as each takes its own children with it; a recursive list would
        // delete those twice.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        // A load a panel started may still await its answer; it must end
        // before the controllers below go, or it resumes into freed memory
        // during a later test.
        waitForBackgroundWork();
    }

    template <typename Panel, typename Controller>
    Panel* openPanel(Controller& controller, const std::function<bool()>& loaded) {
        // Nothing here calls load(): showing the panel is enough to have its rows fetched.
        auto* panel = show(new Panel(controller));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the panel.
        EXPECT_TRUE(waitUntil(loaded));
        QCoreApplication::processEvents();
        return panel;
    }

    // Each service stands before the controller built on it, so it is also destroyed after it.
    ExchangeRateService rateService;
    ExchangeRateController rates{rateService};
    FinanceReminderService reminderService;
    FinanceReminderController reminders{reminderService};
};

// Reminders "<prefix> 1" .. "<prefix> n".
std::vector<Json> reminderRows(const char* prefix, int count) {
    std::vector<Json> rows;
    for (int i = 1; i <= count; ++i) {
        // Odd rows are warnings and even ones are not, so neighbours differ in tint and a list of
        // odd length ends in a warning.
        rows.push_back({{"id", std::to_string(i)},
                        {"severity", i % 2 ? "WARNING" : "INFO"},
                        {"message", std::string(prefix) + " " + std::to_string(i)}});
    }
    return rows;
}

QStringList reminderTexts(const QWidget* panel) {
    QStringList texts;
    for (const AppAlertBox* alert : panel->findChildren<AppAlertBox*>(u"financeReminder"_qs)) {
        texts.append(alert->messageLabel()->text());
    }
    return texts;
}

// The expected side of reminderRows(): the same numbering from 1, as the texts the boxes show.
QStringList numberedTexts(const QString& prefix, int count) {
    QStringList texts;
    for (int i = 1; i <= count; ++i) {
        texts.append(prefix + u' ' + QString::number(i));
    }
    return texts;
}

// What the reminders panel shows the moment a list first arrives, before any
// later turn of the event loop could add to it.
struct Arrival {
    bool seen = false;
    QStringList texts;
    bool building = false;
};
using ArrivalView = std::shared_ptr<const Arrival>;

// Subscribed after the panel, so it sees the panel's own reaction.
ArrivalView watchArrival(const FinanceReminderController& reminders,
                         FinanceRemindersPanel* panel) {
    // Shared by the subscription, which fills it in, and the test, which may only read it.
    auto arrival = std::make_shared<Arrival>();
    reminders.reminders.subscribe(panel, [&reminders, panel, arrival] {
        // An empty list is no arrival, and only the first filled one is recorded, so later changes
        // cannot overwrite the snapshot.
        if (!arrival->seen && !reminders.reminders.isEmpty()) {
            arrival->seen = true;
            arrival->texts = reminderTexts(panel);
            arrival->building = panel->isBuilding();
        }
    });
    return arrival;
}

// The colour is the base one; the test passes it through AppTokens::readable() before comparing.
struct ChangeCase {
    double change;
    const char* text;
    QRgb darkColour;
};

TEST_F(FinancePanels, EachRateShowsItsCodeFourDecimalsAndItsChange) {
    server.seed("/exchange-rates/latest",
                {{{"id", "1"}, {"currencyCode", "USD"}, {"rate", 32.03874}, {"changePercent", -1.5}},
                 {{"id", "2"}, {"currencyCode", "EUR"}, {"rate", 35}, {"changePercent", 0}},
                 {{"id", "3"}, {"currencyCode", "GBP"}, {"rate", 40.5}}});
    auto* panel = openPanel<ExchangeRatesPanel>(rates, [this] { return rates.rates.size() == 3; });
    const auto codes = panel->findChildren<ElidedLabel*>(u"exchangeRateCode"_qs);
    const auto values = panel->findChildren<ElidedLabel*>(u"exchangeRateValue"_qs);
    const auto changes = panel->findChildren<ElidedLabel*>(u"exchangeRateChange"_qs);
    const auto trends = panel->findChildren<GlyphView*>(u"exchangeRateTrend"_qs);
    ASSERT_EQ(codes.size(), 3);
    EXPECT_EQ(codes[0]->text(), u"USD/TRY"_qs);
    // 32.03874 is rounded to four decimals, and 40.5 below is filled up to four.
    EXPECT_EQ(values[0]->text(), u"32,0387"_qs);
    EXPECT_EQ(values[2]->text(), u"40,5000"_qs);
    // GBP has no change: code and rate only.
    ASSERT_EQ(changes.size(), 2);
    // The sign is not shown: -1.5 reads as 1,50, and the colour tells that it is a fall.
    EXPECT_EQ(changes[0]->text(), u"%1,50"_qs);
    EXPECT_EQ(changes[1]->text(), u"%0,00"_qs);
    EXPECT_EQ(trends[0]->color(), ExchangeRatesPanel::changeColor(-1.5, isDarkNow()));
}

TEST(ExchangeRateChange, RiseIsRedFallIsGreenAndNoChangeTheAccentInBothThemes) {
    // The last case is too large for plain decimals: it falls back to exponent form, still without
    // its sign and still in the colour of a fall.
    const std::vector<ChangeCase> cases{{2.25, "%2,25", 0xFFFF5370},
                                        {-1.5, "%1,50", 0xFF69FF47},
                                        {0.0, "%0,00", 0xFF00E5FF},
                                        {-1e40, "%1e+40", 0xFF69FF47}};
    for (const ChangeCase& change : cases) {
        EXPECT_EQ(ExchangeRatesPanel::changeText(change.change), QString::fromLatin1(change.text));
        EXPECT_EQ(ExchangeRatesPanel::changeColor(change.change, true),
                  AppTokens::readable(QColor::fromRgba(change.darkColour), true));
    }
    EXPECT_EQ(ExchangeRatesPanel::changeColor(0.0, false), AppTokens::accentReadable(false));
    // In the light theme the colours keep their hue, darkened to be read.
    const QColor lightRise = ExchangeRatesPanel::changeColor(1, false);
    const QColor lightFall = ExchangeRatesPanel::changeColor(-1, false);
    // Compares the strongest channel instead of an exact value, so the shade may change as long as
    // red stays red and green stays green.
    EXPECT_GT(lightRise.red(), lightRise.green());
    EXPECT_GT(lightFall.green(), lightFall.red());
}

TEST_F(FinancePanels, RemindersAreAmberOnlyForAnUpperCaseWarning) {
    // Only the first row has the exact code. The second differs in case alone, the third has no
    // severity, and the fourth is neither a warning nor has a message.
    server.seed("/finance-reminders",
                {{{"id", "1"}, {"severity", "WARNING"}, {"message", "KDV beyannamesi yarın"}},
                 {{"id", "2"}, {"severity", "warning"}, {"message", "küçük harf"}},
                 {{"id", "3"}, {"message", "önem derecesi yok"}},
                 {{"id", "4"}, {"severity", "INFO"}}});
    auto* panel =
        openPanel<FinanceRemindersPanel>(reminders, [this] { return reminders.reminders.size() == 4; });
    const auto alerts = panel->findChildren<AppAlertBox*>(u"financeReminder"_qs);
    ASSERT_EQ(alerts.size(), 4);
    const bool dark = isDarkNow();
    EXPECT_EQ(alerts[0]->color(), AppTokens::readable(QColor::fromRgba(0xFFFFCB6B), dark));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(alerts[i]->color(), AppTokens::accentReadable(dark)) << i;
    }
    EXPECT_EQ(alerts[0]->messageLabel()->text(), u"KDV beyannamesi yarın"_qs);
    // A missing message still gives a box, with empty text.
    EXPECT_EQ(alerts[3]->messageLabel()->text(), QString());
}

TEST_F(FinancePanels, ALongListComesASliceATurnAndEndsWholeInOrder) {
    // Ten whole slices and a single row for the last one. The number is odd, so that final row is
    // a warning.
    constexpr int kRows = 10 * FinanceRemindersPanel::kRowsPerTurn + 1;
    server.seed("/finance-reminders", reminderRows("KDV", kRows));
    // Not through openPanel(), which would wait for the list first: the watcher has to subscribe
    // before the answer arrives.
    auto* panel = show(new FinanceRemindersPanel(reminders));
    const ArrivalView arrival = watchArrival(reminders, panel);
    // The controller gets its list in one go; only the panel spreads the work over several turns.
    ASSERT_TRUE(waitUntil([this] { return reminders.reminders.size() == size_t(kRows); }));
    // The card and the first slice at once, whole slices on the turns after.
    const QStringList& early = arrival->texts;
    EXPECT_TRUE(arrival->building);
    // How many slices are there on arrival is left open: at least one, only whole ones, and not
    // yet all of them.
    EXPECT_LT(early.size(), kRows);
    EXPECT_GE(early.size(), FinanceRemindersPanel::kRowsPerTurn);
    EXPECT_EQ(early.size() % FinanceRemindersPanel::kRowsPerTurn, 0);
    EXPECT_EQ(early, numberedTexts(u"KDV"_qs, int(early.size())));
    ASSERT_TRUE(waitUntil([panel] { return !panel->isBuilding(); }));
    EXPECT_EQ(reminderTexts(panel), numberedTexts(u"KDV"_qs, kRows));
    const auto alerts = panel->findChildren<AppAlertBox*>(u"financeReminder"_qs);
    const bool dark = isDarkNow();
    // The last box must take its tint from the last reminder, so slices added later are matched to
    // the right rows.
    EXPECT_EQ(alerts.back()->color(), FinanceRemindersPanel::severityColor(
                                          reminders.reminders.items().back(), dark));
}

TEST_F(FinancePanels, AnotherBusinessDuringTheBuildShowsOnlyItsOwnRows) {
    server.seed("/finance-reminders", reminderRows("Eski", 5 * FinanceRemindersPanel::kRowsPerTurn));
    auto* panel = show(new FinanceRemindersPanel(reminders));
    const ArrivalView arrival = watchArrival(reminders, panel);
    // The business changes on the turn after the old rows came: its state
    // goes, and the new home loads again, while the old build has slices left.
    bool changed = false;
    reminders.reminders.subscribe(panel, [this, panel, &changed] {
        // Acts once only: the list changes again when the scope ends and when the new rows come.
        // The empty list is skipped, as there is no old build to interrupt yet.
        if (changed || reminders.reminders.isEmpty()) {
            return;
        }
        changed = true;
        // Put off to the next turn, so the list is not emptied from inside its own change
        // notification.
        QTimer::singleShot(0, panel, [this] {
            // The order counts: the new rows must be on the server before load() asks for them,
            // and the old state must be gone before it is filled again.
            server.seed("/finance-reminders", reminderRows("Yeni", 2));
            ScopedState::endScope(StateScope::Business);
            reminders.load();
        });
    });
    ASSERT_TRUE(waitUntil([&changed] { return changed; }));
    // Makes sure the old list really was unfinished; otherwise there would be nothing left over to
    // go wrong.
    ASSERT_TRUE(arrival->building);
    ASSERT_TRUE(waitUntil([this, panel] {
        return reminders.reminders.size() == 2 && !panel->isBuilding();
    }));
    // Whatever the old list had left to add never comes.
    for (int turn = 0; turn < 2 * FinanceRemindersPanel::kRowsPerTurn; ++turn) {
        // Gives any step left from the old build its chance to run and show up below.
        QCoreApplication::processEvents();
    }
    // Widgets passed to deleteLater() go only when this event is delivered, which processEvents()
    // alone does not do here. Until then findChildren() would still find them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(reminderTexts(panel), numberedTexts(u"Yeni"_qs, 2));
}

TEST_F(FinancePanels, RowsThatComeAgainUnchangedKeepTheirWidgets) {
    server.seed("/exchange-rates/latest",
                {{{"id", "1"}, {"currencyCode", "USD"}, {"rate", 32.5}, {"changePercent", 1.0}}});
    server.seed("/finance-reminders", reminderRows("KDV", 2));
    auto* ratesPanel = openPanel<ExchangeRatesPanel>(rates, [this] { return rates.rates.size() == 1; });
    auto* remindersPanel = openPanel<FinanceRemindersPanel>(
        reminders, [this] { return reminders.reminders.size() == 2; });
    // A QPointer turns null when its widget is destroyed, so it tells a kept widget from a new one
    // that looks the same.
    const QPointer<QWidget> tile = ratesPanel->findChild<QWidget*>(u"exchangeRateTile"_qs);
    const QPointer<AppAlertBox> alert =
        remindersPanel->findChild<AppAlertBox*>(u"financeReminder"_qs);
    ASSERT_TRUE(tile && alert);

    // Loaded again (a new home does so) with the same answers.
    rates.load();
    reminders.load();
    // One request came from showing each panel and one from load(). The size of the list would not
    // do as a condition, since it is the same before and after.
    ASSERT_TRUE(waitUntil([this] {
        return server.requestsTo("GET", "/exchange-rates/latest").size() == 2 &&
               server.requestsTo("GET", "/finance-reminders").size() == 2;
    }));
    // The server has seen the requests, but the answers may still be on their way to the
    // controllers.
    waitForBackgroundWork();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tile) << "the rates' card was built again";
    EXPECT_TRUE(alert) << "the reminders' card was built again";

    // A changed row is shown.
    server.seed("/finance-reminders", reminderRows("ÖTV", 2));
    reminders.load();
    ASSERT_TRUE(waitUntil([this] { return server.requestsTo("GET", "/finance-reminders").size() == 3; }));
    waitForBackgroundWork();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The new messages differ, so the old box must have been replaced.
    EXPECT_FALSE(alert);
    EXPECT_EQ(reminderTexts(remindersPanel), numberedTexts(u"ÖTV"_qs, 2));
}

TEST_F(FinancePanels, NoRowsOrARefusalTakeNoSpace) {
    server.seed("/exchange-rates/latest", {});
    // One panel gets an empty answer and the other an error; both must end up looking the same.
    server.script("GET", "/finance-reminders", ScriptedResponse::json(500, {}));
    auto* ratesPanel = show(new ExchangeRatesPanel(rates));
    auto* remindersPanel = show(new FinanceRemindersPanel(reminders));
    // Waits for the requests, because no rows will come to wait for.
    ASSERT_TRUE(waitUntil([this] {
        return server.requestsTo("GET", "/exchange-rates/latest").size() == 1 &&
               server.requestsTo("GET", "/finance-reminders").size() == 1;
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ratesPanel->sizeHint().height(), 0);
    EXPECT_EQ(remindersPanel->sizeHint().height(), 0);
    // A height of zero could also come from hidden widgets, so this checks that none were made or
    // left behind.
    EXPECT_TRUE(ratesPanel->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(remindersPanel->findChildren<QWidget*>().isEmpty());
}

}  // namespace

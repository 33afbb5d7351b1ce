// The dashboard's weekly comparison and insights cards, and the KPI history,
// against the gallery's test server seeded for the business "b1". Needs the
// test peers.

#include "../gallery_registry.h"
#include "../gallery_server.h"
#include "../gallery_session.h"

#ifdef VELKORA_GALLERY_PEERS

#include "config/screen_keys.h"
#include "controllers/reports/insight_controller.h"
#include "controllers/reports/weekly_digest_controller.h"
#include "peers/test_app_server.h"
#include "screens/core/main_panel.h"
#include "screens/reports/kpi_history_screen.h"
#include "screens/screen_factories.h"
#include "services/core/auth_service.h"
#include "services/reports/insight_service.h"
#include "services/reports/weekly_digest_service.h"
#include "util/registry.h"
#include "widgets/reports/insights_panel.h"
#include "widgets/reports/weekly_digest_panel.h"

#include <QVBoxLayout>

#include <memory>

namespace {

// Seeds the three paths these pages read, with records that belong to business "b1".
void seedWeeklyInsightServer(TestAppServer& server) {
    // The percentages agree with the counts: 7 against 4 is 3 / 4 = 75 %, and 12 against 15 is -3
    // / 15 = -20 %. assetFaults has equal counts and no percentChange, so the card also meets a
    // comparison without that value.
    server.seed(
        "/weekly-digest",
        {{{"id", "b1"},
          {"weekStart", "2024-03-04T00:00:00"},
          {"weekEnd", "2024-03-10T23:59:59"},
          {"revenue", {{"amount", 184250.75}, {"percentChange", -3.5}}},
          {"attendanceIssues", {{"count", 7}, {"previousCount", 4}, {"percentChange", 75}}},
          {"inventoryRequests", {{"count", 12}, {"previousCount", 15}, {"percentChange", -20}}},
          {"assetFaults", {{"count", 2}, {"previousCount", 2}}},
          {"aiCommentary",
           "Ciro geçen haftaya göre hafif geriledi; hafta sonu satışları güçlü kalsa da salı ve "
           "çarşamba günleri beklentinin altında kaldı."},
          {"improvementSuggestions",
           Json::array({"Salı ve çarşamba için öğle menüsünde kampanya deneyin.",
                        "Geç kalan personelle vardiya saatlerini yeniden görüşün."})}}});
    std::vector<Json> insights;
    // Each row is severity, title and message, in the order the loop's structured binding unpacks
    // them.
    const char* const texts[][3] = {
        {"WARNING", "Ciro düşüşü", "Son 7 günün cirosu önceki 7 güne göre %12 düşük."},
        {"WARNING", "Geç kalmalar", "Bu hafta 4 personel toplam 95 dakika geç kaldı."},
        {"INFO", "Stok", "Un ve şeker kritik seviyeye yaklaşıyor."},
        {"INFO", "Gider", "Enerji giderleri geçen aya göre %6 arttı."},
        {"INFO", "Demirbaş", "Bulaşık makinesinin bakım tarihi geçti."},
        {"INFO", "Malzeme istekleri", "3 istek 48 saatten uzun süredir onay bekliyor."},
    };
    // Incremented before use, so the six ids run from "gi-1" to "gi-6".
    int id = 0;
    for (const auto& [severity, title, message] : texts) {
        insights.push_back({{"id", "gi-" + std::to_string(++id)},
                            {"businessId", "b1"},
                            {"severity", severity},
                            {"title", title},
                            {"message", message}});
    }
    server.seed("/insights", insights);
    Json pattern = Json::array();
    // Each row is income, expense and attendance issues. They share one double array, so the last
    // value is cast back and reaches the JSON as an integer.
    const double days[][3] = {{18450, 12100, 1}, {21300, 13950, 0}, {19875.5, 15200, 2},
                              {24600, 14100, 0}, {31250, 16800, 1}, {35900, 17250, 3},
                              {27400, 11950, 0}, {16900, 14350, 2}, {20150, 12800, 0}};
    int index = 0;
    for (const auto& [income, expense, attendance] : days) {
        Json row{{"income", income},
                 {"expense", expense},
                 {"net", income - expense},
                 {"attendanceIssues", int(attendance)}};
        // Every third row gets the two extra counts; the others lack the keys altogether. The
        // increment happens inside the condition, so the body sees the next index: row 0 gives 1 %
        // 4 + 1 = 2 faults and 1 request, row 3 gives 1 and 4, row 6 gives 4 and 2.
        if (index++ % 3 == 0) {
            row["activeFaults"] = index % 4 + 1;
            row["activeRequests"] = index % 5;
        }
        pattern.push_back(row);
    }
    server.seed("/insights/kpi-history", {{{"id", "b1"}, {"dailyPattern", pattern}}});
}

// Each builder calls this before it makes a widget, because the screens and the ready checks find
// their controllers in the global registry. It runs in full each time, so a page gets newly made
// controllers without results from an earlier page. Each service is put before its controller.
void ensureWeeklyInsightBackEnd() {
    seedWeeklyInsightServer(galleryServer());
    Registry& registry = Registry::global();
    registry.put<WeeklyDigestService>(std::make_unique<WeeklyDigestService>());
    registry.put<WeeklyDigestController>(std::make_unique<WeeklyDigestController>());
    registry.put<InsightService>(std::make_unique<InsightService>());
    registry.put<InsightController>(std::make_unique<InsightController>());
}

QWidget* buildWeeklyInsightDashboard() {
    ensureWeeklyInsightBackEnd();
    // Made on the first call and never deleted, so the reference given to each MainPanel stays
    // valid for the rest of the program. Two panels are registered, which limits the dashboard to
    // these cards.
    static const ScreenFactories* factories = [] {
        auto* made = new ScreenFactories;
        made->add<WeeklyDigestPanel>(PanelKeys::kWeeklyDigestPanel);
        made->add<InsightsPanel>(PanelKeys::kInsightsPanel);
        return made;
    }();
    return new MainPanel(gallerySession(), *factories);
}

// Looks at the controllers, not at the widget. A false isLoading alone is not enough, since it
// would also hold before a load has begun; the digest and at least one insight have to be there.
bool weeklyInsightDashboardReady(QWidget*) {
    const WeeklyDigestController& weekly = Registry::global().find<WeeklyDigestController>();
    return !weekly.isLoading.get() && weekly.digest.get().has_value() &&
           Registry::global().find<InsightController>().insights.size() > 0;
}

// The weekly card alone after a refused load: its failure row.
QWidget* buildWeeklyFailure() {
    ensureWeeklyInsightBackEnd();
    // Has to come after the seeding and before the panel is created, so that the panel's load
    // meets the 500 answer and not the seeded digest.
    galleryServer().script("GET", "/weekly-digest",
                           ScriptedResponse::json(500, {{"message", "Sunucu hatası"}}));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(new WeeklyDigestPanel);
    column->addStretch(1);
    return page;
}

// The error flag is the proof that the load ran and failed; isLoading is also false when nothing
// has been requested yet.
bool weeklyFailureReady(QWidget*) {
    const WeeklyDigestController& weekly = Registry::global().find<WeeklyDigestController>();
    return !weekly.isLoading.get() && weekly.hasError.get();
}

QWidget* buildKpiHistory() {
    ensureWeeklyInsightBackEnd();
    return new KpiHistoryScreen;
}

bool kpiHistoryReady(QWidget* page) {
    // Gives null for any other widget, in which case the page simply counts as not ready.
    auto* screen = qobject_cast<KpiHistoryScreen*>(page);
    return screen && !screen->isLoading() && !screen->rows().empty();
}

// The second member is the ready check that goes with the page. Both are stored as addresses, so
// the server and the registry are left alone until the page is built.
const GalleryRegistration kWeeklyInsightDashboardPage{
    {u"dashboard-weekly-insights"_qs, u"Dashboard: weekly comparison and insights"_qs,
     &buildWeeklyInsightDashboard, QSize(1280, 1200)},
    &weeklyInsightDashboardReady};
const GalleryRegistration kWeeklyFailurePage{
    {u"dashboard-weekly-failure"_qs, u"Dashboard: weekly comparison that failed to load"_qs,
     &buildWeeklyFailure, QSize(1000, 300)},
    &weeklyFailureReady};
const GalleryRegistration kKpiHistoryPage{
    {u"kpi-history"_qs, u"KPI history: chart and daily cards"_qs, &buildKpiHistory,
     QSize(1280, 900)},
    &kpiHistoryReady};

}  // namespace

#endif

// The insurance agency's calendar, cash flow and profit and loss over the
// demo world's agency records and money pattern (moved to the gallery's
// business). Needs the test peers.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "controllers/insurance/insurance_controllers.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "screens/insurance/insurance_calendar_page.h"
#include "screens/insurance/insurance_cashflow_page.h"
#include "screens/insurance/insurance_report_page.h"
#include "widgets/insurance/insurance_cashflow_charts.h"
#include "widgets/insurance/insurance_ring_chart.h"

#include <QVariant>

namespace {

const char* const kMoneyGalleryCollections[] = {
    "/insurance-account", "/insurance-policy", "/insurance-cheque", "/insurance-report/pattern"};

// Seeds again at every build: another page may have put its own records
// under the same paths.
void moneyGalleryBackEnd() {
    static const Json seed = [] {
        const Json all = DevSeed::loadCollections(DevSeed::folder());
        Json chosen = Json::object();
        for (const char* path : kMoneyGalleryCollections) {
            Json records = all.at(path);
            for (Json& record : records) {
                if (record.contains("businessId")) {
                    record["corporationId"] = "c1";
                    record["businessId"] = "b1";
                }
            }
            chosen[path] = records;
        }
        return chosen;
    }();
    galleryServer().seedAll(seed);
    galleryBusinessBoxes();
    registerInsuranceControllers();
}

// Once loaded, selects the day of the shown month with the most entries
// (today when none has any), then answers ready on the next look.
bool calendarReady(QWidget* page) {
    auto* calendar = qobject_cast<InsuranceCalendarPage*>(page);
    if (!calendar || calendar->isLoading()) {
        return false;
    }
    if (page->property("gallerySelected").toBool()) {
        return true;
    }
    page->setProperty("gallerySelected", true);
    const InsuranceCalendarDays days = calendar->entries();
    QDate busiest;
    qsizetype most = 0;
    for (auto it = days.begin(); it != days.end(); ++it) {
        if (it.key().year() == calendar->month().year() &&
            it.key().month() == calendar->month().month() && it.value().size() > most) {
            busiest = it.key();
            most = it.value().size();
        }
    }
    if (busiest.isValid()) {
        calendar->selectDay(busiest);
    }
    return false;
}

bool cashflowReady(QWidget* page) {
    auto* cashflow = qobject_cast<InsuranceCashflowPage*>(page);
    return cashflow && !cashflow->isLoading() &&
           page->findChild<InsuranceCashflowChart*>(QStringLiteral("insuranceCashflowLine"));
}

bool profitLossReady(QWidget* page) {
    auto* report = qobject_cast<InsuranceReportPage*>(page);
    return report && !report->isLoading() && page->findChild<InsuranceRingChart*>();
}

template <typename Page>
QWidget* buildMoneyPage() {
    moneyGalleryBackEnd();
    return new Page;
}

const GalleryRegistration kMoneyCalendarPage{
    {u"insurance-calendar"_qs, u"Insurance agency: calendar with a selected day"_qs,
     buildMoneyPage<InsuranceCalendarPage>, QSize(1280, 720)},
    calendarReady};
const GalleryRegistration kMoneyCashflowPage{
    {u"insurance-cashflow"_qs, u"Insurance agency: cash flow with both charts"_qs,
     buildMoneyPage<InsuranceCashflowPage>, QSize(1280, 1000)},
    cashflowReady};
const GalleryRegistration kMoneyReportPage{
    {u"insurance-profit-loss"_qs, u"Insurance agency: profit and loss with both rings"_qs,
     buildMoneyPage<InsuranceReportPage>, QSize(1280, 1400)},
    profitLossReady};

}  // namespace

#endif

// The agency's renewal list and dashboard over the demo world's agency
// records (moved to the gallery's business), their dates moved by whole
// months so that the seed's month is the gallery's. Needs the test peers.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "controllers/insurance/insurance_controllers.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "screens/insurance/insurance_dashboard_page.h"
#include "screens/insurance/insurance_renewal_report_page.h"
#include "util/date_time.h"
#include "util/registry.h"
#include "widgets/insurance/insurance_views.h"

#include <QDate>

#include <chrono>

namespace {

// Registers a renewal list and a dashboard that read seed records shifted in time. Each build runs
// renewalGalleryBackEnd() before it creates its page, so the records, the server's current day and
// the controllers are in place when the page loads. The seed is read once and kept, while the
// shifted copies are made anew for each build. Two checks tell the gallery when loading is over
// and there is something to show.
const char* const kRenewalGalleryCollections[] = {
    "/insurance-account", "/insurance-policy", "/insurance-cheque", "/insurance-bank-account",
    "/insurance-transaction"};
const char* const kRenewalGalleryDates[] = {"startDate", "dueDate", "transactionDate"};
// The month the demo world's agency records are written around.
constexpr int kRenewalSeedMonth = 2026 * 12 + 12 - 1;

QDate renewalGalleryToday() {
    const DateTime now = DateTime::now().toLocal();
    return QDate(int(now.year()), int(now.month()), int(now.day()));
}

void renewalGalleryBackEnd() {
    const QDate today = renewalGalleryToday();
    // Months are counted as year * 12 + month - 1, which makes the seed's December 2026 24323. In
    // February 2027 the count is 24325 and the shift 2; before the seed's month it is negative.
    const int shift = today.year() * 12 + today.month() - 1 - kRenewalSeedMonth;
    static const Json all = DevSeed::loadCollections(DevSeed::folder());
    Json agency = Json::object();
    for (const char* path : kRenewalGalleryCollections) {
        // A copy, because the loaded collections are shared by later builds and must keep their
        // unshifted dates.
        Json records = all.at(path);
        for (Json& record : records) {
            record["corporationId"] = "c1";
            record["businessId"] = "b1";
            for (const char* key : kRenewalGalleryDates) {
                const auto found = record.find(key);
                // Fields that are absent or not text stay as they are.
                if (found == record.end() || !found->is_string()) {
                    continue;
                }
                // The first ten characters are the date, so a time after it is dropped when the
                // field is written back. addMonths() keeps to the month's end: 31 December moved
                // by 2 gives 28 February 2027.
                const QDate day = QDate::fromString(
                    QString::fromStdString(found->get<std::string>()).left(10), Qt::ISODate);
                if (day.isValid()) {
                    *found = day.addMonths(shift).toString(Qt::ISODate).toStdString();
                }
            }
        }
        agency[path] = records;
    }
    galleryServer().seedAll(agency);
    // Uses the same day the shift came from, so the server and the records agree on the month.
    galleryServer().insuranceDue().setToday(std::chrono::sys_days(std::chrono::year_month_day(
        std::chrono::year(today.year()), std::chrono::month(unsigned(today.month())),
        std::chrono::day(unsigned(today.day())))));
    galleryBusinessBoxes();
    registerInsuranceControllers();
}

QWidget* buildRenewalList() {
    renewalGalleryBackEnd();
    return new InsuranceRenewalReportPage;
}

// Needs a row card, so an empty list does not count as shown.
bool renewalListShown(QWidget* page) {
    auto* list = qobject_cast<InsuranceRenewalReportPage*>(page);
    return list && !list->hasLoadsUnderWay() && list->findChild<InsuranceRowCard*>();
}

QWidget* buildRenewalDashboard() {
    renewalGalleryBackEnd();
    return new InsuranceDashboardPage;
}

// The registry lookup relies on the controllers registered during the build.
bool dashboardShown(QWidget* page) {
    auto* dashboard = qobject_cast<InsuranceDashboardPage*>(page);
    return dashboard && !dashboard->firstLoadRunning() &&
           !Registry::global().find<InsurancePolicyController>().isLoading.get() &&
           dashboard->findChild<QWidget*>(QStringLiteral("dashboardPolicyLine"));
}

const GalleryRegistration kRenewalListPage{
    {u"insurance-renewals"_qs, u"Insurance agency: the month's renewal list"_qs,
     buildRenewalList, QSize(1280, 900)},
    renewalListShown};
const GalleryRegistration kRenewalDashboardPage{
    {u"insurance-dashboard"_qs, u"Insurance agency: the command centre"_qs, buildRenewalDashboard,
     QSize(1280, 1000)},
    dashboardShown};

}  // namespace

#endif

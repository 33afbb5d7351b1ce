// The field-driven record page with a field of every kind (the tests' demo
// policy page) in a host's frame: the list with row cards and due badges, the
// create form, an update form with its password field and the delete form,
// against the gallery's test server. Needs the test peers.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "peers/test_app_server.h"
#include "support/insurance_demo_setup.h"
#include "widgets/app_screen_scaffold.h"

#include <QDate>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shows one record page in four states, three of which are reached by steering the page after it
// is built. The builds share a single controller over records that are seeded once, so a later
// build neither seeds again nor makes another controller. buildInsurancePage() returns its host at
// once, and for a form a timer waits for the list before opening it. insurancePageReady() then
// looks through the host to tell whether the state is reached. Due dates are counted from today,
// so the rows keep their distance from it on whatever day the gallery first seeds them.
QString insuranceGalleryDay(int daysFromToday) {
    const DateTime now = DateTime::now().toLocal();
    return QDate(now.year(), now.month(), now.day()).addDays(daysFromToday).toString(Qt::ISODate);
}

void seedInsuranceGallery(TestAppServer& server) {
    Json rows = Json::parse(R"([
      {"id":"ip1","corporationId":"c1","businessId":"b1","passive":false,"policyNo":"KSK-2024-0117","customer":"Ayşe Yılmaz","premium":18450.5,"status":"AKTIF","documentId":"doc1"},
      {"id":"ip2","corporationId":"c1","businessId":"b1","passive":false,"policyNo":"TRF-2024-0342","customer":"Mehmet Demir","premium":6250,"status":"AKTIF","portalPassword":"gizli","note":"Yenileme için müşteri aranacak."},
      {"id":"ip3","corporationId":"c1","businessId":"b1","passive":false,"policyNo":"DSK-2024-0078","customer":"Zeynep Kaya","premium":1320,"status":"AKTIF"},
      {"id":"ip4","corporationId":"c1","businessId":"b1","passive":false,"policyNo":"KSK-2023-0981","customer":"Ali Çelik","premium":15100,"status":"IPTAL","renewed":true}
    ])");
    // Overdue, due within the week, due later, renewed.
    const int offsets[] = {-1, 5, 46, -40};
    // Row and offset are matched by index, so a new row needs a new offset or the loop reads past
    // the array. On 10 March, ip1 becomes due on 9 March and ip2 on 15 March.
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]["dueDate"] = insuranceGalleryDay(offsets[i]).toStdString();
    }
    server.seed("/insurance-policy", rows.get<std::vector<Json>>());
}

InsuranceDemoController& insuranceGalleryController() {
    // The static's initialiser runs on the first call only, and ahead of the controller's, so the
    // server has its rows and the business boxes are set up before the controller exists.
    static const bool seeded = [] {
        seedInsuranceGallery(galleryServer());
        galleryBusinessBoxes();
        return true;
    }();
    Q_UNUSED(seeded);
    static std::unique_ptr<InsuranceDemoController> controller = makeInsuranceDemoController();
    return *controller;
}

enum class InsuranceShot { List, Create, Update, Delete };

// Keeps the inner page within reach of the ready check. The struct declares no Q_OBJECT, which is
// why that check uses dynamic_cast and not qobject_cast.
struct InsuranceGalleryHost : QWidget {
    InsuranceDemoPage* page = nullptr;
};

QWidget* buildInsurancePage(InsuranceShot shot) {
    InsuranceDemoController& controller = insuranceGalleryController();
    auto* host = new InsuranceGalleryHost;
    host->setObjectName(QStringLiteral("insuranceGalleryHost"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new InsuranceDemoPage(controller, insuranceDemoSetup());
    host->page = page;
    layout->addWidget(new AppScreenScaffold(QStringLiteral("Poliçeler"), page));
    if (shot == InsuranceShot::List) {
        return host;
    }
    // As a child of the host the timer ends with it, so no tick can reach a page that is gone. The
    // controller is captured by reference, which is sound because it is a static.
    auto* poll = new QTimer(host);
    QObject::connect(poll, &QTimer::timeout, host, [page, poll, shot, &controller] {
        // Four is the number of seeded rows; before they are all there, the record looked for
        // below might be missing.
        if (page->face() != RecordPage::Face::List || controller.items().size() < 4) {
            return;
        }
        // Stopped before the form opens, so that a later tick cannot open it again.
        poll->stop();
        if (shot == InsuranceShot::Create) {
            page->openCreate();
            return;
        }
        // The update form takes ip2 because it is the row with a portalPassword. The ids are
        // distinct, so just one record matches.
        const QString wanted = shot == InsuranceShot::Update ? u"ip2"_qs : u"ip1"_qs;
        for (const InsuranceDemoPolicy& record : controller.items().items()) {
            if (record.id == wanted) {
                page->openListed(record, shot == InsuranceShot::Update ? PageMode::Update
                                                                       : PageMode::Delete);
            }
        }
    });
    poll->start(20);
    return host;
}

bool insurancePageReady(QWidget* widget, InsuranceShot shot) {
    auto* host = dynamic_cast<InsuranceGalleryHost*>(widget);
    if (!host || !host->page) {
        return false;
    }
    // The face alone is not enough for the list, as it can be up before its rows are. The forms
    // are told only by their face, so this does not distinguish create, update and delete.
    if (shot == InsuranceShot::List) {
        return host->page->face() == RecordPage::Face::List &&
               insuranceGalleryController().items().size() >= 4;
    }
    return host->page->face() == RecordPage::Face::Form;
}

// Both lambdas of a registration must name the same shot: a list build checked as a form would
// wait for one that nothing opens.
const GalleryRegistration kInsuranceListPage{
    {u"insurance-records"_qs, u"Field-driven records: list"_qs,
     [] { return buildInsurancePage(InsuranceShot::List); }, QSize(1280, 800)},
    [](QWidget* page) { return insurancePageReady(page, InsuranceShot::List); }};
const GalleryRegistration kInsuranceCreatePage{
    {u"insurance-records-create"_qs, u"Field-driven records: create form, every kind"_qs,
     [] { return buildInsurancePage(InsuranceShot::Create); }, QSize(1280, 1400)},
    [](QWidget* page) { return insurancePageReady(page, InsuranceShot::Create); }};
const GalleryRegistration kInsuranceUpdatePage{
    {u"insurance-records-update"_qs, u"Field-driven records: update form with a password"_qs,
     [] { return buildInsurancePage(InsuranceShot::Update); }, QSize(1280, 1400)},
    [](QWidget* page) { return insurancePageReady(page, InsuranceShot::Update); }};
const GalleryRegistration kInsuranceDeletePage{
    {u"insurance-records-delete"_qs, u"Field-driven records: delete form"_qs,
     [] { return buildInsurancePage(InsuranceShot::Delete); }, QSize(1280, 1400)},
    [](QWidget* page) { return insurancePageReady(page, InsuranceShot::Delete); }};

}  // namespace

#endif

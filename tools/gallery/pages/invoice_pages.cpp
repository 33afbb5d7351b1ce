// The invoices page (cards in each state, the new-invoice sheet), the
// recipients page and its dialog, and the tax portal page connected and not,
// against the gallery's test server. Needs the test peers.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "controllers/admin/business_controller.h"
#include "controllers/finance/invoice_contact_controller.h"
#include "controllers/finance/invoice_controller.h"
#include "peers/test_app_server.h"
#include "screens/finance/invoice_contacts_screen.h"
#include "screens/finance/invoice_screen.h"
#include "screens/finance/tax_portal_connection_screen.h"
#include "services/core/business_service.h"
#include "services/finance/business_revenue_hour_service.h"
#include "services/finance/currency_service.h"
#include "util/registry.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/finance/invoice_contact_dialog.h"
#include "widgets/finance/invoice_form_sheet.h"

#include <QStackedWidget>
#include <QTimer>

namespace {

// Builds gallery pages for invoices, invoice recipients and tax portals on top of seeded server
// data. A builder first makes sure that the shared back end exists, then creates its screen, and
// may start a timer that waits for the screen to load before it opens a form or dialog or asks for
// portal lists. Each registration pairs a builder with a check that looks at the widgets to tell
// when the page is ready. The portal status is seeded anew for each portal page, because the two
// pages need opposite states, while the other data is seeded once.
Json galleryInvoice(const char* id, const char* name, const char* day, const char* currency,
                    std::optional<double> total, const char* status) {
    Json invoice{{"id", id},           {"passive", false},       {"corporationId", "c1"},
                 {"businessId", "b1"}, {"contactId", "k1"},      {"contactName", name},
                 {"issueDate", day},   {"currency", currency},   {"syncStatus", status},
                 {"items", Json::array()}};
    // Without a total the key is left out altogether rather than set to zero, as for invoice i4.
    if (total) {
        invoice["totalAmount"] = *total;
    }
    return invoice;
}

// Seeds the server and registers the services and controllers of these pages. All of it happens in
// the constructor, and ensureInvoiceBackEnd keeps the one instance.
struct InvoiceBackEnd {
    TestAppServer& server = galleryServer();
    // Members are initialised in the order they are declared, so server must stay above this line,
    // which asks it for its address.
    CentralBankSettings bank{QString::fromStdString(server.baseUrl())};

    InvoiceBackEnd() {
        galleryBusinessBoxes();
        // The four rows cover three sync states and three currencies. Amounts are given as a whole
        // number, with a fraction (980.5) and, for i4, not at all.
        server.seed("/invoice",
                    {galleryInvoice("i1", "Müşteri & Ortak Ltd.", "2024-03-05", "TRY", 14200, "SYNCED"),
                     galleryInvoice("i2", "Deniz Lojistik A.Ş.", "2024-03-04", "USD", 150, "FAILED"),
                     galleryInvoice("i3", "Ada Yazılım", "2024-03-02", "EUR", 980.5, "DRAFT"),
                     galleryInvoice("i4", "Bora Kırtasiye", "2024-03-01", "TRY", std::nullopt,
                                    "DRAFT")});
        server.seed("/invoice-contact",
                    {Json{{"id", "k1"}, {"passive", false}, {"businessId", "b1"},
                          {"name", "Müşteri & Ortak Ltd."}, {"taxNumber", "10000000146"}},
                     Json{{"id", "k2"}, {"passive", false}, {"businessId", "b1"},
                          {"name", "Deniz Lojistik A.Ş."}, {"taxNumber", ""}, {"email", "muhasebe@deniz.com.tr"}},
                     Json{{"id", "k3"}, {"passive", false}, {"businessId", "b1"},
                          {"name", "Ada Yazılım"}, {"email", "fatura@ada.dev"}}});
        server.seed("/business", {Json{{"id", "b1"}, {"name", "Velkora Kafe"},
                                       {"taxNumber", "1234567890"}, {"address", "Moda Cad. 5"}}});
        // The two outgoing rows belong to the connected portal page, whose check waits until at
        // least one invoice row is shown.
        server.seed("/invoice/gib-portal-outgoing",
                    {Json{{"id", "o1"}, {"counterpartyName", "Ada Yazılım"}, {"date", "2024-03-02"},
                          {"ettn", "5d1f0c2e-7a4b-4c1d-9e2f-3a4b5c6d7e8f"}, {"amount", 1180.0}},
                     Json{{"id", "o2"}, {"counterpartyName", "Bora Kırtasiye"}, {"date", "2024-03-01"},
                          {"ettn", "0b9c8d7e-6f5a-4b3c-8d2e-1f0a9b8c7d6e"}, {"amount", 240.5}}});
        Registry& registry = Registry::global();
        // The registry gets its own copy of the settings, which carry the address of the test
        // server.
        registry.put<CentralBankSettings>(std::make_unique<CentralBankSettings>(bank));
        registry.put<InvoiceContactService>(std::make_unique<InvoiceContactService>());
        registry.put<InvoiceContactController>(std::make_unique<InvoiceContactController>());
        registry.put<InvoiceService>(std::make_unique<InvoiceService>());
        registry.put<InvoiceController>(std::make_unique<InvoiceController>());
        registry.put<BusinessService>(std::make_unique<BusinessService>());
        registry.put<BusinessRevenueHourService>(std::make_unique<BusinessRevenueHourService>());
        registry.put<BusinessController>(std::make_unique<BusinessController>());
    }
};

void ensureInvoiceBackEnd() {
    // A function-local static is built on the first call only, so every builder can call this
    // without seeding or registering twice.
    static InvoiceBackEnd backEnd;
}

// Takes index 1 of the first stacked widget found in the page as the loaded state. A null page, a
// page without a stack or a stack on another index gives false.
bool loaded(QWidget* page) {
    auto* pages = page ? page->findChild<QStackedWidget*>() : nullptr;
    return pages && pages->currentIndex() == 1;
}

bool hasDialog(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return host && host->top() != nullptr;
}

// Runs `open` once the page has loaded.
template <typename Page>
QWidget* openingOnLoad(Page* page, std::function<void(Page*)> open) {
    // As a child of the page the timer is deleted with it, so no tick can reach a page that is
    // gone.
    auto* poll = new QTimer(page);
    // The callable is captured by value, because the parameter is gone by the time the first tick
    // comes.
    QObject::connect(poll, &QTimer::timeout, page, [page, poll, open] {
        if (loaded(page)) {
            // Stopped before the call, so that no further tick can open a second form or dialog if
            // the call lets events run.
            poll->stop();
            open(page);
        }
    });
    poll->start(20);
    return page;
}

QWidget* buildInvoices(bool form) {
    ensureInvoiceBackEnd();
    auto* page = new InvoiceScreen;
    if (!form) {
        return page;
    }
    // The page type is written out because a lambda can't be used to deduce the argument of a
    // std::function parameter.
    return openingOnLoad<InvoiceScreen>(page, [](InvoiceScreen* shown) { shown->handleCreate(); });
}

QWidget* buildContacts(bool dialog) {
    ensureInvoiceBackEnd();
    auto* page = new InvoiceContactsScreen;
    if (!dialog) {
        return page;
    }
    return openingOnLoad<InvoiceContactsScreen>(page,
                                                [](InvoiceContactsScreen* shown) { shown->addContact(); });
}

// Sets the replies for portal status, tax office status and debt. The first two agree on the
// connected flag, and only the connected replies carry a user id.
void seedPortalState(bool connected) {
    TestAppServer& server = galleryServer();
    const Json portal = connected ? Json{{"id", "state"}, {"connected", true}, {"userId", "1234567"},
                                         {"connectedAt", "2024-03-01T09:30:00"}}
                                  : Json{{"id", "state"}, {"connected", false}};
    server.seed("/gib-portal/status", {portal});
    server.seed("/ivd/status", {connected ? Json{{"id", "state"}, {"connected", true},
                                                 {"userId", "1234567"}}
                                          : Json{{"id", "state"}, {"connected", false}}});
    server.seed("/ivd/debt-status", {Json{{"id", "state"}, {"hasDebt", false}}});
}

QWidget* buildPortals(bool connected) {
    ensureInvoiceBackEnd();
    // Must come before the screen is created, so that the screen can't load the state that an
    // earlier portal page left on the server.
    seedPortalState(connected);
    auto* page = new TaxPortalConnectionScreen;
    if (connected) {
        auto* poll = new QTimer(page);
        QObject::connect(poll, &QTimer::timeout, page, [page, poll] {
            // The list button serves as the sign that the connected view has been built. Only then
            // are the invoice list and the debt asked for, once each.
            if (!page->findChildren<QWidget*>(u"portalListButton"_qs).isEmpty()) {
                poll->stop();
                page->listOutgoing();
                page->loadDebt();
            }
        });
        poll->start(20);
    }
    return page;
}

// Waits for the end of loading and for the state label. The page that is off then needs the exact
// "not connected" text, and the connected one needs both an invoice row and the debt line, the
// results of the two calls made in buildPortals.
bool portalsReady(QWidget* page, bool connected) {
    auto* screen = qobject_cast<TaxPortalConnectionScreen*>(page);
    if (!screen || screen->isLoading()) {
        return false;
    }
    auto* state = page->findChild<ElidedLabel*>(u"portalState"_qs);
    if (!state) {
        return false;
    }
    if (!connected) {
        return state->text() == u"Bağlı değil"_qs;
    }
    return !page->findChildren<QWidget*>(u"portalInvoiceRow"_qs).isEmpty() &&
           page->findChild<QWidget*>(u"debtLine"_qs) != nullptr;
}

const GalleryRegistration kInvoicesPage{
    {u"finance-invoices"_qs, u"Invoices"_qs, [] { return buildInvoices(false); }, QSize(1280, 800)},
    [](QWidget* page) { return loaded(page); }};
const GalleryRegistration kInvoiceFormPage{
    {u"finance-invoice-form"_qs, u"Invoices: new invoice"_qs, [] { return buildInvoices(true); },
     QSize(1280, 900)},
    [](QWidget* page) { return loaded(page) && hasDialog(page); }};
const GalleryRegistration kContactsPage{
    {u"finance-invoice-contacts"_qs, u"Invoice recipients"_qs, [] { return buildContacts(false); },
     QSize(1280, 800)},
    [](QWidget* page) { return loaded(page); }};
const GalleryRegistration kContactDialogPage{
    {u"finance-invoice-contact-dialog"_qs, u"Invoice recipients: add"_qs,
     [] { return buildContacts(true); }, QSize(1280, 800)},
    [](QWidget* page) { return loaded(page) && hasDialog(page); }};
// The flag given to the builder and the one given to the check must be the same, or the page would
// be held against the wrong state.
const GalleryRegistration kPortalsPage{
    {u"finance-tax-portals"_qs, u"Tax portals: connected"_qs, [] { return buildPortals(true); },
     QSize(1280, 900)},
    [](QWidget* page) { return portalsReady(page, true); }};
const GalleryRegistration kPortalsOffPage{
    {u"finance-tax-portals-off"_qs, u"Tax portals: not connected"_qs,
     [] { return buildPortals(false); }, QSize(1280, 800)},
    [](QWidget* page) { return portalsReady(page, false); }};

}  // namespace

#endif

// The invoice and recipient controllers against the test server with real
// boxes: their list requests, the e-Archive request replacing one invoice in
// place, and the failures they show over a screen that is still there.

#include "controllers/finance/invoice_contact_controller.h"
#include "controllers/finance/invoice_controller.h"

#include <QWidget>

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_log.h"

namespace {

// Runs invoice and recipient calls against seeded or scripted answers and compares the request
// sent, the rows listed and the bars logged on the window. The same row builder makes both the
// seeded invoices and the answers to a sync, so the status is what tells them apart. The sync
// tests load the list first, because they judge the call by which row of that list changed. Failed
// syncs share one test body that runs once for each case in a table.
Json invoiceCtlRow(const std::string& id, const char* status = "DRAFT") {
    return Json{{"id", id}, {"businessId", "b1"}, {"passive", false}, {"syncStatus", status},
                {"items", Json::array()}};
}

class InvoiceControllerTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(800, 600);
        window.show();
    }

    // An error's text is logged with a leading "!", a success without one, so comparing the text
    // also checks the kind of bar.
    QStringList bars() { return snackBarLog(&window); }
    // Flattens each invoice to its id and status, such as "i1 DRAFT", so a single comparison
    // covers count, order and status. An unset field becomes empty text.
    std::vector<std::string> listed() const {
        std::vector<std::string> rows;
        for (const Invoice& invoice : controller.invoices().items()) {
            rows.push_back(invoice.id.value_or(QString()).toStdString() + " " +
                           invoice.syncStatus.value_or(QString()).toStdString());
        }
        return rows;
    }

    QWidget window;
    InvoiceService service;
    InvoiceController controller{service};
    InvoiceContactService contactService;
    InvoiceContactController contacts{contactService};
};

TEST_F(InvoiceControllerTest, ListsAskForTheBusinesssNewestInvoicesAndRecipientsByName) {
    server.seed("/invoice", {invoiceCtlRow("i1")});
    runCoroutine(controller.grid(&window));
    // Checked before the recipients are loaded, since lastRequest() moves on with each call. Order
    // -1 on createTime puts the newest first, while the recipients below use 1 for ascending
    // names.
    EXPECT_EQ(server.lastRequest().json(), Json::parse(R"({"filters":[
        {"propertyName":"passive","filterType":"equal","filterValue":[false]},
        {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}],
        "page":0,"pageSize":20,"sortField":"createTime","sortOrder":-1})"));
    EXPECT_EQ(listed(), std::vector<std::string>{"i1 DRAFT"});
    runCoroutine(contacts.loadContacts(&window));
    EXPECT_EQ(server.lastRequest().path, "/invoice-contact/grid");
    EXPECT_EQ(server.lastRequest().json()["pageSize"], 200);
    EXPECT_EQ(server.lastRequest().json()["sortField"], "name");
    EXPECT_EQ(server.lastRequest().json()["sortOrder"], 1);
}

TEST_F(InvoiceControllerTest, TheEArchiveAnswerReplacesItsInvoiceInPlace) {
    // The invoice to be synced is the second of two, so an answer put at the front or appended as
    // a third row would show. Only "i2 FAILED" may change, to "i2 SYNCED".
    server.seed("/invoice", {invoiceCtlRow("i1"), invoiceCtlRow("i2", "FAILED")});
    runCoroutine(controller.grid(&window));
    server.script("POST", "/invoice/i2/sync-to-gib-portal",
                  ScriptedResponse::json(200, invoiceCtlRow("i2", "SYNCED")));
    runCoroutine(controller.syncToGibPortal(&window, u"i2"_qs));
    EXPECT_EQ(listed(), (std::vector<std::string>{"i1 DRAFT", "i2 SYNCED"}));
    EXPECT_EQ(bars(), QStringList{
        u"GİB e-Arşiv taslağı oluşturuldu. Onay için GİB portalına giriş yapın."_qs});
    EXPECT_FALSE(controller.isSyncing.get());
}

TEST_F(InvoiceControllerTest, AnInvoiceNoLongerListedIsBoxedAndTheListLeftAlone) {
    server.seed("/invoice", {invoiceCtlRow("i1")});
    runCoroutine(controller.grid(&window));
    server.script("POST", "/invoice/gone/sync-to-gib-portal",
                  ScriptedResponse::json(200, invoiceCtlRow("gone", "SYNCED")));
    runCoroutine(controller.syncToGibPortal(&window, u"gone"_qs));
    EXPECT_EQ(listed(), std::vector<std::string>{"i1 DRAFT"});
    // The answer is not lost for want of a row to replace: it is still written to the invoices
    // box.
    EXPECT_EQ((*stored(businessBox("invoices"), u"gone"_qs))["syncStatus"], "SYNCED");
}

// One way for the sync to fail and the bar it must leave. A message from the server is shown as it
// came; without any answer the controller's own text is shown.
struct InvoiceSyncFailureCase {
    const char* name;
    std::optional<ScriptedResponse> answer;  // none: the server is gone
    QString shown;
};

// GoogleTest builds a new fixture for each case, so a server stopped in one does not affect the
// next.
class InvoiceSyncFailure : public InvoiceControllerTest,
                           public testing::WithParamInterface<InvoiceSyncFailureCase> {};

TEST_P(InvoiceSyncFailure, IsShownAndChangesNothing) {
    server.seed("/invoice", {invoiceCtlRow("i1")});
    runCoroutine(controller.grid(&window));
    if (GetParam().answer) {
        server.script("POST", "/invoice/i1/sync-to-gib-portal", *GetParam().answer);
    } else {
        // Stopped only after the list was loaded, so there is a row to keep and the one failure is
        // that of the sync.
        server.stop();
    }
    runCoroutine(controller.syncToGibPortal(&window, u"i1"_qs));
    EXPECT_EQ(bars(), QStringList{GetParam().shown});
    EXPECT_EQ(listed(), std::vector<std::string>{"i1 DRAFT"});
    EXPECT_FALSE(controller.isSyncing.get());
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvoiceSyncFailure,
    testing::Values(
        InvoiceSyncFailureCase{"ServerMessage", ScriptedResponse::json(500, {{"message", "Portal kapalı"}}),
                    u"!Portal kapalı"_qs},
        InvoiceSyncFailureCase{"NoServer", std::nullopt, u"!GİB e-Arşiv taslağı oluşturulamadı."_qs}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(InvoiceControllerTest, ACreateIsForTheSelectedBusinessAndARefusalIsShown) {
    server.script("POST", "/invoice",
                  ScriptedResponse::json(422, {{"message", "Müşteri bulunamadı"}}));
    Invoice invoice = Invoice::create();
    // Starts as passive, so the false expected in the request proves that the save overrides it.
    invoice.passive = true;
    const auto saved = runCoroutine(controller.saveRecord(&window, invoice));
    // A refusal comes back as an empty result with a bar already shown; nothing is thrown to the
    // caller.
    EXPECT_FALSE(saved);
    EXPECT_EQ(bars(), QStringList{u"!Müşteri bulunamadı"_qs});
    // The refused POST must still be the last request, so no reload may follow it.
    const Json sent = server.lastRequest().json();
    EXPECT_EQ(sent["businessId"], "b1");
    EXPECT_EQ(sent["corporationId"], "c1");
    EXPECT_EQ(sent["passive"], false);
    EXPECT_TRUE(controller.invoices().isEmpty());
}

TEST_F(InvoiceControllerTest, AnAddedRecipientReloadsTheListAndARefusalIsShown) {
    InvoiceContact ada = InvoiceContact::create();
    ada.name = u"Ada"_qs;
    const auto saved = runCoroutine(contacts.addContact(&window, ada));
    ASSERT_TRUE(saved);
    const auto posts = server.requestsTo("POST", "/invoice-contact");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].json()["businessId"], "b1");
    EXPECT_EQ(posts[0].json()["corporationId"], "c1");
    // Nothing was loaded before in this test, so the row is listed because of the add alone.
    ASSERT_EQ(contacts.contacts().size(), 1u);
    EXPECT_EQ(contacts.contacts().at(0).name, u"Ada"_qs);

    server.script("POST", "/invoice-contact", ScriptedResponse::json(400, {{"message", "Var"}}));
    // Counted just before the refused add, because the successful one may already have asked for
    // the list. An equal count afterwards means that a refusal causes no reload.
    const size_t gridsBefore = server.requestsTo("POST", "/invoice-contact/grid").size();
    EXPECT_FALSE(runCoroutine(contacts.addContact(&window, InvoiceContact::create())));
    EXPECT_EQ(bars(), QStringList{u"!Var"_qs});
    EXPECT_EQ(server.requestsTo("POST", "/invoice-contact/grid").size(), gridsBefore);
}

}  // namespace

// The sale controller against the test application server with real boxes:
// the list, saving drafts, completion, the product lookup and deleting, with
// the messages each shows over its screen.

#include "controllers/sales/sale_controller.h"

#include <QWidget>

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_log.h"

namespace {

// Builds a minimal sale, a draft unless told otherwise, and checks how the sale controller's calls
// affect the list, the box, the journal and the messages on screen. Tests that need existing rows
// load them with `listSales`, which fills the list and the box together; those that go offline
// stop the server only afterwards. Completing and deleting behave differently without a server: a
// completion fails and leaves the draft, while deleting a stored sale succeeds and is queued.
// Product lookups run as a table of server answers with the message each should produce.
Json saleJson(const std::string& id, const std::string& status = "DRAFT") {
    return Json{{"id", id},        {"businessId", "b1"},  {"passive", false},
                {"status", status}, {"paymentMethod", "CASH"}, {"items", Json::array()}};
}

class SaleControllerTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        // `bars()` reads messages from this window, the same one the controller calls receive.
        window.resize(800, 600);
        window.show();
    }

    QString salesBox() const { return businessBox("sales"); }
    QString journal() const { return businessBox("sync_journal"); }
    QStringList bars() { return snackBarLog(&window); }
    std::vector<QString> listedIds() const {
        std::vector<QString> ids;
        for (const Sale& sale : controller.sales().items()) {
            // A sale without an id is listed as an empty string and not skipped, so the ids keep
            // the list's length and order.
            ids.push_back(sale.id.value_or(QString()));
        }
        return ids;
    }
    // Seeds first and then loads through `grid`, so that later offline steps find the sales in the
    // box as well as in the list.
    void listSales(std::vector<Json> sales) {
        server.seed("/sale", sales);
        runCoroutine(controller.grid(&window));
    }

    QWidget window;
    SaleService service;
    // Constructed from `service`, which therefore has to be declared above it.
    SaleController controller{service};
};

TEST_F(SaleControllerTest, TheListAsksForTheNewestActiveSalesOfTheBusiness) {
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(server.lastRequest().target, "/sale/grid");
    EXPECT_EQ(server.lastRequest().json(), Json::parse(R"({"filters":[
        {"propertyName":"passive","filterType":"equal","filterValue":[false]},
        {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}],
        "page":0,"pageSize":200,"sortField":"saleDate","sortOrder":-1})"));

    // With no business selected, the business filter is left out and not sent empty: the two
    // filters become one, leaving `passive`.
    session.businessId.reset();
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(server.lastRequest().json()["filters"].size(), 1u);
}

TEST_F(SaleControllerTest, ASavedSaleKeepsItsPlaceAndANewOneGoesFirst) {
    listSales({saleJson("s1"), saleJson("s2")});
    Sale again = Sale::fromJson(saleJson("s2"));
    again.notes = u"tekrar"_qs;
    ASSERT_TRUE(runCoroutine(controller.saveRecord(&window, again)));
    // s2 stays at index 1. A save that always put its record first would give s2, s1.
    EXPECT_EQ(listedIds(), (std::vector<QString>{u"s1"_qs, u"s2"_qs}));
    EXPECT_EQ(controller.sales().at(1).notes, u"tekrar"_qs);
    // Saving a sale that already exists also goes out as a POST, never as a PUT.
    EXPECT_TRUE(server.requestsTo("PUT", "/sale").empty());

    session.businessId.reset();
    // The sale names a business while the session has none. The request must then carry no
    // `businessId`, so the session decides and the record's own value is not sent.
    const Sale made = Sale::create({.businessId = u"b-eski"_qs});
    ASSERT_TRUE(runCoroutine(controller.saveRecord(&window, made)));
    // No id was passed to `create`, so it made one itself, and the same id is used in the list and
    // in the request.
    EXPECT_EQ(listedIds(), (std::vector<QString>{*made.id, u"s1"_qs, u"s2"_qs}));
    // The earlier save of s2 was a POST too, so `back()` is needed to pick the request of the new
    // sale.
    const Json sent = server.requestsTo("POST", "/sale").back().json();
    EXPECT_EQ(sent["id"], made.id->toStdString());
    EXPECT_EQ(sent["corporationId"], "c1");
    EXPECT_FALSE(sent.contains("businessId"));
}

TEST_F(SaleControllerTest, ARefusedSaveShowsTheServersMessageAndAnswersNone) {
    server.script("POST", "/sale", ScriptedResponse::json(422, Json{{"message", "Stok yok."}}));
    // `saveRecord` turns the refusal into an empty result and a message here; the customer
    // controller lets the exception reach its caller.
    EXPECT_FALSE(runCoroutine(controller.saveRecord(&window, Sale::create({}))));
    EXPECT_EQ(bars(), QStringList{u"!Stok yok."_qs});
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_TRUE(controller.sales().isEmpty());
}

TEST_F(SaleControllerTest, ACompletionReplacesTheDraftInTheListAndTheBox) {
    listSales({saleJson("s0"), saleJson("s1")});
    Json completed = saleJson("s1", "COMPLETED");
    // The draft has neither a sale number nor a total, so finding them afterwards shows that the
    // server's answer was kept and not just a changed status.
    completed["saleNumber"] = "S-0001";
    completed["totalAmount"] = 150;
    server.script("POST", "/sale/s1/complete", ScriptedResponse::json(200, completed));

    const auto sale = runCoroutine(controller.complete(&window, "s1"));
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->status, u"COMPLETED"_qs);
    EXPECT_TRUE(server.lastRequest().body.empty());
    // The completed sale is second, so the order also shows that it was replaced in place and not
    // moved to the front.
    EXPECT_EQ(listedIds(), (std::vector<QString>{u"s0"_qs, u"s1"_qs}));
    EXPECT_EQ(controller.sales().at(1).saleNumber, u"S-0001"_qs);
    EXPECT_EQ((*stored(salesBox(), "s1"))["status"], "COMPLETED");
    // Sent as the integer 150 but stored as 150.0, because the amount passes through a
    // floating-point field. Comparing the text matters: as JSON numbers the two would be equal.
    EXPECT_EQ((*stored(salesBox(), "s1"))["totalAmount"].dump(), "150.0");
    EXPECT_FALSE(controller.isCompleting());
    EXPECT_TRUE(bars().isEmpty());
}

TEST_F(SaleControllerTest, ACompletionOutOfReachKeepsTheDraftAndJournalsNothing) {
    listSales({saleJson("s1")});
    server.stop();
    EXPECT_FALSE(runCoroutine(controller.complete(&window, "s1")));
    EXPECT_EQ(bars(), QStringList{u"!Satış tamamlanamadı, sepet taslak olarak kaldı."_qs});
    EXPECT_EQ(controller.sales().at(0).status, u"DRAFT"_qs);
    EXPECT_EQ((*stored(salesBox(), "s1"))["status"], "DRAFT");
    // A completion is not queued for later; the user has to try again once the server can be
    // reached.
    EXPECT_TRUE(commands(journal()).empty());
    // The flag must be lowered on the failing path too, or the screen would go on seeing a
    // completion in progress.
    EXPECT_FALSE(controller.isCompleting());
}

// One server answer to a lookup and what should follow. `answer` is a plain function pointer, so
// the response is built when the test runs, and the lambdas given for it must not capture
// anything.
struct ScanCase {
    const char* name;
    ScriptedResponse (*answer)();
    bool found;
    QStringList bars;
};

class SaleScan : public SaleControllerTest, public ::testing::WithParamInterface<ScanCase> {};

// The code goes as a form value; what comes back decides the message.
TEST_P(SaleScan, LooksTheCodeUpAndSaysWhatWentWrong) {
    server.script("GET", "/sale/scan", GetParam().answer());
    const auto product = runCoroutine(controller.scan(&window, "ABC 12"));
    // Form encoding writes the space as "+", so "ABC 12" becomes "ABC+12".
    EXPECT_EQ(server.lastRequest().target, "/sale/scan?code=ABC+12");
    EXPECT_EQ(product.has_value(), GetParam().found);
    if (product) {
        // The answer holds the integer 12, which is read as 12.0.
        EXPECT_EQ(product->salePrice, 12.0);
        EXPECT_EQ(product->name, u"Kalem"_qs);
        // Fields missing from the answer stay empty and do not make the lookup fail.
        EXPECT_FALSE(product->productType || product->availableQuantity ||
                     product->imageMediaFileId);
    }
    EXPECT_EQ(bars(), GetParam().bars);
    EXPECT_FALSE(controller.isScanning());
}

// PriceAsText is the subtle row: the status is 200, but a price sent as the string "12" is not
// converted, so the lookup counts as failed and shows the general message. A 404 names the code
// searched for, and the 403 shows the server's message.
INSTANTIATE_TEST_SUITE_P(
    SaleController, SaleScan,
    ::testing::Values(
        ScanCase{"Found",
                 [] {
                     return ScriptedResponse::json(
                         200, Json{{"productId", "p1"}, {"name", "Kalem"}, {"salePrice", 12}});
                 },
                 true,
                 {}},
        ScanCase{"Unknown", [] { return ScriptedResponse::json(404, Json::object()); }, false,
                 {u"!Ürün bulunamadı: ABC 12"_qs}},
        ScanCase{"PriceAsText",
                 [] {
                     return ScriptedResponse::json(200,
                                                   Json{{"name", "Kalem"}, {"salePrice", "12"}});
                 },
                 false,
                 {u"!Ürün aranamadı."_qs}},
        ScanCase{"Refused",
                 [] { return ScriptedResponse::json(403, Json{{"message", "Yetki yok."}}); },
                 false,
                 {u"!Yetki yok."_qs}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SaleControllerTest, AnOfflineDeleteOfABoxedSaleIsJournaledAndReported) {
    listSales({saleJson("s1"), saleJson("s2")});
    server.stop();
    EXPECT_TRUE(runCoroutine(controller.deleteRecord(&window, "s1")));
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->entityType(), "Sale");
    EXPECT_EQ(queued[0]->action(), "DELETE");
    // The queued command carries the whole sale and not just its id. The expected value goes
    // through `Sale` as well, so both sides have the same fields and number forms.
    EXPECT_EQ(queued[0]->data(), Sale::fromJson(saleJson("s1")).toJson());
    EXPECT_FALSE(stored(salesBox(), "s1"));
    // The row leaves at once, without waiting for the queued delete to reach the server.
    EXPECT_EQ(listedIds(), (std::vector<QString>{u"s2"_qs}));
    EXPECT_EQ(bars(), QStringList{u"Satış silindi."_qs});
}

// Offline and not in the box, nothing was deleted or journaled: the row stays
// and the user is told.
TEST_F(SaleControllerTest, AnOfflineDeleteOfAnUnknownSaleFailsAndKeepsTheRow) {
    listSales({saleJson("s1")});
    server.stop();
    EXPECT_FALSE(runCoroutine(controller.deleteRecord(&window, "s-unknown")));
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_EQ(listedIds(), (std::vector<QString>{u"s1"_qs}));
    EXPECT_EQ(bars(), QStringList{u"!Satış silinemedi."_qs});
}

TEST_F(SaleControllerTest, ADeleteAcceptedDropsTheRowAndARefusalKeepsIt) {
    listSales({saleJson("s1"), saleJson("s2")});
    EXPECT_TRUE(runCoroutine(controller.deleteRecord(&window, "s1")));
    EXPECT_EQ(listedIds(), (std::vector<QString>{u"s2"_qs}));
    EXPECT_FALSE(stored(salesBox(), "s1"));

    // Removes the message of the first delete, so the comparison at the end sees only the
    // refusal's.
    clearSnackBars(&window);
    // The body has no message, so the expected text is the program's own wording for a 409.
    server.script("DELETE", "/sale/s2", ScriptedResponse::json(409, Json::object()));
    EXPECT_FALSE(runCoroutine(controller.deleteRecord(&window, "s2")));
    EXPECT_EQ(listedIds(), (std::vector<QString>{u"s2"_qs}));
    EXPECT_EQ(bars(), QStringList{u"!Bu kayıt zaten mevcut veya çakışma oluştu."_qs});
}

}  // namespace

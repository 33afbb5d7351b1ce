// The point of sale pushed onto a navigator, against the test application
// server with real boxes: saving drafts under one id, completing, the empty
// basket, the server out of reach, a continued draft and the receipt.

#include "screens/sales/sale_pos_screen.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "controllers/sales/basket.h"
#include "controllers/sales/customer_controller.h"
#include "controllers/sales/sale_controller.h"
#include "screens/sales/product_lookup.h"
#include "services/core/memory_settings_box.h"
#include "services/core/sound_service.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "support/snack_bar_recorder.h"
#include "widgets/busy_guard.h"
#include "util/registry.h"
#include "widgets/alert_dialog.h"
#include "widgets/app_button.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_navigator.h"
#include "widgets/app_segmented_control.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/oskendale_page_route.h"

namespace {

// Plays nothing, so each scanned product in these tests stays silent and needs no audio output.
class PosSilence : public SoundPlayer {
public:
    void play() override {}
};

Json posCustomer(const char* id, const char* name) {
    return Json{{"id", id}, {"businessId", "b1"}, {"name", name}, {"passive", false}};
}

// The shape of an answer to a scan, which names the product by `productId` and not by `id` as the
// other records do.
Json posProduct(const char* id, double price) {
    return Json{{"productId", id}, {"name", std::string("Ürün ") + id}, {"salePrice", price}};
}

// Waits for the pushed route to close and only then writes its result. The pointers are copied
// into the coroutine, but what they point to must live as long as the route is open, which is why
// the tests pass the fixture's members.
QCoro::Task<> posAwaitPush(AppNavigator* navigator, PageRoute* route,
                           std::optional<QVariant>* result) {
    *result = co_await navigator->push(route);
}

// The screen is pushed over an empty page, so depth 2 means that it is still open. Its controllers
// come from the Registry, where the fixture has placed its own. The usual course of a test is
// open(), add() for each product, press() on a button, and then a look at posted() or the receipt.
class SalePosTest : public OfflineFixture, public ScreenTestWindow {
protected:
    SalePosTest() : ScreenTestWindow(900, 1100) {
        signIn();
        sounds.onInit();
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // A blank first page gives the navigator something to return to when the point of sale
        // closes.
        navigator = new AppNavigator(new QWidget);
        layout->addWidget(navigator);
        QCoreApplication::processEvents();
    }
    // Dialogs such as the receipt go first, then the navigator with its screens. Remaining work is
    // waited for while the controllers it may use still exist, since the members are destroyed
    // after this body.
    ~SalePosTest() override {
        if (DialogHost* host = DialogHost::of(&window)) {
            for (OverlayDialog* dialog : host->dialogs()) {
                delete dialog;
            }
        }
        delete navigator;
        QCoreApplication::processEvents();
        server.releaseHeld();
        EXPECT_TRUE(waitForBackgroundWork());
    }

    // Without a draft the basket starts empty. The customer field becomes visible only some time
    // after the push, so returning earlier would let a test read a form that is not ready. A
    // second call pushes another screen on top of the first and replaces the stored task.
    SalePosScreen* open(std::optional<Sale> draft = std::nullopt) {
        auto* screen = new SalePosScreen(std::move(draft));
        pushing.emplace(posAwaitPush(navigator, new OskendalePageRoute(screen), &closedWith));
        EXPECT_TRUE(waitUntil([screen] { return screen->customerField()->isVisibleTo(screen); }));
        return screen;
    }
    // Adds a product the way a user would, by typing a code and pressing Return. Being a void
    // helper, its failed assertion ends only this function and not the calling test.
    void add(SalePosScreen* screen, const Json& product) {
        server.script("GET", "/sale/scan", ScriptedResponse::json(200, product));
        // Earlier scans stay in the log, so the wait needs a count higher than this one; otherwise
        // the second product would seem to have arrived at once. The scan must also have ended,
        // not merely been sent.
        const std::size_t before = server.requestsTo("GET", "/sale/scan").size();
        QLineEdit* code = screen->lookup()->codeField()->lineEdit();
        code->setText(QString::fromStdString(product["productId"].get<std::string>()));
        QTest::keyClick(code, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            return server.requestsTo("GET", "/sale/scan").size() > before && !sales.isScanning();
        }));
        QCoreApplication::processEvents();
    }
    // A disabled button fails here with its text, instead of showing up later as a wait that runs
    // out.
    static void press(AppButton* button) {
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        button->click();
        QCoreApplication::processEvents();
    }
    // The bodies of the saves in the order they were sent. Requests to complete a sale go to a
    // path of their own and are not counted.
    std::vector<Json> posted() const {
        std::vector<Json> bodies;
        for (const RecordedRequest& request : server.requestsTo("POST", "/sale")) {
            bodies.push_back(request.json());
        }
        return bodies;
    }
    // Can be null when no dialog appears in time, so tests check it before reading from it.
    AlertDialog* receipt() { return waitForDialog<AlertDialog>(); }
    // Returns every match as a list, so a text that is missing or shown twice fails the
    // comparison.
    static QStringList receiptTexts(AlertDialog* dialog, const char* name) {
        QStringList texts;
        for (auto* label : dialog->findChildren<ElidedLabel*>(QString::fromLatin1(name))) {
            texts.append(label->text());
        }
        return texts;
    }

    // Declared in order of dependence: settings before the sounds that point to them, services
    // before controllers, controllers before their overrides. Destruction in reverse takes the
    // overrides out of the Registry first.
    MemorySettingsBox settings;
    SoundService sounds{&settings, [](AppSound) { return std::make_unique<PosSilence>(); }};
    SaleService saleService;
    SaleController sales{saleService};
    CustomerService customerService;
    CustomerController customers{customerService};
    Registry::ScopedOverride<SaleController> salesOverride{sales};
    Registry::ScopedOverride<CustomerController> customersOverride{customers};
    AppNavigator* navigator = nullptr;
    std::optional<QCoro::Task<>> pushing;
    // Empty as long as the screen is open. The outer optional tells "not closed yet" from a screen
    // that closed with an empty value.
    std::optional<QVariant> closedWith;
};

TEST_F(SalePosTest, TwoSavesPostOneSaleAndCompletionCompletesIt) {
    server.seed("/customer", {posCustomer("k1", "Ayşe"), posCustomer("k2", "Mehmet")});
    SalePosScreen* screen = open();
    // The retail entry comes first, followed by the two customers, so index 2 is Mehmet, k2.
    ASSERT_EQ(screen->customerField()->comboBox()->count(), 3);
    EXPECT_EQ(screen->customerField()->comboBox()->itemText(0), u"— Perakende Müşteri —"_qs);
    add(screen, posProduct("p1", 10));
    add(screen, posProduct("p2", 2.5));
    screen->customerField()->comboBox()->setCurrentIndex(2);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex(), so the test
    // sends the signal itself.
    Q_EMIT screen->customerField()->comboBox()->activated(2);
    // Index 1 is the card payment and goes out as "CARD" below; index 2, used by a later test, is
    // "ON_ACCOUNT".
    screen->paymentChoice()->setCurrentIndex(1);
    screen->notesField()->setText(u"  kapıda  "_qs);

    // The answer has an id and a status but no lines. The screen must take over the id and still
    // keep its own basket, which the second save goes on to post.
    Json first = Json::object();
    first["id"] = "srv-1";
    first["status"] = "DRAFT";
    server.script("POST", "/sale", ScriptedResponse::json(200, first));
    press(screen->saveButton());
    ASSERT_TRUE(waitUntil([&] { return screen->savedDraft().has_value(); }));
    EXPECT_EQ(snackBarLog(&window), QStringList{u"Sepet kaydedildi."_qs});
    // The same product again raises its line from 1 to 2 instead of adding a third line.
    add(screen, posProduct("p1", 10));
    press(screen->saveButton());
    ASSERT_TRUE(waitUntil([&] { return posted().size() == 2; }));

    const std::vector<Json> bodies = posted();
    EXPECT_EQ(bodies[1]["id"], "srv-1");
    // The first save goes out under an id made on this side; once the server has answered with
    // srv-1, later saves use that one. Without the switch the second save would create another
    // sale.
    EXPECT_NE(bodies[0]["id"], "srv-1");
    for (const Json& body : bodies) {
        EXPECT_EQ(body["customerId"], "k2");
        EXPECT_EQ(body["paymentMethod"], "CARD");
        EXPECT_EQ(body["notes"], "kapıda");
        // Status and total are for the server to decide, so a save leaves both out.
        EXPECT_FALSE(body.contains("status"));
        EXPECT_FALSE(body.contains("totalAmount"));
    }
    ASSERT_EQ(bodies[1]["items"].size(), 2u);
    EXPECT_EQ(bodies[1]["items"][0]["quantity"], 2.0);
    // Every save posts the same lines under their first ids.
    EXPECT_EQ(bodies[1]["items"][1]["id"], bodies[0]["items"][1]["id"]);

    // Starts from the last posted body, so the lines match. The total is 2 × 10 + 2,5 = 22,5.
    Json completed = bodies[1];
    completed["status"] = "COMPLETED";
    completed["saleNumber"] = "S-0007";
    completed["totalAmount"] = 22.5;
    server.script("POST", "/sale/srv-1/complete", ScriptedResponse::json(200, completed));
    press(screen->completeButton());
    AlertDialog* shown = receipt();
    ASSERT_NE(shown, nullptr);
    // A saved draft with lines is saved once more before it is completed.
    EXPECT_EQ(posted().size(), 3u);
    EXPECT_EQ(posted()[2]["id"], "srv-1");
    // The completion being the last request shows that the save came before it, so the server
    // completes the latest basket.
    EXPECT_EQ(server.lastRequest().target, "/sale/srv-1/complete");
    EXPECT_EQ(receiptTexts(shown, "receiptNumber"), QStringList{u"S-0007"_qs});
    EXPECT_EQ(receiptTexts(shown, "receiptPayment"), QStringList{u"Ödeme: Kart"_qs});
    // The controller's list holds the finished sale too, so the sales page can show it without
    // loading again.
    EXPECT_EQ(sales.sales().at(0).status, u"COMPLETED"_qs);
}

TEST_F(SalePosTest, AnEmptyBasketIsNeitherSavedNorCompleted) {
    SalePosScreen* screen = open();
    // Opening the screen makes requests of its own; dropping them lets the check at the end cover
    // just the two presses.
    server.clearLog();
    press(screen->completeButton());
    ASSERT_TRUE(waitUntil([&] { return !snackBarLog(&window).isEmpty(); }));
    EXPECT_EQ(snackBarLog(&window), QStringList{u"!Sepet boş, ürün ekleyin."_qs});
    // Without this the next wait would end at once on the notice of the first press.
    clearSnackBars(&window);
    press(screen->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !snackBarLog(&window).isEmpty(); }));
    EXPECT_EQ(snackBarLog(&window), QStringList{u"!Sepet boş, ürün ekleyin."_qs});
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(SalePosTest, OutOfReachTheDraftIsJournaledAndTheScreenStays) {
    SalePosScreen* screen = open();
    add(screen, posProduct("p1", 4));
    // Stopped after the product was added, because the scan needs an answer.
    server.stop();
    // Created before the press, so that neither of the two notices that follow is missed.
    SnackBarRecorder recorder(&window);
    press(screen->completeButton());
    const auto shownTexts = [&] {
        QStringList texts;
        for (const SnackBarRecorder::Entry& entry : recorder.entries()) {
            // The notice that work has started is left out, so the count of two holds whether or
            // not it appears. Errors get a "!" in front.
            if (entry.message != BusyGuard::startedNotice()) {
                texts << (entry.isError ? u"!"_qs : QString()) + entry.message;
            }
        }
        return texts;
    };
    ASSERT_TRUE(waitUntil([&] { return shownTexts().size() == 2; }));
    // Completing saves first. Out of reach the save still succeeds because it is journaled, and
    // only the completion fails, hence a success followed by an error.
    EXPECT_EQ(shownTexts(), (QStringList{u"Sepet kaydedildi."_qs,
                                         u"!Satış tamamlanamadı, sepet taslak olarak kaldı."_qs}));
    const auto journaled = commands(businessBox("sync_journal"));
    // One command only: the draft will be created on a later sync, but the completion is not
    // queued along with it.
    ASSERT_EQ(journaled.size(), 1u);
    EXPECT_EQ(journaled[0]->action(), u"CREATE"_qs);
    EXPECT_EQ(journaled[0]->id(), screen->savedDraft()->id);
    // The user must be able to try again, so the button comes back, and the screen and its basket
    // stay as they were.
    EXPECT_TRUE(waitUntil([&] { return screen->completeButton()->isEnabled(); }));
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_FALSE(closedWith.has_value());
    EXPECT_EQ(screen->basket().lines().size(), 1u);
}

TEST_F(SalePosTest, TheReceiptShowsTheIdAndExactQuantitiesAndOnlyTamamClosesIt) {
    SalePosScreen* screen = open();
    add(screen, posProduct("p1", 4));
    // The receipt is drawn from this answer and not from the basket, which holds a single p1. With
    // no sale number it shows the first eight characters of the id. Un is computed, 2,5 × 10 = 25,
    // while the given line total of 10 for Tuz wins over 2 × 4 = 8; together they make 35.
    Json completed{{"id", "0123456789abcdef"},
                   {"status", "COMPLETED"},
                   {"paymentMethod", "ON_ACCOUNT"},
                   {"totalAmount", 35},
                   {"items",
                    Json::array({Json{{"productName", "Un"}, {"quantity", 2.5}, {"unitPrice", 10}},
                                 Json{{"productName", "Tuz"},
                                      {"quantity", 2},
                                      {"unitPrice", 4},
                                      {"lineTotal", 10}}})}};
    // The save's answer supplies the id that the path of the completion is built from.
    server.script("POST", "/sale", ScriptedResponse::json(200, Json{{"id", "0123456789abcdef"}}));
    server.script("POST", "/sale/0123456789abcdef/complete", ScriptedResponse::json(200, completed));
    press(screen->completeButton());
    AlertDialog* shown = receipt();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->titleLabel()->text(), u"Satış Tamamlandı"_qs);
    EXPECT_EQ(receiptTexts(shown, "receiptNumber"), QStringList{u"Satış #01234567"_qs});
    EXPECT_EQ(receiptTexts(shown, "receiptLine"),
              (QStringList{u"Un × 2,5 — 25,00 ₺"_qs, u"Tuz × 2 — 10,00 ₺"_qs}));
    EXPECT_EQ(receiptTexts(shown, "receiptTotal"), QStringList{u"Toplam: 35,00 ₺"_qs});
    EXPECT_EQ(receiptTexts(shown, "receiptPayment"), QStringList{u"Ödeme: Cari/Veresiye"_qs});

    // Neither Escape nor a click in the dialog's corner may close the receipt, as that would also
    // end the sale's screen before the user has confirmed it.
    QTest::keyClick(shown, Qt::Key_Escape);
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(2, 2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown->isDismissed());
    EXPECT_FALSE(closedWith.has_value());

    shown->findChild<AppButton*>(u"receiptOk"_qs)->click();
    // Closing the receipt closes the screen as well, and the true it returns tells the caller that
    // a sale was completed.
    ASSERT_TRUE(waitUntil([&] { return closedWith.has_value(); }));
    EXPECT_EQ(*closedWith, QVariant(true));
}

TEST_F(SalePosTest, ADraftContinuesWithItsLinesAndLosesACustomerNoLongerListed) {
    server.seed("/customer", {posCustomer("k1", "Ayşe")});
    Sale draft = Sale::fromJson(Json{
        {"id", "d1"},
        {"customerId", "gone"},
        {"orderId", "o9"},
        {"status", "DRAFT"},
        {"paymentMethod", "ON_ACCOUNT"},
        {"notes", "eski not"},
        {"items", Json::array({Json{{"id", "l1"},
                                    {"saleId", "d1"},
                                    {"productId", "p1"},
                                    {"productName", "Kalem"},
                                    {"quantity", 3},
                                    {"unitPrice", 2},
                                    {"vatRate", 10}}})}});
    SalePosScreen* screen = open(draft);
    // The draft's customer is not in the list, so the field falls back to the retail entry at
    // index 0 and no customer is selected.
    EXPECT_EQ(screen->customerField()->comboBox()->currentIndex(), 0);
    EXPECT_FALSE(screen->selectedCustomer());
    EXPECT_EQ(screen->paymentChoice()->currentIndex(), 2);
    EXPECT_EQ(screen->notesField()->text(), u"eski not"_qs);
    // 3 × 2 = 6: the VAT rate of 10 is carried along but not added to the total.
    EXPECT_EQ(screen->basket().totalText(), u"6,00 ₺"_qs);

    press(screen->saveButton());
    ASSERT_TRUE(waitUntil([&] { return posted().size() == 1; }));
    const Json body = posted()[0];
    EXPECT_EQ(body["id"], "d1");
    EXPECT_EQ(body["orderId"], "o9");
    // The key is absent, not merely empty, so the lost customer is not posted back. The sale's id
    // and order and the line's own id, sale and VAT rate must survive, or the save would no longer
    // match the stored draft.
    EXPECT_FALSE(body.contains("customerId"));
    EXPECT_EQ(body["paymentMethod"], "ON_ACCOUNT");
    EXPECT_EQ(body["items"][0]["id"], "l1");
    EXPECT_EQ(body["items"][0]["saleId"], "d1");
    EXPECT_EQ(body["items"][0]["vatRate"], 10.0);

    // A listed customer of a draft is chosen when the screen opens.
    Sale listed = draft;
    // open() received a copy, so `draft` is unchanged and only the customer differs in this second
    // one.
    listed.customerId = u"k1"_qs;
    SalePosScreen* again = open(listed);
    EXPECT_EQ(again->customerField()->comboBox()->currentIndex(), 1);
    ASSERT_TRUE(again->selectedCustomer());
    EXPECT_EQ(again->selectedCustomer()->id, u"k1"_qs);
}

TEST_F(SalePosTest, ACompletionOfAnEmptiedSavedDraftCompletesItAsStored) {
    SalePosScreen* screen = open();
    add(screen, posProduct("p1", 4));
    press(screen->saveButton());
    ASSERT_TRUE(waitUntil([&] { return screen->savedDraft().has_value(); }));
    const QString id = *screen->savedDraft()->id;
    // The basket is now empty, but the server still holds the draft with its line.
    screen->basket().remove(screen->basket().lines().front().key);
    Json completed{{"id", id.toStdString()}, {"status", "COMPLETED"}};
    server.script("POST", "/sale/" + id.toStdString() + "/complete",
                  ScriptedResponse::json(200, completed));
    press(screen->completeButton());
    ASSERT_NE(receipt(), nullptr);
    // The one save is the earlier one: an empty basket is not posted over the stored lines. This
    // is where a saved draft differs from a basket that was never saved, whose completion is
    // refused.
    EXPECT_EQ(posted().size(), 1u);
}

}  // namespace

// The sales list against the test application server with real boxes: the
// cards' texts and badges, who sees "Yeni Satış", which sales open where,
// "Sil" in the sheet, and a draft left in the point of sale that shows
// without a reload.

#include "screens/sales/sale_page.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "controllers/sales/basket.h"
#include "controllers/sales/customer_controller.h"
#include "controllers/sales/sale_controller.h"
#include "screens/sales/product_lookup.h"
#include "screens/sales/sale_pos_screen.h"
#include "services/core/memory_settings_box.h"
#include "services/core/sound_service.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "util/registry.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_form_field.h"
#include "widgets/app_navigator.h"
#include "widgets/app_new_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_tag_badge.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"

namespace {

// Plays nothing, so scanning a product in a test needs no audio output.
class SalePageSilence : public SoundPlayer {
public:
    void play() override {}
};

// A sale with no status, customer, date, total or payment method unless `extra` adds them, so a
// bare call exercises the card's fallbacks. `extra` is merged last and overrides the defaults.
Json listedSale(const char* id, Json extra = Json::object()) {
    Json sale{{"id", id}, {"businessId", "b1"}, {"passive", false}, {"items", Json::array()}};
    sale.update(extra);
    return sale;
}

QString salesGroup(const char* role) {
    return u"/BUSINESS_b1/SalesManager/%1"_qs.arg(QString::fromUtf8(role));
}

// SalePage takes no controllers as arguments, so the fixture places its own in the Registry for as
// long as a test runs. The page is the navigator's first page, at depth 1, and a point of sale
// pushed on top of it makes the depth 2.
class SalePageTest : public OfflineFixture, public ScreenTestWindow {
protected:
    SalePageTest() : ScreenTestWindow(900, 900) {
        signIn();
        sounds.onInit();
        grant("Admin");
        server.seed("/customer", {Json{{"id", "k1"}, {"businessId", "b1"}, {"name", "Ayşe"},
                                       {"passive", false}}});
        // A layout built with the window as its parent installs itself there, which is why
        // window.layout() works on the next line and in open().
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }
    // Open dialogs go first, then the navigator with its pages. What is still running is then
    // waited for while services and controllers exist, because the members are destroyed only
    // after this body. Work that does not end fails the test.
    ~SalePageTest() override {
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

    // Replaces all permissions with this one role. Tests call it before open(), so that the page
    // is built with the role in place.
    void grant(const char* role) {
        session.currentPermissions = UserPermissions::fromClaims({salesGroup(role)}, {});
    }
    // The load has ended when this returns, but a long list may still be adding cards in later
    // turns of the event loop. A timeout fails the test without stopping it.
    SalePage* open() {
        page = new SalePage;
        navigator = new AppNavigator(page);
        window.layout()->addWidget(navigator);
        EXPECT_TRUE(waitUntil([this] { return !page->isLoading(); }));
        return page;
    }
    // Rows added to a shown list show once the event loop has turned.
    QList<AppCard*> cards() const {
        QCoreApplication::processEvents();
        QList<AppCard*> shown;
        // Visibility is asked relative to the page, so it does not matter whether the window
        // itself is on screen.
        for (AppCard* card : page->findChildren<AppCard*>(u"saleCard"_qs)) {
            if (card->isVisibleTo(page)) {
                shown.append(card);
            }
        }
        return shown;
    }
    // Returns an empty string when the label is missing, so expecting an empty text here would
    // prove nothing.
    static QString text(QWidget* within, const char* name) {
        auto* label = within->findChild<ElidedLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    // Calls the card's handler directly, without a mouse event, then turns the event loop once so
    // that what the tap started can begin.
    static void tap(AppCard* card) {
        card->options().onTap();
        QCoreApplication::processEvents();
    }
    // False both when no widget has this name and when those that have it are hidden.
    bool shows(const char* name) const {
        QCoreApplication::processEvents();
        for (QWidget* widget : page->findChildren<QWidget*>(QString::fromLatin1(name))) {
            if (widget->isVisibleTo(page)) {
                return true;
            }
        }
        return false;
    }

    // The order matters: `sounds` keeps a pointer to `settings`, each controller refers to its
    // service, and the overrides refer to the controllers. Destruction runs backwards, so the
    // Registry lets go of the controllers before they die.
    MemorySettingsBox settings;
    SoundService sounds{&settings, [](AppSound) { return std::make_unique<SalePageSilence>(); }};
    SaleService saleService;
    SaleController sales{saleService};
    CustomerService customerService;
    CustomerController customers{customerService};
    Registry::ScopedOverride<SaleController> salesOverride{sales};
    Registry::ScopedOverride<CustomerController> customersOverride{customers};
    SalePage* page = nullptr;
    AppNavigator* navigator = nullptr;
};

// s2 names an unknown customer and s3 names none, and both read as the retail customer. A missing
// total shows as 0,00, a missing date leaves the subtitle starting at its separator, and a missing
// status gets the draft badge.
TEST_F(SalePageTest, CardsNameTheCustomerDateTotalPaymentAndStatus) {
    server.seed("/sale", {listedSale("s1", {{"customerId", "k1"},
                                            {"saleDate", "2024-03-05T14:30:00"},
                                            {"totalAmount", 125.5},
                                            {"paymentMethod", "CARD"},
                                            {"status", "COMPLETED"}}),
                          listedSale("s2", {{"customerId", "gone"},
                                            {"saleDate", "2024-03-04T09:00:00Z"},
                                            {"paymentMethod", "ON_ACCOUNT"},
                                            {"status", "CANCELLED"}}),
                          listedSale("s3", {{"paymentMethod", "CASH"}})});
    open();
    const QList<AppCard*> shown = cards();
    // An assertion, not an expectation, because the lines below index the list.
    ASSERT_EQ(shown.size(), 3);
    const QStringList titles{text(shown[0], "saleCardTitle"), text(shown[1], "saleCardTitle"),
                             text(shown[2], "saleCardTitle")};
    EXPECT_EQ(titles, (QStringList{u"Ayşe"_qs, u"Perakende Müşteri"_qs, u"Perakende Müşteri"_qs}));
    EXPECT_EQ(text(shown[0], "saleCardSubtitle"), u"05.03.2024 · 125,50 ₺ · Kart"_qs);
    EXPECT_EQ(text(shown[1], "saleCardSubtitle"), u"04.03.2024 · 0,00 ₺ · Cari/Veresiye"_qs);
    EXPECT_EQ(text(shown[2], "saleCardSubtitle"), u" · 0,00 ₺ · Nakit"_qs);
    QStringList badges;
    for (AppCard* card : shown) {
        badges.append(card->findChild<AppTagBadge*>(u"saleStatusBadge"_qs)->text());
    }
    EXPECT_EQ(badges, (QStringList{u"Tamamlandı"_qs, u"İptal"_qs, u"Taslak"_qs}));
}

TEST_F(SalePageTest, ALongListEndsWholeAndInOrderAfterItsSlices) {
    // More cards than one turn builds; each shows its own total.
    constexpr int kSales = 21;
    Json listed = Json::array();
    for (int i = 0; i < kSales; ++i) {
        const std::string id = "s" + std::to_string(i);
        // Totals run from 100 to 120, which gives each card a subtitle of its own even though the
        // sales have neither date nor customer.
        listed.push_back(
            listedSale(id.c_str(), {{"totalAmount", 100 + i}, {"status", "COMPLETED"}}));
    }
    server.seed("/sale", listed);
    open();
    // open() waits only for the load, so the cards of the later slices have to be waited for here.
    ASSERT_TRUE(waitForBackgroundWork());
    QStringList shown;
    for (AppCard* card : cards()) {
        shown.append(text(card, "saleCardSubtitle"));
    }
    // The expected texts come from the controller's list through the page's own formatter. The
    // test therefore checks that no card is missing or out of place, not how a subtitle is
    // written.
    QStringList wanted;
    for (const Sale& sale : sales.sales().items()) {
        wanted.append(SalePage::cardSubtitle(sale));
    }
    EXPECT_EQ(wanted.size(), kSales);
    // removeDuplicates() returns how many entries it took out. Zero means that all subtitles
    // differ, so two swapped cards could not pass the comparison below.
    EXPECT_EQ(wanted.removeDuplicates(), 0);
    EXPECT_EQ(shown, wanted);
    // The new sale's button stays first.
    auto* list = page->findChild<QWidget*>(u"saleNewButton"_qs)->parentWidget()->layout();
    // The button and the cards share one layout, so a slice inserted at the front would push the
    // button away from index 0.
    EXPECT_EQ(list->itemAt(0)->widget()->objectName(), u"saleNewButton"_qs);
}

// The role also serves as the test's name, so each role can appear only once in the table.
struct SaleNewCase {
    const char* role;
    bool offersNew;
};

class SalePageNewTest : public SalePageTest, public testing::WithParamInterface<SaleNewCase> {};

// The empty state shows for every role in the table; only the button depends on it.
TEST_P(SalePageNewTest, AnEmptyListOffersANewSaleToEditorsOnly) {
    grant(GetParam().role);
    open();
    EXPECT_TRUE(shows("saleEmpty"));
    EXPECT_EQ(shows("saleNewButton"), GetParam().offersNew);
}

INSTANTIATE_TEST_SUITE_P(Sales, SalePageNewTest,
                         testing::Values(SaleNewCase{"Admin", true}, SaleNewCase{"Editor", true},
                                         SaleNewCase{"Viewer", false}),
                         [](const auto& param) { return std::string(param.param.role); });

// `status` is optional so that a sale without the field can be told apart from one with a status.
struct SaleSheetCase {
    const char* name;
    std::optional<std::string> status;
    const char* role;
    bool offersDelete;
};

class SalePageSheetTest : public SalePageTest,
                          public testing::WithParamInterface<SaleSheetCase> {};

TEST_P(SalePageSheetTest, OnlyACancelledSaleCanBeDeletedAndOnlyByADeleter) {
    const SaleSheetCase& c = GetParam();
    // Un has no line total, so its amount is computed: 2,5 × 10 = 25. Tuz has one, and its 15 wins
    // over 2 × 4 = 8. The sheet's total is the sale's own 40.
    Json extra{{"totalAmount", 40},
               {"items", Json::array({Json{{"productName", "Un"}, {"quantity", 2.5},
                                           {"unitPrice", 10}},
                                      Json{{"productName", "Tuz"}, {"quantity", 2},
                                           {"unitPrice", 4}, {"lineTotal", 15}}})}};
    if (c.status) {
        extra["status"] = *c.status;
    }
    server.seed("/sale", {listedSale("s1", extra)});
    grant(c.role);
    open();
    ASSERT_EQ(cards().size(), 1);
    tap(cards()[0]);
    auto* sheet = waitForDialog<SaleDetailSheet>();
    // None of these opens the point of sale, a sale without status neither.
    ASSERT_NE(sheet, nullptr);
    // Still the list alone. A sale without status has the draft badge on its card, yet a tap opens
    // the sheet; only the explicit DRAFT of the last test leads to the point of sale.
    EXPECT_EQ(navigator->depth(), 1);
    QStringList lines;
    for (auto* row : sheet->findChildren<QWidget*>(u"saleSheetLine"_qs)) {
        lines.append(text(row, "saleSheetLineName") + u" | "_qs + text(row, "saleSheetLineAmount"));
    }
    EXPECT_EQ(lines, (QStringList{u"Un × 2,5 | 25,00 ₺"_qs, u"Tuz × 2 | 15,00 ₺"_qs}));
    EXPECT_EQ(text(sheet, "saleSheetTotal"), u"40,00 ₺"_qs);
    EXPECT_EQ(sheet->deleteButton() != nullptr, c.offersDelete);
}

// Each row with false changes one condition of the first: the role, the status, or whether there
// is a status at all.
INSTANTIATE_TEST_SUITE_P(
    Sales, SalePageSheetTest,
    testing::Values(SaleSheetCase{"CancelledAdmin", "CANCELLED", "Admin", true},
                    SaleSheetCase{"CancelledEditor", "CANCELLED", "Editor", false},
                    SaleSheetCase{"CompletedAdmin", "COMPLETED", "Admin", false},
                    SaleSheetCase{"NoStatusAdmin", std::nullopt, "Admin", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SalePageTest, SilDeletesTheCancelledSaleAndClosesTheSheet) {
    server.seed("/sale", {listedSale("s1", {{"status", "CANCELLED"}}),
                          listedSale("s2", {{"status", "COMPLETED"}})});
    open();
    tap(cards()[0]);
    auto* sheet = waitForDialog<SaleDetailSheet>();
    ASSERT_NE(sheet, nullptr);
    // The button exists because the fixture's role is Admin and s1 is cancelled; for any other
    // pairing in the table above it would be null.
    sheet->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return topDialog<SaleDetailSheet>() == nullptr; }));
    // That the last request is the DELETE also shows that the list was not fetched again by the
    // time the sheet closed.
    EXPECT_EQ(server.lastRequest().method, "DELETE");
    EXPECT_EQ(server.lastRequest().target, "/sale/s1");
    EXPECT_EQ(snackBarLog(&window), QStringList{u"Satış silindi."_qs});
    ASSERT_EQ(cards().size(), 1);
    // s2 is left, with no date, no total and no payment method, which reads as cash.
    EXPECT_EQ(text(cards()[0], "saleCardSubtitle"), u" · 0,00 ₺ · Nakit"_qs);
}

TEST_F(SalePageTest, ADraftLeftByBackShowsFirstWithoutAReload) {
    server.seed("/sale", {listedSale("old", {{"status", "COMPLETED"}})});
    open();
    // Counted after the first load, to be compared once the draft is listed.
    const std::size_t loads = server.requestsTo("POST", "/sale/grid").size();
    page->findChild<AppNewButton*>(u"saleNewButton"_qs)->button()->click();
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 2; }));
    auto* pos = qobject_cast<SalePosScreen*>(navigator->currentPage());
    ASSERT_NE(pos, nullptr);
    // Scripted before the Return key below sends the code, so that the scan finds its answer
    // ready.
    server.script("GET", "/sale/scan",
                  ScriptedResponse::json(200, Json{{"productId", "p1"}, {"salePrice", 3}}));
    QLineEdit* code = pos->lookup()->codeField()->lineEdit();
    code->setText(u"p1"_qs);
    QTest::keyClick(code, Qt::Key_Return);
    // The scan is answered asynchronously, and saving an empty basket would be refused.
    ASSERT_TRUE(waitUntil([&] { return !pos->basket().isEmpty(); }));
    // The server lists what it stored as a draft with its total.
    server.script("POST", "/sale",
                  ScriptedResponse::json(
                      200, Json{{"id", "draft-1"},
                                {"status", "DRAFT"},
                                {"totalAmount", 3},
                                {"paymentMethod", "CASH"},
                                {"items", Json::array({Json{{"id", "l1"},
                                                            {"productId", "p1"},
                                                            {"quantity", 1},
                                                            {"unitPrice", 3}}})}}));
    pos->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return pos->savedDraft().has_value(); }));
    // The id is the server's, taken over from the answer to the save; the card and the continued
    // draft are matched against it below.
    const QString draftId = *pos->savedDraft()->id;
    EXPECT_EQ(draftId, u"draft-1"_qs);

    pos->scaffold()->leadingButton()->click();
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 1; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(cards().size(), 2);
    // The first field, the date, is skipped because the scripted answer has none and the check
    // should not rest on it. What remains is the stored total and payment.
    EXPECT_EQ(text(cards()[0], "saleCardSubtitle").section(u" · "_qs, 1), u"3,00 ₺ · Nakit"_qs);
    EXPECT_EQ(sales.sales().at(0).id, draftId);
    // No further grid request was made, so the new card came from the controller's list and not
    // from a reload.
    EXPECT_EQ(server.requestsTo("POST", "/sale/grid").size(), loads);

    // The draft's card continues it in the point of sale.
    tap(cards()[0]);
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 2; }));
    // The earlier pointer belongs to the screen that Back closed, so the screen now on top has to
    // be fetched anew.
    pos = qobject_cast<SalePosScreen*>(navigator->currentPage());
    ASSERT_NE(pos, nullptr);
    // The continued screen starts with the draft already saved, so its next save goes to the same
    // sale instead of creating another.
    EXPECT_EQ(pos->savedDraft()->id, draftId);
    EXPECT_EQ(pos->basket().lines().size(), 1u);
}

}  // namespace

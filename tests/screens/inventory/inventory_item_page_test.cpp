// The stock items page against the test application server with real boxes:
// the critical rule and banner, the card's amounts, what each role may do,
// how the form reads its fields, refused writes, the movements sheet, the
// picture upload (also one that ends after another item was opened) and the
// pending tag of a journaled create.

#include "screens/inventory/inventory_item_page.h"

#include <QComboBox>

#include "../record_page_fixture.h"
#include "support/fake_image_picker.h"
#include "support/gtest_printers.h"
#include "support/snack_bar_log.h"
#include "config/app_tokens.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_empty_state.h"
#include "widgets/inventory/inventory_item_card.h"
#include "widgets/inventory/stock_movements_sheet.h"
#include "widgets/media/media_image.h"
#include "widgets/records/pending_tag.h"

namespace {

// The smallest active item of business b1. `extra` is merged last, so it can add fields such as
// the quantity or replace a default.
Json itemRow(const char* id, const char* name, Json extra = Json::object()) {
    Json row{{"id", id},     {"corporationId", "c1"}, {"businessId", "b1"},
             {"name", name}, {"passive", false},      {"status", "ACTIVE"}};
    row.update(extra);
    return row;
}

QString stockGroupOf(const char* role) {
    return u"/BUSINESS_b1/StockManager/%1"_qs.arg(QString::fromUtf8(role));
}

// Runs the real page, controller and service against the scripted server. Tests seed or script the
// server first, then call open(), wait for the cards, and act through the named buttons as a user
// would. SetUp signs in a stock Admin; a test about other rights calls grant again before opening.
class InventoryItemPageTest : public RecordPageTest {
protected:
    void SetUp() override {
        RecordPageTest::SetUp();
        grant({stockGroupOf("Admin")});
    }

    // Groups carry the rights for one business, roles those that hold without a group. Each call
    // replaces the previous permissions completely.
    void grant(const QStringList& groups, const QStringList& roles = {}) {
        session.currentPermissions = UserPermissions::fromClaims(groups, roles);
    }

    InventoryItemPage* open() { return show(new InventoryItemPage(controller, service)); }
    // The cast is unchecked, so it holds only while `page` is the one made by open().
    InventoryItemPage* itemPage() const { return static_cast<InventoryItemPage*>(page); }

    QList<InventoryItemCard*> itemCards() const {
        return shown<InventoryItemCard>(QStringLiteral("inventoryItemCard"));
    }
    // Looks a card up by the name it displays, not by record id, and returns the first match.
    // Tests that use it therefore give their items different names.
    InventoryItemCard* cardNamed(const QString& name) const {
        for (InventoryItemCard* card : itemCards()) {
            if (card->findChild<ElidedLabel*>(QStringLiteral("inventoryItemName"))->text() == name) {
                return card;
            }
        }
        return nullptr;
    }
    static QString labelOf(QWidget* within, const char* name) {
        auto* label = within->findChild<ElidedLabel*>(QString::fromUtf8(name));
        return label ? label->text() : QString();
    }
    // No value means that the row is missing, which a row with an empty text would not be. The
    // stock text cases depend on this difference.
    static std::optional<QString> rowValue(QWidget* within, const QString& label) {
        for (AppInfoRow* row : within->findChildren<AppInfoRow*>()) {
            if (row->label() == label) {
                return row->shownValue();
            }
        }
        return std::nullopt;
    }
    // Existing is not enough here: a widget counts only if neither it nor a parent below the
    // window is hidden. All widgets of that name are tried, since a hidden one may come before a
    // shown one.
    static bool hasShown(QWidget* within, const QString& name) {
        for (auto* widget : within->findChildren<QWidget*>(name)) {
            if (widget->isVisibleTo(within->window())) {
                return true;
            }
        }
        return false;
    }
    // Presses the card's button and waits for the controller to reach `mode`. False means either
    // that no card has this name or that the mode was not reached in time.
    bool openForm(const QString& name, const QString& action, PageMode mode) {
        InventoryItemCard* card = cardNamed(name);
        if (!card) {
            return false;
        }
        press(card, action);
        return waitUntil([this, mode] { return controller.pageMode() == mode; });
    }
    // The texts of the snack bars so far. In the expected values below, refusals carry a leading
    // "!" and the success message does not. The const_cast is there because this method is const
    // while the log takes a plain widget pointer.
    QStringList bars() const { return snackBarLog(const_cast<QWidget*>(&window)); }

    FakeImagePicker picker;
    // Puts the fake picker in the registry for the whole test. It is declared after `picker`, so
    // the override ends before the picker it points to is destroyed.
    Registry::ScopedOverride<ImagePicker> pickerOverride{picker};
    InventoryItemService service;
    // Declared after the service it is built on, and so destroyed before it.
    InventoryItemController controller{service};
};

TEST_F(InventoryItemPageTest, MarksTheCriticalItemsAndCountsThemInTheBanner) {
    struct Row {
        const char* name;
        Json quantity;
        Json level;
        bool critical;
    };
    // An item is critical when both numbers are present, the level is above zero and the quantity
    // is not above the level. So 5 of 5 is critical and 5.01 of 5 is not; -3 with level -1 is not
    // either, although -3 is the smaller, because that level is not above zero.
    const std::vector<Row> rows{
        {"AtLevel", 5, 5, true},           {"JustAbove", 5.01, 5, false},
        {"LevelZero", 0, 0, false},        {"NoQuantity", nullptr, 5, false},
        {"NoLevel", 1, nullptr, false},    {"Below", 1, 2, true},
        {"Empty", 0, 1, true},             {"NegativeLevel", -3, -1, false},
    };
    std::vector<Json> seeded;
    for (const Row& row : rows) {
        Json json = itemRow(row.name, row.name);
        // Null in the table means that the key is left out of the seeded row altogether.
        if (!row.quantity.is_null()) {
            json["currentQuantity"] = row.quantity;
        }
        if (!row.level.is_null()) {
            json["minStockLevel"] = row.level;
        }
        seeded.push_back(json);
    }
    server.seed("/inventory-item", seeded);
    open();
    // Every row must have its card before the loop, otherwise a slow list would look like a
    // missing item.
    ASSERT_TRUE(waitUntil([this, &rows] { return size_t(itemCards().size()) == rows.size(); }));
    for (const Row& row : rows) {
        InventoryItemCard* card = cardNamed(QString::fromUtf8(row.name));
        ASSERT_TRUE(card) << row.name;
        EXPECT_EQ(hasShown(card, QStringLiteral("inventoryItemCriticalMark")), row.critical)
            << row.name;
        // The accent has to agree with the mark: red for a critical item, cyan for the others.
        EXPECT_EQ(card->options().accent,
                  QColor::fromRgba(row.critical ? 0xFFFF5370 : 0xFF00E5FF))
            << row.name;
    }
    auto* banner = find<AppAlertBox>(QStringLiteral("inventoryCriticalBanner"));
    ASSERT_TRUE(banner);
    // The three are AtLevel, Below and Empty, so an item exactly at its level is counted too.
    EXPECT_EQ(banner->messageLabel()->text(), u"3 kalem kritik stok seviyesinin altında!"_qs);
    // The seeded item has no unit, so the expected text ends with the space after the number.
    EXPECT_EQ(cardNamed(u"AtLevel"_qs)
                  ->findChild<AppAlertBox*>(QStringLiteral("inventoryItemCriticalAlert"))
                  ->messageLabel()
                  ->text(),
              u"Stok kritik seviyenin altında! Min: 5 "_qs);
}

TEST_F(InventoryItemPageTest, NoItemsShowTheButtonNoBannerAndTheEmptyState) {
    open();
    EXPECT_TRUE(hasShown(page, QStringLiteral("newRecordButton")));
    // The banner must not exist at all when nothing is critical; being hidden would not satisfy
    // this check.
    EXPECT_FALSE(find(QStringLiteral("inventoryCriticalBanner")));
    EXPECT_EQ(find<AppEmptyState>(QStringLiteral("emptyState"))->messageLabel()->text(),
              u"Stok kalemi bulunamadı."_qs);
}

TEST_F(InventoryItemPageTest, WithoutABusinessTheListAsksForOneAndLoadsNothing) {
    // Has to happen before open(), so that already the first load finds no business.
    session.businessId.reset();
    open();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(find<AppEmptyState>(QStringLiteral("emptyState"))->messageLabel()->text(),
              u"Stok kalemlerini görmek için önce bir işletme seçin."_qs);
    // An explicit refresh must stay as quiet as the opening: no grid request and no snack bar.
    press(QStringLiteral("refreshButton"));
    EXPECT_TRUE(server.requestsTo("POST", "/inventory-item/grid").empty());
    EXPECT_EQ(bars(), QStringList());
}

struct StockTextCase {
    const char* name;
    Json fields;
    QString stock;
    std::optional<QString> reserved;  // none: neither reserved row
    std::optional<QString> available;
};

class InventoryItemStockTexts : public InventoryItemPageTest,
                                public ::testing::WithParamInterface<StockTextCase> {};

// Opens the list with a single item per case and compares three texts on its card. The two rows
// are compared as optionals, so an empty expectation passes only if the row is absent.
TEST_P(InventoryItemStockTexts, WriteTheStockAndTheReservation) {
    const StockTextCase& c = GetParam();
    server.seed("/inventory-item", {itemRow("i1", "Un", c.fields)});
    open();
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 1; }));
    InventoryItemCard* card = itemCards().at(0);
    EXPECT_EQ(labelOf(card, "inventoryItemStock"), c.stock);
    EXPECT_EQ(rowValue(card, u"Rezerve"_qs), c.reserved);
    EXPECT_EQ(rowValue(card, u"Kullanılabilir"_qs), c.available);
}

// A fraction gets two decimals and a comma, 2.5 becoming "2,50", while a whole number gets none.
// With 7 in stock and 2 reserved the available amount is 7 - 2 = 5. A reservation of 0 hides both
// rows just as a missing one does, and a missing quantity reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Amounts, InventoryItemStockTexts,
    ::testing::Values(
        StockTextCase{"Fraction", {{"currentQuantity", 2.5}, {"unit", "KG"}}, u"2,50 KG"_qs, {}, {}},
        StockTextCase{"Whole", {{"currentQuantity", 7}, {"unit", "KG"}}, u"7 KG"_qs, {}, {}},
        StockTextCase{"Reserved",
                      {{"currentQuantity", 7}, {"unit", "KG"}, {"reservedQuantity", 2}},
                      u"7 KG"_qs, u"2 KG"_qs, u"5 KG"_qs},
        StockTextCase{"NothingReserved",
                      {{"currentQuantity", 7}, {"unit", "KG"}, {"reservedQuantity", 0}},
                      u"7 KG"_qs, {}, {}},
        StockTextCase{"NoQuantity", {{"unit", "Adet"}}, u"0 Adet"_qs, {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

struct StockRoleCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    bool creates;  // the add button and "Sil"
    bool edits;
};

class InventoryItemRoles : public InventoryItemPageTest,
                           public ::testing::WithParamInterface<StockRoleCase> {};

TEST_P(InventoryItemRoles, OfferTheActionsTheRoleAllows) {
    const StockRoleCase& c = GetParam();
    // Replaces the Admin grant from SetUp, and comes before open() so that the page is built with
    // the rights of the case.
    grant(c.groups, c.roles);
    server.seed("/inventory-item", {itemRow("i1", "Un")});
    open();
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 1; }));
    EXPECT_EQ(hasShown(page, QStringLiteral("newRecordButton")), c.creates);
    EXPECT_EQ(hasShown(itemCards().at(0), QStringLiteral("inventoryItemDelete")), c.creates);
    EXPECT_EQ(hasShown(itemCards().at(0), QStringLiteral("inventoryItemEdit")), c.edits);
    // Expected in every case: even a Viewer, who may change nothing, can look at the movements.
    EXPECT_TRUE(hasShown(itemCards().at(0), QStringLiteral("inventoryItemMovements")));
}

// An Operator may edit but neither add nor delete, which is why the two rights are separate
// columns. GlobalAdmin belongs to no group of the business and gets everything from the role
// alone.
INSTANTIATE_TEST_SUITE_P(
    Roles, InventoryItemRoles,
    ::testing::Values(StockRoleCase{"Operator", {stockGroupOf("Operator")}, {}, false, true},
                      StockRoleCase{"Viewer", {stockGroupOf("Viewer")}, {}, false, false},
                      StockRoleCase{"Admin", {stockGroupOf("Admin")}, {}, true, true},
                      StockRoleCase{"GlobalAdmin", {}, {u"admin"_qs}, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

struct StockFormCase {
    const char* name;
    std::optional<QString> stock;  // typed into "Mevcut Stok" (none: untouched)
    std::optional<QString> sku;    // typed into "Stok Kodu (SKU)"
    Json sentStock;                // null: nothing may be sent
    Json sentSku;                  // null: absent
};

class InventoryItemFormFields : public InventoryItemPageTest,
                                public ::testing::WithParamInterface<StockFormCase> {};

// Each case edits the same item, with 2.5 in stock, level 1 and code UN-1, and then looks at what
// the PUT carries. A case with no expected stock takes the other path, where the form must refuse
// the input.
TEST_P(InventoryItemFormFields, ReadTheQuantityAndTheCodes) {
    const StockFormCase& c = GetParam();
    server.seed("/inventory-item", {itemRow("i1", "Un", Json{{"currentQuantity", 2.5},
                                                             {"minStockLevel", 1},
                                                             {"sku", "UN-1"}})});
    open();
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 1; }));
    ASSERT_TRUE(openForm(u"Un"_qs, QStringLiteral("inventoryItemEdit"), PageMode::Update));
    // The field shows "2,5" where the card would write "2,50". An untouched form has to read this
    // text back as 2.5.
    EXPECT_EQ(field(u"Mevcut Stok"_qs)->text(), u"2,5"_qs);
    // An empty string is still a value here, so EmptyStock really clears the field, while a case
    // without a value leaves it alone.
    if (c.stock) {
        field(u"Mevcut Stok"_qs)->setText(*c.stock);
    }
    if (c.sku) {
        field(u"Stok Kodu (SKU)"_qs)->setText(*c.sku);
    }
    press(QStringLiteral("submitButton"));
    // Unreadable input is caught in the form: the field shows its error, the form stays open and
    // no request leaves. The return is needed because there is no PUT to inspect afterwards.
    if (c.sentStock.is_null()) {
        EXPECT_EQ(field(u"Mevcut Stok"_qs)->errorLabel()->text(),
                  u"Lütfen geçerli bir miktar girin."_qs);
        EXPECT_EQ(controller.pageMode(), PageMode::Update);
        EXPECT_TRUE(server.requestsTo("PUT", "/inventory-item").empty());
        return;
    }
    ASSERT_TRUE(waitForList());
    const Json sent = server.requestsTo("PUT", "/inventory-item").at(0).json();
    EXPECT_EQ(sent["currentQuantity"], c.sentStock);
    // The level is not touched in any case, so it must come through the form unchanged.
    EXPECT_EQ(sent["minStockLevel"], 1);
    if (c.sentSku.is_null()) {
        // The code may be missing or be an explicit null; both mean that the item has none.
        EXPECT_FALSE(sent.contains("sku") && !sent["sku"].is_null()) << sent.dump();
    } else {
        EXPECT_EQ(sent["sku"], c.sentSku);
    }
}

// An emptied stock is sent as 0, not refused. Comma and point both work as the decimal sign and
// outer spaces are ignored, so " 4.25 " gives 4.25. A code made only of spaces counts as no code.
// The code given for NotANumber is never compared, since that case ends at the field error.
INSTANTIATE_TEST_SUITE_P(
    Fields, InventoryItemFormFields,
    ::testing::Values(StockFormCase{"Untouched", {}, {}, 2.5, "UN-1"},
                      StockFormCase{"BlankCode", {}, u"   "_qs, 2.5, nullptr},
                      StockFormCase{"EmptyStock", u""_qs, {}, 0, "UN-1"},
                      StockFormCase{"DecimalComma", u"2,5"_qs, {}, 2.5, "UN-1"},
                      StockFormCase{"Spaces", u" 4.25 "_qs, {}, 4.25, "UN-1"},
                      StockFormCase{"NotANumber", u"abc"_qs, {}, nullptr, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(InventoryItemPageTest, ARefusedDeleteKeepsTheConfirmationWithTheServersMessage) {
    server.seed("/inventory-item", {itemRow("i1", "Un")});
    open();
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 1; }));
    ASSERT_TRUE(openForm(u"Un"_qs, QStringLiteral("inventoryItemDelete"), PageMode::Delete));
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("deleteWarning"))->text(),
              u"\"Un\" stok kalemini silmek istediğinize emin misiniz?"_qs);
    // The delete form leaves out the picture and the unit choice and keeps the web switch only for
    // reading.
    EXPECT_FALSE(hasShown(page, QStringLiteral("inventoryItemPictureBox")));
    EXPECT_FALSE(hasShown(page, QStringLiteral("inventoryUnitChoice")));
    EXPECT_FALSE(find(QStringLiteral("inventoryWebSwitch"))->isEnabled());
    // Scripted after the form is open and before submit, so the refusal meets exactly this delete.
    server.script("DELETE", "/inventory-item/i1",
                  ScriptedResponse::json(409, Json{{"message", "Kalem taleplerde kullanılıyor."}}));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return !bars().isEmpty(); }));
    EXPECT_EQ(bars(), QStringList{u"!Kalem taleplerde kullanılıyor."_qs});
    // The confirmation stays open after the refusal, so the user can read the reason and try again
    // or cancel.
    EXPECT_EQ(controller.pageMode(), PageMode::Delete);
}

TEST_F(InventoryItemPageTest, ARefusedUpdateLeavesTheCardAsItWas) {
    server.seed("/inventory-item",
                {itemRow("i1", "Un", Json{{"currentQuantity", 3}, {"unit", "KG"}})});
    open();
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 1; }));
    ASSERT_TRUE(openForm(u"Un"_qs, QStringLiteral("inventoryItemEdit"), PageMode::Update));
    field(u"Ürün Adı *"_qs)->setText(u"Kepek"_qs);
    field(u"Mevcut Stok"_qs)->setText(u"9"_qs);
    // Name and quantity are both changed before the refusal, so either one leaking into the list
    // would be noticed.
    server.script("PUT", "/inventory-item", ScriptedResponse::json(409, {{"message", "Kod kayıtlı."}}));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return !bars().isEmpty(); }));
    EXPECT_EQ(bars(), QStringList{u"!Kod kayıtlı."_qs});
    EXPECT_EQ(controller.pageMode(), PageMode::Update);
    // Checks the controller's own record first: the typed values must not have been written into
    // it ahead of the server's answer.
    EXPECT_EQ(controller.records.at(0).name, u"Un"_qs);
    EXPECT_EQ(controller.records.at(0).currentQuantity, 3.0);

    // Going back to the list must then show the old name and stock on the card too, not only in
    // the controller.
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 1; }));
    EXPECT_EQ(labelOf(itemCards().at(0), "inventoryItemName"), u"Un"_qs);
    EXPECT_EQ(labelOf(itemCards().at(0), "inventoryItemStock"), u"3 KG"_qs);
}

TEST_F(InventoryItemPageTest, TheMovementsSheetLabelsSignsAndColoursEachRow) {
    server.seed("/inventory-item", {itemRow("i1", "Un", Json{{"unit", "Adet"}})});
    // One movement for each way of writing a row: an incoming one, an outgoing one, a reservation,
    // and a type the sheet has no label for. Only the first has a reason and a time, and the last
    // two have no balance.
    server.script(
        "GET", "/inventory-item/i1/movements",
        ScriptedResponse::json(
            200, Json::array({{{"type", "IN"}, {"quantity", 5}, {"balanceAfter", 5},
                               {"reason", "Alım"}, {"createTime", "2026-03-02T10:15:00"}},
                              {{"type", "ADJUST_OUT"}, {"quantity", 1.5}, {"balanceAfter", 3.5}},
                              {{"type", "RESERVE"}, {"quantity", 3}},
                              {{"type", "SCRAP"}, {"quantity", 1}}})));
    open();
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 1; }));
    press(itemCards().at(0), QStringLiteral("inventoryItemMovements"));
    ASSERT_TRUE(waitUntil([this] { return shown(QStringLiteral("stockMovementRow")).size() == 4; }));
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("stockMovementsTitle"))->text(),
              u"Un - Stok Hareketleri"_qs);
    const QList<QWidget*> rows = shown(QStringLiteral("stockMovementRow"));
    // Incoming amounts get a plus and green, outgoing ones a minus and red. A reservation has no
    // sign and a neutral colour, and so does SCRAP, whose raw type stands in for the label. The
    // quantities follow the card's rule, so 1.5 becomes "1,50".
    const QStringList titles{u"Giriş  +5 Adet"_qs, u"Düzeltme (−)  −1,50 Adet"_qs,
                             u"Rezervasyon  3 Adet"_qs, u"SCRAP  1 Adet"_qs};
    const QList<QColor> colours{QColor::fromRgba(0xFF69FF47), QColor::fromRgba(0xFFFF5370),
                                AppTokens::textSecondary(), AppTokens::textSecondary()};
    // The wait above made sure of four rows, so the index stays within both expected lists.
    for (int i = 0; i < rows.size(); ++i) {
        auto* title = rows[i]->findChild<ElidedLabel*>(QStringLiteral("stockMovementTitle"));
        EXPECT_EQ(title->text(), titles[i]);
        EXPECT_EQ(title->textStyle().currentColor(), colours[i]) << i;
    }
    EXPECT_EQ(labelOf(rows[0], "stockMovementSubtitle"), u"02.03.2026 10:15:00 · Alım"_qs);
    // The balance is written without decimals, so 3.5 is expected as 4, unlike the quantity in the
    // same row.
    EXPECT_EQ(labelOf(rows[1], "stockMovementBalance"), u"Bakiye: 4"_qs);
    // Without a balance in the answer the row has no balance label at all, rather than an empty
    // one.
    EXPECT_EQ(rows[2]->findChild<ElidedLabel*>(QStringLiteral("stockMovementBalance")), nullptr);
    auto* sheet = find<StockMovementsSheet>(QStringLiteral("stockMovementsSheet"));
    EXPECT_DOUBLE_EQ(sheet->heightShare(), 0.70);
    // The sheet opens at 70 percent of the height and a larger request is capped at 95, so asking
    // for 1.0 gives 0.95.
    sheet->setHeightShare(1.0);
    EXPECT_DOUBLE_EQ(sheet->heightShare(), 0.95);
}

TEST_F(InventoryItemPageTest, MovementsThatCannotBeLoadedSayTheUserMayBeOffline) {
    server.seed("/inventory-item", {itemRow("i1", "Un")});
    // The two answers are used in order: the first press gets the 503, the second an empty list.
    // Both end in the same state widget, and only its text tells a failed load from an item
    // without movements.
    server.script("GET", "/inventory-item/i1/movements", ScriptedResponse::json(503, Json::object()));
    server.script("GET", "/inventory-item/i1/movements",
                  ScriptedResponse::json(200, Json::array()));
    open();
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 1; }));
    press(itemCards().at(0), QStringLiteral("inventoryItemMovements"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("stockMovementsState")); }));
    EXPECT_EQ(find<AppEmptyState>(QStringLiteral("stockMovementsState"))->messageLabel()->text(),
              u"Hareketler yüklenemedi (çevrimdışı olabilirsiniz)."_qs);
    // The first sheet has to be gone before the second press, or the wait below would find its old
    // state widget at once and read the wrong text.
    delete find<StockMovementsSheet>(QStringLiteral("stockMovementsSheet"));
    QApplication::processEvents();

    press(itemCards().at(0), QStringLiteral("inventoryItemMovements"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("stockMovementsState")); }));
    EXPECT_EQ(find<AppEmptyState>(QStringLiteral("stockMovementsState"))->messageLabel()->text(),
              u"Henüz hareket yok."_qs);
}

TEST_F(InventoryItemPageTest, APickedPictureIsShrunkUploadedAsJpegAndSavedWithItsItem) {
    server.seed("/inventory-item", {itemRow("i1", "Un")});
    open();
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 1; }));
    ASSERT_TRUE(openForm(u"Un"_qs, QStringLiteral("inventoryItemEdit"), PageMode::Update));
    // Twice as wide as high and larger than the upload allows, so both the limit and the kept
    // proportions show in the result.
    picker.next.append(FakeImagePicker::picture(u"foto.png"_qs, {1200, 600}, Qt::red));
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::json(201, Json{{"id", "m7"}, {"originalName", "foto.jpg"}}));
    // Runs the upload to its end, so the request and the picture box can be checked right away
    // without waiting.
    runCoroutine(itemPage()->pickAndUploadImage());
    EXPECT_FALSE(itemPage()->isUploading());
    const RecordedRequest upload = server.requestsTo("POST", "/media/upload/single").at(0);
    ASSERT_EQ(upload.files.size(), 1u);
    // The picked file was a PNG, so the name has to change its extension along with the format.
    EXPECT_EQ(upload.files[0].fileName, "foto.jpg");
    const QImage shrunk = QImage::fromData(QByteArray::fromStdString(upload.files[0].content));
    // FF D8 are the first two bytes of a JPEG, which proves the conversion from the content and
    // not just from the name.
    EXPECT_EQ(upload.files[0].content.substr(0, 2), std::string("\xFF\xD8"));
    // The longer side is brought down to 512 and the other follows: 600 * 512 / 1200 = 256.
    EXPECT_EQ(shrunk.size(), QSize(512, 256));
    // The form now shows the id from the upload's answer. The item itself gets it only with the
    // submit below, whose PUT must carry the same id.
    EXPECT_EQ(find<MediaImage>(QStringLiteral("inventoryItemPictureBox"))->mediaFileId(),
              u"m7"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(server.requestsTo("PUT", "/inventory-item").at(0).json()["imageMediaFileId"], "m7");
}

TEST_F(InventoryItemPageTest, AnUploadEndingAfterAnotherItemWasOpenedLeavesThatItemAlone) {
    server.seed("/inventory-item", {itemRow("i1", "Un"),
                                    itemRow("i2", "Şeker", Json{{"imageMediaFileId", "m1"}})});
    open();
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 2; }));
    ASSERT_TRUE(openForm(u"Un"_qs, QStringLiteral("inventoryItemEdit"), PageMode::Update));
    picker.next.append(FakeImagePicker::picture(u"foto.png"_qs));
    // The answer is held back until releaseHeld, which lets the test switch items while the upload
    // is still under way.
    server.script("POST", "/media/upload/single", late(ScriptedResponse::json(201, {{"id", "m7"}})));
    // Started without waiting for its end, unlike in the test above, because the answer cannot
    // come yet.
    itemPage()->pickAndUploadImage();
    // Makes sure the upload has reached the server before its form is left; otherwise the late
    // ending would not be tested.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));

    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(waitUntil([this] { return itemCards().size() == 2; }));
    ASSERT_TRUE(openForm(u"Şeker"_qs, QStringLiteral("inventoryItemEdit"), PageMode::Update));
    // The answer for the first item arrives while the second one's form is open, which is the
    // moment when m7 could land in the wrong item.
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([this] { return !itemPage()->isUploading(); }));
    // The second item keeps its own picture m1, and the user is not told about an upload that no
    // longer concerns the open form.
    EXPECT_EQ(itemPage()->pictureId(), u"m1"_qs);
    EXPECT_TRUE(bars().isEmpty());
    // Saving shows that the late id is not hidden somewhere in the form either: the PUT must still
    // carry m1.
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(server.requestsTo("PUT", "/inventory-item").at(0).json()["imageMediaFileId"], "m1");
}

TEST_F(InventoryItemPageTest, AJournaledCreateIsPendingUntilTheJournalLetsItGo) {
    // Shortens the write deadline until the end of the test, so the create that cannot reach the
    // server gives up quickly.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Create; }));
    // A new item starts with a stock of 0 and the unit "Adet", so the name is the only field the
    // test has to fill.
    EXPECT_EQ(field(u"Mevcut Stok"_qs)->text(), u"0"_qs);
    EXPECT_EQ(find<AppDropdownField>(QStringLiteral("inventoryUnitChoice"))->comboBox()->currentText(),
              u"Adet"_qs);
    field(u"Ürün Adı *"_qs)->setText(u"Un"_qs);
    // Both the create and the reload of the list lose their connection. The item can therefore
    // appear only from what is kept on the device, not from the server.
    server.script("POST", "/inventory-item", ScriptedResponse::closeConnection(), -1);
    server.script("POST", "/inventory-item/grid", ScriptedResponse::closeConnection(), -1);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    // To the user a journaled create is a success, although the server has not accepted it.
    EXPECT_TRUE(bars().contains(u"İşlem başarılı."_qs));
    const QString journal = businessBox("sync_journal");
    // Exactly one command must wait in the business's journal, so the create was stored and not
    // stored twice.
    ASSERT_EQ(commands(journal).size(), 1u);
    // The card has its tag at all times and only shows or hides it, so the test asks isHidden and
    // not whether the tag exists.
    ASSERT_TRUE(waitUntil([this] {
        return itemCards().size() == 1 && !itemCards().at(0)->pendingTag()->isHidden();
    }));
    EXPECT_EQ(itemCards().at(0)->pendingTag()->text(), u"Beklemede"_qs);
    // Empties the journal directly, in place of a sync that gets through. The page must notice the
    // change by itself, since nothing is pressed or reopened.
    boxes->store().box<LocalCommand>(journal.toStdString()).clear();
    EXPECT_TRUE(waitUntil([this] {
        // The list may be empty for a moment while it is rebuilt, so the first card is read only
        // once there is one.
        return !itemCards().isEmpty() && itemCards().at(0)->pendingTag()->isHidden();
    }));
}

}  // namespace

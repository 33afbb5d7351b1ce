// The stock-item picker: the search keeps active items whose name, SKU or
// barcode holds the text, rows show their caption and a whole quantity, the
// list loads once, and only a tapped row comes back.

#include "screens/sales/inventory_item_picker.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "controllers/inventory/inventory_item_controller.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_form_field.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"

namespace {

// Runs the picker as a coroutine over a test window, types, clicks or presses keys in the sheet,
// then reads its labels and its answer. The picker is given just the window, so it reaches the
// fixture's controller through the registry override. shelve() fills that controller beforehand;
// tests that skip it make the opening do the load. Each open() forgets the previous answer, and
// answered() waits for the next one.
const std::string kItemGrid = "/inventory-item/grid";

// SKU and barcode can be absent (nullopt) or present but empty (QString()). The shelf uses both
// forms, as the caption must treat them alike.
InventoryItem stockItem(const char* id, const char* name, std::optional<QString> sku,
                        std::optional<QString> barcode, std::optional<double> quantity,
                        bool passive = false) {
    InventoryItem item;
    item.id = QString::fromUtf8(id);
    item.name = QString::fromUtf8(name);
    item.sku = std::move(sku);
    item.barcode = std::move(barcode);
    item.currentQuantity = quantity;
    item.passive = passive;
    return item;
}

// The caption prefers the SKU, then the barcode, then "Barkodsuz": item 1 has an empty SKU and
// shows its barcode, item 5 has neither. Quantities round to whole numbers, 12.6 to 13 and 2.5 to
// 3, and a missing one shows 0. Item 3 is passive, so it must stay out even where its name or
// barcode matches.
std::vector<InventoryItem> shelf() {
    return {stockItem("1", "kalem", QString(), u"8690001"_qs, 12.6),
            stockItem("2", "Defter", u"KAL-2"_qs, std::nullopt, 3),
            stockItem("3", "Kalemlik", u"K-9"_qs, u"8690003"_qs, 5, true),
            stockItem("4", "ink pad", u"A-1"_qs, QString(), 2.5),
            stockItem("5", "Silgi", std::nullopt, std::nullopt, std::nullopt)};
}

class PickerTest : public OfflineFixture, public ScreenTestWindow {
protected:
    PickerTest() : ScreenTestWindow(800, 600) { signIn(); }

    // Opens the picker over the window; the task's answer lands in `picked`.
    InventoryItemPickerSheet* open() {
        // Without this, answered() would see the previous round's answer and return at once.
        picked.reset();
        // The task is kept in a member because it stays suspended until the sheet closes; emplace
        // drops the finished task of an earlier opening.
        opening.emplace(pick(window, picked));
        return waitForDialogOn<InventoryItemPickerSheet>(window);
    }
    // The controller's list holds the shelf, loaded as a page would load it.
    void shelve() {
        Json answer = Json::array();
        for (const InventoryItem& item : shelf()) {
            answer.push_back(item.toJson());
        }
        server.script("POST", kItemGrid, ScriptedResponse::json(200, answer));
        runCoroutine(controller.grid(&window));
        // Forgets the load made here, so request counts in the tests cover the picker alone.
        server.clearLog();
    }
    // The coroutine keeps references, not copies, so the window and the target must outlive it;
    // both belong to the fixture.
    static QCoro::Task<> pick(QWidget& over, std::optional<std::optional<InventoryItem>>& into) {
        into = co_await showInventoryItemPicker(&over);
    }
    bool answered() {
        return waitUntil([this] { return picked.has_value(); });
    }
    // A sheet still open at the end closes while its task lives, so the task
    // never resumes into a finished test.
    void TearDown() override {
        // Nothing was opened, so there is no task to finish.
        if (!opening) {
            return;
        }
        if (auto* sheet = window.findChild<InventoryItemPickerSheet*>()) {
            sheet->dismiss();
        }
        EXPECT_TRUE(answered());
    }

    // Texts come in the order the labels are found, without hidden ones, so entry n of the names,
    // captions and quantities belongs to the same row.
    static QStringList texts(InventoryItemPickerSheet* sheet, const char* name) {
        QStringList found;
        for (auto* label : sheet->findChildren<ElidedLabel*>(QString::fromUtf8(name))) {
            if (label->isVisibleTo(sheet)) {
                found.append(label->text());
            }
        }
        return found;
    }
    static QList<QWidget*> rows(InventoryItemPickerSheet* sheet) {
        QList<QWidget*> shown;
        for (auto* row : sheet->findChildren<QWidget*>(u"inventoryPickerRow"_qs)) {
            if (row->isVisibleTo(sheet)) {
                shown.append(row);
            }
        }
        return shown;
    }

    InventoryItemService service;
    InventoryItemController controller{service};
    // Declared after the controller, so the registration is undone before the controller is
    // destroyed.
    Registry::ScopedOverride<InventoryItemController> registered{controller};
    // The outer optional tells whether the picker has answered, the inner one whether an item was
    // chosen: closing the sheet gives a set outer value with an empty inner one.
    std::optional<std::optional<InventoryItem>> picked;
    // Declared last and so destroyed first, before the answer it writes to and the controller.
    std::optional<QCoro::Task<>> opening;
};

// The three lists run in parallel with one entry for each row expected, and all are empty when
// nothing matches.
struct SearchCase {
    const char* name;
    QString search;
    QStringList names;
    QStringList captions;
    QStringList quantities;
};

class PickerSearch : public PickerTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(PickerSearch, ShowsTheActiveItemsHoldingTheText) {
    shelve();
    InventoryItemPickerSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    // Keys arrive one by one, so the filter also passes through each partial text before the final
    // one is checked.
    QTest::keyClicks(sheet->searchField()->lineEdit(), GetParam().search);
    QCoreApplication::processEvents();

    EXPECT_EQ(texts(sheet, "inventoryPickerName"), GetParam().names);
    EXPECT_EQ(texts(sheet, "inventoryPickerCaption"), GetParam().captions);
    EXPECT_EQ(texts(sheet, "inventoryPickerQuantity"), GetParam().quantities);
    auto* empty = sheet->findChild<AppEmptyState*>(u"inventoryPickerEmpty"_qs);
    // The empty state may be missing altogether while rows are shown, so a null pointer counts as
    // not visible.
    EXPECT_EQ(empty && empty->isVisibleTo(sheet), GetParam().names.isEmpty());
    if (empty) {
        EXPECT_EQ(empty->messageLabel()->text(), u"Ürün bulunamadı."_qs);
    }
}

// "  KAL " becomes "kal", which "kalem" holds in its name and "Defter" in its SKU KAL-2;
// "Kalemlik" holds it too but is passive. "8690" is in the barcodes of items 1 and 3, of which
// only the first is active.
INSTANTIATE_TEST_SUITE_P(
    Searches, PickerSearch,
    ::testing::Values(
        SearchCase{"Nothing",
                   {},
                   {u"kalem"_qs, u"Defter"_qs, u"ink pad"_qs, u"Silgi"_qs},
                   {u"Barkod: 8690001"_qs, u"SKU: KAL-2"_qs, u"SKU: A-1"_qs, u"Barkodsuz"_qs},
                   {u"13"_qs, u"3"_qs, u"3"_qs, u"0"_qs}},
        SearchCase{"NameOrSkuTrimmedAndLowered",
                   u"  KAL "_qs,
                   {u"kalem"_qs, u"Defter"_qs},
                   {u"Barkod: 8690001"_qs, u"SKU: KAL-2"_qs},
                   {u"13"_qs, u"3"_qs}},
        SearchCase{"Barcode", u"8690"_qs, {u"kalem"_qs}, {u"Barkod: 8690001"_qs}, {u"13"_qs}},
        // Turkish rules would lower the capital I to a dotless i.
        SearchCase{"CapitalIIsDottedI", u"INK"_qs, {u"ink pad"_qs}, {u"SKU: A-1"_qs}, {u"3"_qs}},
        SearchCase{"OnlyAPassiveItemHolds", u"kalemlik"_qs, {}, {}, {}},
        SearchCase{"PassiveBarcode", u"8690003"_qs, {}, {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PickerTest, LoadsAnEmptyListOnceAndGivesTheTappedItem) {
    server.seed("/inventory-item", {{{"id", "i1"}, {"name", "Un"}, {"passive", false},
                                     {"businessId", "b1"}, {"currentQuantity", 4.0}},
                                    {{"id", "i2"}, {"name", "Tuz"}, {"passive", false},
                                     {"businessId", "b1"}, {"barcode", "869"}}});
    InventoryItemPickerSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(server.requestsTo("POST", kItemGrid).size(), 1u);
    EXPECT_EQ(texts(sheet, "inventoryPickerName"), (QStringList{u"Tuz"_qs, u"Un"_qs}));
    // The keyboard goes to the search, not to the sheet the host focuses.
    QLineEdit* search = sheet->searchField()->lineEdit();
    // The window's own focus widget is asked, which works even when the window is not the active
    // one on the desktop.
    EXPECT_TRUE(waitUntil([&] { return window.focusWidget() == search; }));

    // The list shows Tuz before Un although Un was seeded first, so row 1 is i1.
    QTest::mouseClick(rows(sheet).at(1), Qt::LeftButton);
    ASSERT_TRUE(answered());
    ASSERT_TRUE(picked->has_value());
    EXPECT_EQ((*picked)->id, u"i1"_qs);
    EXPECT_EQ((*picked)->currentQuantity, 4.0);

    // The list is kept: a second opening asks the server for nothing.
    sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(server.requestsTo("POST", kItemGrid).size(), 1u);
    EXPECT_EQ(texts(sheet, "inventoryPickerName"), (QStringList{u"Tuz"_qs, u"Un"_qs}));
    // The search starts empty again, as a new opening keeps no earlier text.
    EXPECT_TRUE(sheet->searchField()->text().isEmpty());
}

TEST_F(PickerTest, ClosingOrDismissingGivesNone) {
    shelve();
    // One fixture serves all three rounds, so each must leave the window ready for another
    // opening; the trace names the round that failed.
    for (const char* way : {"close", "escape", "barrier"}) {
        SCOPED_TRACE(way);
        InventoryItemPickerSheet* sheet = open();
        ASSERT_NE(sheet, nullptr);
        const QRect panel = sheet->panel()->geometry();
        EXPECT_EQ(panel.bottom(), sheet->rect().bottom());
        // The panel covers the lower three quarters: a sheet 600 high has a panel of 450 and
        // leaves the top 150 as barrier.
        EXPECT_EQ(panel.height(), qRound(sheet->height() * 0.75));
        if (std::string_view(way) == "close") {
            sheet->findChild<GlyphButton*>(u"inventoryPickerClose"_qs)->click();
        } else if (std::string_view(way) == "escape") {
            // Escape goes to the search field, which has the keyboard, so it must close the sheet
            // from there too.
            QTest::keyClick(sheet->searchField()->lineEdit(), Qt::Key_Escape);
        } else {
            // Ten pixels from the top is above the panel, so the click lands on the barrier.
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 10));
        }
        ASSERT_TRUE(answered());
        EXPECT_FALSE(picked->has_value());
    }
    // shelve() cleared the log, so this shows that none of the three openings loaded the filled
    // list again.
    EXPECT_TRUE(server.requestsTo("POST", kItemGrid).empty());
}

TEST_F(PickerTest, AFailedLoadStillOpensTheSheetOnWhatTheListHolds) {
    // The load fails with nothing in the list, so the sheet must open on its empty state instead
    // of not opening.
    server.script("POST", kItemGrid, ScriptedResponse::json(500, {}));
    InventoryItemPickerSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    auto* empty = sheet->findChild<AppEmptyState*>(u"inventoryPickerEmpty"_qs);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisibleTo(sheet));

    // The sheet follows the controller's list while it is open.
    controller.records.replaceAll(shelf());
    QCoreApplication::processEvents();
    // Five items are on the shelf and the passive one stays hidden.
    EXPECT_EQ(rows(sheet).size(), 4);
}

}  // namespace

// The ledger page against the test application server with real boxes: the
// opening loads, the filters, the gates by role and day, the duplicate check,
// the export, and the form with its amount rule, its dates, the receipt scan
// (a scripted picture and recognizer) and the invoice-file import.

#include "screens/finance/business_revenue_tracking_crud_page.h"

#include <QComboBox>
#include <QFile>

#include <sys/stat.h>

#include <future>
#include <thread>

#include "../record_page_fixture.h"
#include "support/fake_image_picker.h"
#include "support/fake_text_recognizer.h"
#include "support/gtest_printers.h"
#include "support/recording_file_dialogs.h"
#include "support/snack_bar_log.h"
#include "util/clock.h"
#include "widgets/app_button.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/date_field.h"
#include "widgets/finance/duplicate_warnings_card.h"

namespace {

// Path of the collection. Saves go to it directly; the grid, the export, the other calls and an
// entry's own path hang below it.
const std::string kLedger = "/business-revenue-tracking";

// An XML declaration must be the very first characters of the document, so the text starts right
// after the raw string's opening bracket. A successful import turns the payable amount 236.4 into
// "236,40" in the form and takes the vendor from the supplier's party name.
const QByteArray kLedgerInvoiceXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns="urn:fatura:belge" xmlns:cac="urn:fatura:toplu" xmlns:cbc="urn:fatura:temel">
  <cac:AccountingSupplierParty><cac:Party>
    <cac:PartyName><cbc:Name>ABC Ltd</cbc:Name></cac:PartyName>
  </cac:Party></cac:AccountingSupplierParty>
  <cac:LegalMonetaryTotal><cbc:PayableAmount currencyID="TRY">236.4</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
</Invoice>)";

const QString kLedgerPastDayRefused =
    u"Geçmiş tarihli kayıt girme yetkiniz yok; bugün veya sonraki bir gün seçin."_qs;

// Without a date the key is left out, not set to null. The extra object is merged in last, so its
// keys win: an amount of 118 there replaces the default 10.0. The ids b1 and c1 are the ones the
// page is expected to filter by.
Json ledgerEntry(const char* id, const char* type, std::optional<const char*> date,
                 Json extra = Json::object()) {
    Json row{{"id", id}, {"passive", false}, {"businessId", "b1"}, {"corporationId", "c1"},
             {"type", type}, {"amount", 10.0}};
    if (date) {
        row["date"] = *date;
    }
    row.update(extra);
    return row;
}

// The group path carries the business id b1, the business that the seeded entries and revenue
// hours belong to.
QString ledgerFinanceGroup(const char* role) {
    return u"/BUSINESS_b1/FinanceManager/%1"_qs.arg(QString::fromUtf8(role));
}

// Puts the page on a fixed clock and swaps the file dialogs, the image picker and the text
// recognizer for fakes through the registry; requests still go through the services to the test
// server. A test sets what the fakes answer next, presses a button and waits for a field, a bar or
// a request.
class LedgerPageTest : public RecordPageTest {
protected:
    // The base setup comes first, since the lines after it work on its session and server. Tests
    // start as Admin with one category, "Kira" under k1, and one revenue hour, 18:30 under h1;
    // tests on other roles call grant() again before opening the page.
    void SetUp() override {
        RecordPageTest::SetUp();
        grant(ledgerFinanceGroup("Admin"));
        server.seed("/expense-category",
                    {Json{{"id", "k1"}, {"name", "Kira"}, {"corporationId", "c1"},
                          {"passive", false}}});
        server.seed("/business-revenue-hour",
                    {Json{{"id", "h1"}, {"hour", 18}, {"minute", 30}, {"businessId", "b1"},
                          {"corporationId", "c1"}, {"passive", false}}});
    }

    // Replaces the permissions as a whole, so a second call does not add its role to the first.
    void grant(const QString& group) {
        session.currentPermissions = UserPermissions::fromClaims({group}, {});
    }
    // Waits until the list shows, so it suits a page that opens in list mode. A page that comes up
    // on its form is opened through show() directly.
    BusinessRevenueTrackingCrudPage* open() {
        auto* shown = show(new BusinessRevenueTrackingCrudPage(controller, categories, hours));
        EXPECT_TRUE(waitForList());
        return shown;
    }
    // The cast is unchecked; it holds because the tests of this fixture put no other kind of page
    // into the pointer.
    BusinessRevenueTrackingCrudPage* ledgerPage() const {
        return static_cast<BusinessRevenueTrackingCrudPage*>(page);
    }
    // Null when the field is not on the page, which lets a test check whether a part of the form
    // is there.
    QComboBox* combo(const QString& name) const {
        auto* field = find<AppDropdownField>(name);
        return field ? field->comboBox() : nullptr;
    }
    void choose(const QString& name, int index) {
        QComboBox* box = combo(name);
        ASSERT_NE(box, nullptr) << name.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so it is emitted by hand. This also makes picking the index that is already set
        // count as a choice.
        Q_EMIT box->activated(index);
        QApplication::processEvents();
        // One load at a time, so the last request recorded is the last one sent.
        EXPECT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
    }
    void showDetails() { press(QStringLiteral("ledgerShowFilters")); }
    // The log helper takes a non-const widget, hence the cast. In the texts expected below,
    // failures start with an exclamation mark and plain messages do not.
    QStringList bars() const { return snackBarLog(const_cast<QWidget*>(&window)); }
    // Looks for the exact text anywhere in the log, so a bar shown earlier with the same text
    // satisfies the wait at once.
    bool waitForBar(const QString& text) {
        return waitUntil([this, text] { return bars().contains(text); });
    }
    // The paths of the grid requests, in the order they were sent.
    std::vector<std::string> gridPaths() const {
        std::vector<std::string> grids;
        for (const RecordedRequest& request : server.requests()) {
            // Saves, exports and uploads go to paths with other endings, so what remains are the
            // list loads.
            if (request.path.ends_with("/grid")) {
                grids.push_back(request.path);
            }
        }
        return grids;
    }
    std::vector<RecordedRequest> posts(const std::string& path) const {
        return server.requestsTo("POST", path);
    }
    // Opens the create form with the amount typed.
    void startCreate(const QString& amount = u"10"_qs) {
        press(QStringLiteral("newRecordButton"));
        ASSERT_EQ(controller.pageMode(), PageMode::Create);
        // The default amount of 10 passes the amount rule, so a test about another field is not
        // stopped by this one.
        field(u"Tutar"_qs)->setText(amount);
    }
    // Returns the body of the latest save, or null when none was sent. It waits for the list, so
    // it fits saves that go through; a test of a refused save presses the button itself.
    Json submitted() {
        press(QStringLiteral("submitButton"));
        EXPECT_TRUE(waitForList());
        const auto sent = posts(kLedger);
        return sent.empty() ? Json() : sent.back().json();
    }
    // The file object closes at the end of the function, which writes out the buffered bytes
    // before the page is given the path.
    QString writtenFile(const QString& name, const QByteArray& content) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // For the page it is 10:15 on 7 March 2024, local time. The expected days follow from that: an
    // entry of the 6th lies in the past, and a new entry is dated 2024-03-07.
    ManualClock clock{DateTime::local(2024, 3, 7, 10, 15).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    RecordingFileDialogs fileDialogs;
    // Each fake stands above the override that refers to it. Members are destroyed in reverse
    // order, so an override is lifted before its fake goes away.
    Registry::ScopedOverride<FileDialogs> dialogsOverride{fileDialogs};
    FakeImagePicker picker;
    Registry::ScopedOverride<ImagePicker> pickerOverride{picker};
    FakeTextRecognizer recognizer;
    Registry::ScopedOverride<TextRecognizer> recognizerOverride{recognizer};
    BusinessRevenueTrackingService service;
    ExpenseCategoryService categories;
    BusinessRevenueHourService hours;
    // The controller gets the ledger service alone; the services for categories and revenue hours
    // are handed to the page.
    BusinessRevenueTrackingController controller{service};
};

// The three loads must go out in this order. The categories are narrowed to the corporation c1 by
// their second filter, the hours to the business b1 by their third.
TEST_F(LedgerPageTest, OpensWithTheLedgerThenTheCategoriesThenTheHours) {
    open();
    ASSERT_EQ(gridPaths(),
              (std::vector<std::string>{"/business-revenue-tracking/grid", "/expense-category/grid",
                                        "/business-revenue-hour/grid"}));
    const Json categoryQuery = posts("/expense-category/grid").at(0).json();
    EXPECT_EQ(categoryQuery["pageSize"], 1000);
    EXPECT_EQ(categoryQuery["sortField"], "name");
    EXPECT_EQ(categoryQuery["filters"][1],
              Json::parse(R"({"propertyName":"corporationId","filterType":"equal","filterValue":["c1"]})"));
    const Json hourQuery = posts("/business-revenue-hour/grid").at(0).json();
    EXPECT_EQ(hourQuery["sortField"], "hour");
    EXPECT_EQ(hourQuery["filters"].size(), 3u);
    EXPECT_EQ(hourQuery["filters"][2]["filterValue"], Json::array({"b1"}));
    EXPECT_EQ(ledgerPage()->categories().size(), 1u);
    EXPECT_EQ(ledgerPage()->revenueHours().size(), 1u);
}

// Revenue hours belong to a business, so without one there is nothing to ask for: the request is
// left out and the list still opens.
TEST_F(LedgerPageTest, WithoutABusinessTheListShowsWithoutRevenueHours) {
    session.businessId.reset();
    open();
    EXPECT_TRUE(ledgerPage()->revenueHours().empty());
    EXPECT_TRUE(posts("/business-revenue-hour/grid").empty());
}

// What a switch of the type filter leaves of a category chosen earlier: whether its value stays,
// and whether its field can still be used.
struct TypeFilterCase {
    const char* name;
    int index;  // Tümü, Gelir, Gider
    std::optional<QString> type;
    bool keepsCategory;
    bool categoryEnabled;
};

class LedgerTypeFilters : public LedgerPageTest,
                          public ::testing::WithParamInterface<TypeFilterCase> {};

// Starts from expense with category k1, then switches to the row's type. For income the category
// goes and its field is disabled; for all types it goes but the field stays usable; picking
// expense again leaves it set.
TEST_P(LedgerTypeFilters, ClearTheCategoryUnlessExpenses) {
    open();
    showDetails();
    choose(u"ledgerTypeFilter"_qs, 2);
    choose(u"ledgerCategoryFilter"_qs, 1);
    ASSERT_EQ(controller.categoryFilter.get(), u"k1"_qs);
    choose(u"ledgerTypeFilter"_qs, GetParam().index);
    EXPECT_EQ(controller.typeFilter.get(), GetParam().type);
    EXPECT_EQ(controller.categoryFilter.get().has_value(), GetParam().keepsCategory);
    EXPECT_EQ(find<AppDropdownField>(u"ledgerCategoryFilter"_qs)->isEnabled(),
              GetParam().categoryEnabled);
    EXPECT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
    const Json filters = posts(kLedger + "/grid").back().json()["filters"];
    // A text search is enough, since the question is whether the property occurs in the filters at
    // all. The last grid request belongs to the final choice, because choose() waits for each load
    // to end.
    EXPECT_EQ(filters.dump().find("expenseCategoryId") != std::string::npos,
              GetParam().keepsCategory)
        << filters.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Filters, LedgerTypeFilters,
    ::testing::Values(TypeFilterCase{"Income", 1, u"Gelir"_qs, false, false},
                      TypeFilterCase{"All", 0, std::nullopt, false, true},
                      TypeFilterCase{"Expense", 2, u"Gider"_qs, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

struct LedgerRoleCase {
    const char* name;
    const char* role;
    QStringList editable;  // ids whose card offers "Güncelle"
    bool deletes;
};

class LedgerRoles : public LedgerPageTest, public ::testing::WithParamInterface<LedgerRoleCase> {};

// The entries sit on both sides of the limit: 23:00 on the 6th is yesterday although it is less
// than twelve hours before the clock's 10:15, and midnight on the 7th is already today. So the
// calendar day decides and not the hours passed. An entry without a date counts as editable for an
// editor.
TEST_P(LedgerRoles, GateEditingByTheEntrysDayAndDeletingByRole) {
    grant(ledgerFinanceGroup(GetParam().role));
    server.seed(kLedger, {ledgerEntry("yesterday", "Gider", "2024-03-06T23:00:00.000",
                                      {{"description", "x"}}),
                          ledgerEntry("today", "Gider", "2024-03-07T00:00:00.000",
                                      {{"description", "x"}}),
                          ledgerEntry("undated", "Gelir", std::nullopt, {{"description", "x"}})});
    open();
    ASSERT_EQ(cards().size(), 3);
    QStringList editable;
    bool deletes = false;
    for (RecordCard* card : cards()) {
        // The first info row of a card holds the id, which is how a card is matched to its seeded
        // entry.
        const QString id = card->findChildren<AppInfoRow*>().first()->shownValue();
        if (card->findChild<QWidget*>(u"editButton"_qs)) {
            editable.append(id);
            // Re-queue goes with editing.
            EXPECT_NE(card->findChild<QWidget*>(u"aiRequeue"_qs), nullptr) << id.toStdString();
        }
        // Collected over all cards, so false at the end means that no card offers a delete.
        deletes = deletes || card->findChild<QWidget*>(u"deleteButton"_qs) != nullptr;
    }
    EXPECT_EQ(editable, GetParam().editable);
    EXPECT_EQ(deletes, GetParam().deletes);
    // The button for a new entry is expected for exactly those roles that can edit some card here.
    EXPECT_EQ(find(u"newRecordButton"_qs) != nullptr, !GetParam().editable.isEmpty());
}

// The expected ids stand in the order of the cards, newest day first and the undated entry last,
// which differs from the order of seeding. An editor loses yesterday's entry, an admin has all
// three and the deletes, a viewer has neither.
INSTANTIATE_TEST_SUITE_P(
    Roles, LedgerRoles,
    ::testing::Values(
        LedgerRoleCase{"Editor", "Editor", {u"today"_qs, u"undated"_qs}, false},
        LedgerRoleCase{"Admin", "Admin", {u"today"_qs, u"yesterday"_qs, u"undated"_qs}, true},
        LedgerRoleCase{"Viewer", "Viewer", {}, false}),
    [](const auto& row) { return std::string(row.param.name); });

// "gone" is no known category, so e1 shows "Diğer". The amounts differ in type as well: the number
// 118 becomes "118,00 ₺", and the text "12.5" is read as a number and becomes "12,50 ₺".
TEST_F(LedgerPageTest, CardsNameAnUnknownCategoryOtherAndWriteAmountsWithTwoDecimals) {
    server.seed(kLedger, {ledgerEntry("e1", "Gider", "2024-03-07T09:00:00.000",
                                      {{"expenseCategoryId", "gone"}, {"amount", 118}}),
                          ledgerEntry("e2", "Gider", "2024-03-06T09:00:00.000",
                                      {{"expenseCategoryId", "k1"}, {"amount", "12.5"}})});
    open();
    ASSERT_EQ(cards().size(), 2);
    QStringList shown;
    for (RecordCard* card : cards()) {
        for (AppInfoRow* row : card->findChildren<AppInfoRow*>()) {
            if (row->label() == "Kategori" || row->label() == "Tutar") {
                shown.append(row->label() + ": " + row->shownValue());
            }
        }
    }
    // The order is checked too: e1 is a day newer than e2, and within a card the amount stands
    // before the category.
    EXPECT_EQ(shown, (QStringList{u"Tutar: 118,00 ₺"_qs, u"Kategori: Diğer"_qs,
                                  u"Tutar: 12,50 ₺"_qs, u"Kategori: Kira"_qs}));
}

TEST_F(LedgerPageTest, TheDuplicateCardListsEachGroupAndAFailedCheckIsNotNoDuplicates) {
    open();
    server.script("GET", kLedger + "/potential-duplicates",
                  ScriptedResponse::json(200, Json::parse(R"([
                      {"vendorName":"ABC","amount":12.5,"entries":[{"id":"a"},{"id":"b"}]},
                      {"vendorName":null,"entries":[{"id":"c"}]}])")));
    press(u"ledgerDuplicateCheck"_qs);
    auto* card = window.findChild<DuplicateWarningsCard*>(u"duplicateWarnings"_qs);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitUntil([card] { return !card->lines().isEmpty(); }));
    // The second group has a null vendor, shown as a dash, and no amount key, shown as 0,00. The
    // count at the end of a line is the number of its entries, 2 and 1.
    EXPECT_EQ(card->lines(),
              (QStringList{u"ABC · 12,50 ₺ · 2 kayıt"_qs, u"— · 0,00 ₺ · 1 kayıt"_qs}));

    server.script("GET", kLedger + "/potential-duplicates", ScriptedResponse::json(500, {}));
    // A press on a disabled button would do nothing and leave the script unused, so the test waits
    // until the check before it has freed the button.
    ASSERT_TRUE(waitUntil([this] { return find(u"ledgerDuplicateCheck"_qs)->isEnabled(); }));
    press(u"ledgerDuplicateCheck"_qs);
    ASSERT_TRUE(waitForBar(u"!Mükerrer kontrolü yapılamadı."_qs));
    // After a failed check the page does not know whether there are duplicates, so it must not say
    // that none were found.
    EXPECT_FALSE(bars().contains(u"Seçili aralıkta potansiyel mükerrer kayıt bulunamadı."_qs));

    server.script("GET", kLedger + "/potential-duplicates",
                  ScriptedResponse::json(200, Json::array()));
    ASSERT_TRUE(waitUntil([this] { return find(u"ledgerDuplicateCheck"_qs)->isEnabled(); }));
    press(u"ledgerDuplicateCheck"_qs);
    ASSERT_TRUE(waitForBar(u"Seçili aralıkta potansiyel mükerrer kayıt bulunamadı."_qs));
    // The groups of the first check must not stay on show once a later check has found none.
    EXPECT_TRUE(card->isHidden());
}

// With no range set, the export covers the 30 days up to today. Seven days back from 7 March 2024
// is 29 February, as 2024 is a leap year, and 23 more give 6 February.
TEST_F(LedgerPageTest, ExportWithoutARangeAsksForTheLast30DaysAndSavesTheBytes) {
    open();
    const std::string workbook("PK\x03\x04xlsx", 8);
    server.script("GET", kLedger + "/export-excel",
                  ScriptedResponse::text(200, workbook, "application/octet-stream"));
    const QString target = folder.filePath(u"rapor.xlsx"_qs);
    fileDialogs.saveChoices = {target};
    press(u"ledgerExport"_qs);
    ASSERT_TRUE(waitForBar(u"Excel dosyası kaydedildi: "_qs + target));
    const auto asked = server.requestsTo("GET", kLedger + "/export-excel");
    ASSERT_EQ(asked.size(), 1u);
    // The request is looked up by its path, without the query; the dates are in the full target,
    // so that is what is compared.
    EXPECT_EQ(asked[0].target, kLedger + "/export-excel?startDate=2024-02-06&endDate=2024-03-07");
    ASSERT_EQ(fileDialogs.saved.size(), 1);
    EXPECT_EQ(fileDialogs.saved[0].suggestedName, "gider-raporu.xlsx");
    EXPECT_EQ(fileDialogs.saved[0].title, "Gelir-Gider Excel");
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), workbook);
}

// Three exports: a refused one, one answered with a web page, and one whose save dialog is
// cancelled. The first two must not even ask for a file name; the third must ask and then stay
// silent.
TEST_F(LedgerPageTest, ExportWithoutBytesSaysSoAndACancelledSaveSaysNothing) {
    open();
    server.script("GET", kLedger + "/export-excel", ScriptedResponse::json(500, {}));
    press(u"ledgerExport"_qs);
    ASSERT_TRUE(waitForBar(u"!Excel dosyası oluşturulamadı."_qs));
    EXPECT_TRUE(fileDialogs.saved.isEmpty());

    // A page in place of the workbook is told as what it is, and not saved.
    server.script("GET", kLedger + "/export-excel",
                  ScriptedResponse::text(200, "<html>Giriş yapın</html>", "text/html"));
    ASSERT_TRUE(waitUntil([this] { return find(u"ledgerExport"_qs)->isEnabled(); }));
    press(u"ledgerExport"_qs);
    ASSERT_TRUE(waitForBar(u"!Sunucudan beklenmeyen bir yanıt alındı."_qs));
    EXPECT_TRUE(fileDialogs.saved.isEmpty());

    server.script("GET", kLedger + "/export-excel",
                  ScriptedResponse::text(200, "PK\x03\x04", "application/octet-stream"));
    ASSERT_TRUE(waitUntil([this] { return find(u"ledgerExport"_qs)->isEnabled(); }));
    // Removes the two failure messages from above, so the empty log at the end speaks for the
    // cancelled save alone.
    clearSnackBars(&window);
    press(u"ledgerExport"_qs);
    // The dialog is recorded although it ends without a file, no save choice having been prepared
    // for it. Waiting for the button as well lets the export end before the bars are checked.
    ASSERT_TRUE(waitUntil([this] { return fileDialogs.saved.size() == 1; }));
    ASSERT_TRUE(waitUntil([this] { return find(u"ledgerExport"_qs)->isEnabled(); }));
    EXPECT_TRUE(bars().isEmpty()) << bars().join(u'|').toStdString();
}

TEST_F(LedgerPageTest, AReopenedPageShowsTheFiltersThatStillApply) {
    // The filters are kept in the controller and outlive a page. Set before opening, they must
    // show in the fields, or the list would be narrowed without the user seeing why.
    controller.descriptionFilter.set(u"kira"_qs);
    controller.typeFilter.set(u"Gider"_qs);
    controller.dateRange.set(
        LedgerDateRange{DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 5)});
    open();
    showDetails();
    EXPECT_EQ(find<AppFormField>(u"ledgerSearch"_qs)->text(), "kira");
    EXPECT_EQ(field(u"Tarih Aralığı"_qs)->text(), "01.03.2024 - 05.03.2024");
    EXPECT_EQ(combo(u"ledgerTypeFilter"_qs)->currentText(), "Gider");

    // Clearing has to empty both sides, the fields and the controller's values, or the next load
    // would still use a filter that is no longer visible.
    press(u"ledgerClearFilters"_qs);
    EXPECT_EQ(find<AppFormField>(u"ledgerSearch"_qs)->text(), "");
    EXPECT_EQ(field(u"Tarih Aralığı"_qs)->text(), "");
    EXPECT_FALSE(controller.dateRange.get());
    EXPECT_TRUE(controller.descriptionFilter.get().isEmpty());
}

TEST_F(LedgerPageTest, TheNewEntryButtonComesLastInTheHeader) {
    open();
    // Positions are known after the layout has run, so it is made to run before they are read.
    window.layout()->activate();
    QApplication::processEvents();
    // Measures from the top of the window, because widgets with different parents cannot be
    // compared by their own y values.
    const auto top = [this](const char* name) {
        QWidget* widget = find(QString::fromUtf8(name));
        return widget ? widget->mapTo(&window, QPoint()).y() : -1;
    };
    EXPECT_LT(top("ledgerSearch"), top("ledgerDuplicateCheck"));
    EXPECT_LT(top("ledgerDuplicateCheck"), top("newRecordButton"));
}

// ---- form ------------------------------------------------------------------

struct AmountCase {
    const char* name;
    QString typed;
    std::optional<QString> error;
    std::optional<double> value;
};

// Tests static functions of the page, so it needs neither the ledger fixture nor a window or a
// server.
class LedgerAmounts : public ::testing::TestWithParam<AmountCase> {};

// The same text goes through both functions; in these rows there is a value exactly when there is
// no error.
TEST_P(LedgerAmounts, FollowTheAmountRule) {
    EXPECT_EQ(BusinessRevenueTrackingCrudPage::amountError(GetParam().typed), GetParam().error);
    EXPECT_EQ(BusinessRevenueTrackingCrudPage::amountValue(GetParam().typed), GetParam().value);
}

// A comma is the decimal sign, and points before it are grouping: "1.234,56" is 1234.56. Without a
// comma the digits after a lone point decide: "12.50" is 12.5, but "1.500" has three and is 1500.
// "12.34,5" is refused because its group has two digits. Two commas, and a comma at either end,
// have messages of their own.
INSTANTIATE_TEST_SUITE_P(
    Form, LedgerAmounts,
    ::testing::Values(
        AmountCase{"Comma", "12,50", std::nullopt, 12.5},
        AmountCase{"Point", "12.50", std::nullopt, 12.5},
        AmountCase{"Empty", "", u"Lütfen bir tutar giriniz"_qs, std::nullopt},
        AmountCase{"TwoCommas", "1,2,3", u"Lütfen sadece bir virgül kullanın"_qs, std::nullopt},
        AmountCase{"LeadingComma", ",5", u"Geçersiz tutar formatı"_qs, std::nullopt},
        AmountCase{"TrailingComma", "5,", u"Geçersiz tutar formatı"_qs, std::nullopt},
        AmountCase{"TwoPoints", "1.2.3", u"Lütfen geçerli bir sayı girin"_qs, std::nullopt},
        AmountCase{"Grouped", "1.234,56", std::nullopt, 1234.56},
        AmountCase{"Thousands", "1.500", std::nullopt, 1500},
        AmountCase{"BadGrouping", "12.34,5", u"Lütfen geçerli bir sayı girin"_qs, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LedgerPageTest, ANewEntrySendsTheAmountTheTextsAndNoCategoryForOther) {
    open();
    startCreate(u"12,50"_qs);
    EXPECT_EQ(find<ElidedLabel>(u"formTitle"_qs)->text(), "Yeni Finans Hareketi Kaydı");
    // The form's type list has no entry for all types, so expense is index 1 here, while it is
    // index 2 in the filter.
    choose(u"ledgerType"_qs, 1);
    ASSERT_NE(combo(u"ledgerCategory"_qs), nullptr);
    // Index 0 stands for no category. Left there, the save omits expenseCategoryId altogether.
    EXPECT_EQ(combo(u"ledgerCategory"_qs)->itemText(0), "Diğer/Belirtilmemiş");
    EXPECT_EQ(combo(u"ledgerCategory"_qs)->itemText(1), "Kategori: Kira");
    const Json sent = submitted();
    EXPECT_EQ(sent["amount"], 12.5);
    EXPECT_EQ(sent["type"], "Gider");
    // An empty description is still sent as an empty text, whereas an empty vendor is left out.
    EXPECT_EQ(sent["description"], "");
    EXPECT_FALSE(sent.contains("vendorName"));
    EXPECT_FALSE(sent.contains("expenseCategoryId"));
    // The date is the day at midnight, although the clock stands at 10:15.
    EXPECT_EQ(sent["date"], "2024-03-07T00:00:00.000");
}

TEST_F(LedgerPageTest, AFormOpenedAgainLoadsItsChoicesAndStartsAtToday) {
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_EQ(controller.pageMode(), PageMode::Create);
    // Left through the menu: the page goes, the controller keeps the form mode.
    delete page;
    // The widget is gone, so the pointer is cleared before anything in the fixture can follow it.
    page = nullptr;
    // Drops the requests of the first opening, so that the paths compared below belong to the
    // second one.
    server.clearLog();
    // Not through open(), which waits for the list; this page must come up on the form.
    show(new BusinessRevenueTrackingCrudPage(controller, categories, hours));
    ASSERT_TRUE(waitUntil([this] { return page->face() == RecordPage::Face::Form; }));
    // The hours are the last of the three loads, so once their list is on the form the order of
    // the requests can be checked.
    ASSERT_TRUE(waitUntil([this] { return combo(u"ledgerHour"_qs) != nullptr; }));
    EXPECT_EQ(gridPaths(),
              (std::vector<std::string>{"/business-revenue-tracking/grid", "/expense-category/grid",
                                        "/business-revenue-hour/grid"}));
    EXPECT_EQ(combo(u"ledgerHour"_qs)->itemText(0), "18:30");
    EXPECT_EQ(field(u"İşlem Tarihi"_qs)->text(), "07.03.2024");
    choose(u"ledgerType"_qs, 1);
    EXPECT_EQ(combo(u"ledgerCategory"_qs)->itemText(1), "Kategori: Kira");
    choose(u"ledgerType"_qs, 0);
    field(u"Tutar"_qs)->setText(u"25"_qs);
    const Json sent = submitted();
    EXPECT_EQ(sent["date"], "2024-03-07T00:00:00.000");
    EXPECT_EQ(sent["amount"], 25.0);
}

struct PastDayCase {
    const char* name;
    const char* role;
    QString day;
    bool refused;
};

class LedgerFormDays : public LedgerPageTest, public ::testing::WithParamInterface<PastDayCase> {};

// The form holds a new entry to the rule the cards follow: without the right to past days, a day
// before today is refused under the date field, the form stays open and nothing is sent.
TEST_P(LedgerFormDays, FollowTheCardsRuleForPastDays) {
    grant(ledgerFinanceGroup(GetParam().role));
    open();
    startCreate();
    field(u"İşlem Tarihi"_qs)->setText(GetParam().day);
    press(u"submitButton"_qs);
    if (GetParam().refused) {
        EXPECT_EQ(find<DateField>(u"ledgerDate"_qs)->field()->errorText(), kLedgerPastDayRefused);
        EXPECT_EQ(controller.pageMode(), PageMode::Create);
        EXPECT_TRUE(posts(kLedger).empty());
        return;
    }
    ASSERT_TRUE(waitForList());
    const auto sent = posts(kLedger);
    ASSERT_EQ(sent.size(), 1u);
    const QString savedDay = QString::fromStdString(sent[0].json()["date"].get<std::string>());
    // The saved value carries a time as well, so its first ten characters are compared with the
    // typed day in ISO form: 08.03.2024 becomes 2024-03-08.
    EXPECT_EQ(savedDay.left(10),
              QDate::fromString(GetParam().day, u"dd.MM.yyyy"_qs).toString(Qt::ISODate));
}

// With today at 07.03.2024, the editor is stopped one day back and passes for today and tomorrow.
// The archive editor passes even a year back.
INSTANTIATE_TEST_SUITE_P(
    Form, LedgerFormDays,
    ::testing::Values(PastDayCase{"EditorYesterday", "Editor", u"06.03.2024"_qs, true},
                      PastDayCase{"EditorToday", "Editor", u"07.03.2024"_qs, false},
                      PastDayCase{"EditorTomorrow", "Editor", u"08.03.2024"_qs, false},
                      PastDayCase{"ArchiveEditorLastYear", "ArchiveEditor", u"07.03.2023"_qs,
                                  false}),
    [](const auto& row) { return std::string(row.param.name); });

// The field holds a day without a time, so the time must come from the entry: 14:30 on the 7th
// moved to the 4th is still 14:30. The move to a past day goes through because the fixture's role
// is Admin.
TEST_F(LedgerPageTest, AnUpdateToAnotherDayKeepsTheEntrysTimeOfDay) {
    server.seed(kLedger, {ledgerEntry("e1", "Gider", "2024-03-07T14:30:00.000")});
    open();
    press(cards().at(0), u"editButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Update; }));
    EXPECT_EQ(field(u"İşlem Tarihi"_qs)->text(), "07.03.2024");
    EXPECT_EQ(field(u"Tutar"_qs)->text(), "10,00");
    field(u"İşlem Tarihi"_qs)->setText(u"04.03.2024"_qs);
    press(u"submitButton"_qs);
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(server.requestsTo("PUT", kLedger).at(0).json()["date"], "2024-03-04T14:30:00.000");
}

struct HourCase {
    const char* name;
    bool switchToExpense;
    const char* savedDate;
};

class LedgerRevenueHours : public LedgerPageTest,
                           public ::testing::WithParamInterface<HourCase> {};

// The hour sets the time and leaves the day, which comes from the date field, the 2nd, and not
// from the clock, the 7th. After the switch to expense the hour field disappears and its 18:30
// must not stay behind in the date, so midnight is saved.
TEST_P(LedgerRevenueHours, SetTheTimeOnTheFieldsDayOnlyForIncome) {
    open();
    startCreate();
    field(u"İşlem Tarihi"_qs)->setText(u"02.03.2024"_qs);
    choose(u"ledgerHour"_qs, 0);
    EXPECT_EQ(combo(u"ledgerHour"_qs)->itemText(0), "18:30");
    if (GetParam().switchToExpense) {
        choose(u"ledgerType"_qs, 1);
        EXPECT_TRUE(find(u"ledgerHour"_qs) == nullptr);
    }
    EXPECT_EQ(submitted()["date"], GetParam().savedDate);
}

INSTANTIATE_TEST_SUITE_P(
    Form, LedgerRevenueHours,
    ::testing::Values(HourCase{"Income", false, "2024-03-02T18:30:00.000"},
                      HourCase{"SwitchedToExpense", true, "2024-03-02T00:00:00.000"}),
    [](const auto& row) { return std::string(row.param.name); });

// The amount rule must not stand in the way of a delete: the stored entry has no amount key, and
// the submit has to go through without one.
TEST_F(LedgerPageTest, AnEntryWithoutAnAmountCanBeDeleted) {
    Json entry = ledgerEntry("e1", "Gider", "2024-03-07T09:00:00.000");
    entry.erase("amount");
    server.seed(kLedger, {entry});
    open();
    press(cards().at(0), u"deleteButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Delete; }));
    // A delete has nothing to fill in, so the scan button and the vendor field are absent although
    // the entry is an expense.
    EXPECT_EQ(find(u"ledgerScan"_qs), nullptr);
    EXPECT_EQ(field(u"Firma Adı"_qs), nullptr);
    EXPECT_TRUE(field(u"Tutar"_qs)->options().readOnly);
    press(u"submitButton"_qs);
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(server.requestsTo("DELETE", kLedger + "/e1").size(), 1u);
}

// The extension must be matched whatever its case. If "XML" were not recognised, the file would go
// to the server's parser as a PDF does, and the log would show the request.
TEST_F(LedgerPageTest, AnUpperCaseXmlInvoiceIsReadHereWithoutARequest) {
    open();
    startCreate();
    choose(u"ledgerType"_qs, 1);
    const QString path = writtenFile(u"FATURA.XML"_qs, kLedgerInvoiceXml);
    fileDialogs.openChoices = {{path}};
    press(u"ledgerImport"_qs);
    ASSERT_TRUE(waitUntil([this] { return field(u"Tutar"_qs)->text() == u"236,40"_qs; }));
    EXPECT_EQ(field(u"Firma Adı"_qs)->text(), "ABC Ltd");
    EXPECT_TRUE(server.requestsTo("POST", kLedger + "/parse-invoice-file").empty());
    ASSERT_EQ(fileDialogs.opened.size(), 1);
    EXPECT_TRUE(fileDialogs.opened[0].nameFilters.join(u' ').contains(u"*.pdf"));
}

TEST_F(LedgerPageTest, AnXmlFileOverTheLimitIsRefusedWithTheLimitsMessage) {
    open();
    startCreate(u"5"_qs);
    choose(u"ledgerType"_qs, 1);
    const QString path = writtenFile(u"buyuk.xml"_qs, kLedgerInvoiceXml);
    {
        QFile grown(path);
        ASSERT_TRUE(grown.open(QIODevice::ReadWrite));
        // Grows the file to 20,971,520 bytes, about twice the limit. It still begins with the
        // readable invoice, so fields left as they were show that none of it was used. The inner
        // block closes the file before the page opens it.
        ASSERT_TRUE(grown.resize(20 * 1024 * 1024));
    }
    fileDialogs.openChoices = {{path}};
    press(u"ledgerImport"_qs);
    ASSERT_TRUE(waitForBar(u"!Fatura dosyası okunamadı: Dosya 10 MB'tan büyük."_qs));
    EXPECT_TRUE(find(u"ledgerImport"_qs)->isEnabled());
    EXPECT_EQ(field(u"Tutar"_qs)->text(), "5");
    EXPECT_EQ(field(u"Firma Adı"_qs)->text(), "");
}

TEST_F(LedgerPageTest, AnXmlFileIsReadWhileThePageGoesOn) {
    open();
    startCreate(u""_qs);
    choose(u"ledgerType"_qs, 1);
    // A pipe gives its bytes only once the test writes them, after it saw the
    // page say that it is reading: a page reading on its own thread would
    // still be waiting for them.
    const QString path = folder.filePath(u"akan.xml"_qs);
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    fileDialogs.openChoices = {{path}};
    std::promise<void> readingSeen;
    // The future is moved into the thread, which holds back until the test has seen the button's
    // text. After that, opening the pipe for writing blocks until the page's side has it open for
    // reading.
    std::thread writer([path, seen = readingSeen.get_future()] {
        seen.wait_for(kCoroutineSafetyDeadline);  // a safety net, not a measure
        QFile pipe(path);
        if (pipe.open(QIODevice::WriteOnly)) {
            pipe.write(kLedgerInvoiceXml);
        }
    });
    press(u"ledgerImport"_qs);
    // The result is kept and checked after the join. An ASSERT here could leave the function with
    // the thread still joinable, and destroying such a thread ends the whole program.
    const bool shownWhileReading = waitUntil([this] {
        auto* button = find<AppButton>(u"ledgerImport"_qs);
        return button && button->text() == u"Okunuyor..."_qs;
    });
    // Lets the writer go on whether or not the text was seen, so the join does not have to sit out
    // the deadline.
    readingSeen.set_value();
    writer.join();
    EXPECT_TRUE(shownWhileReading);
    ASSERT_TRUE(waitUntil([this] { return field(u"Tutar"_qs)->text() == u"236,40"_qs; }));
    EXPECT_EQ(field(u"Firma Adı"_qs)->text(), "ABC Ltd");
}

// A PDF, unlike an XML file, is sent to the server to be parsed. When that fails, the amount 7 and
// the description "elle" typed by the user must still be there.
TEST_F(LedgerPageTest, AnUnreadablePdfSaysSoAndOnlyTheTypeBecomesExpense) {
    open();
    startCreate(u"7"_qs);
    field(u"Açıklama"_qs)->setText(u"elle"_qs);
    server.script("POST", kLedger + "/parse-invoice-file", ScriptedResponse::json(500, {}));
    fileDialogs.openChoices = {{writtenFile(u"fatura.pdf"_qs, "%PDF-1.4 x")}};
    // The import sits with the expense parts: an income form shows it after
    // the type changes, as a user would do.
    choose(u"ledgerType"_qs, 1);
    choose(u"ledgerType"_qs, 0);
    EXPECT_EQ(ledgerPage()->selectedType(), "Gelir");
    choose(u"ledgerType"_qs, 1);
    press(u"ledgerImport"_qs);
    ASSERT_TRUE(waitForBar(u"!Faturadan alan çıkarılamadı, lütfen elle doldurun."_qs));
    const auto sent = server.requestsTo("POST", kLedger + "/parse-invoice-file");
    ASSERT_EQ(sent.size(), 1u);
    // An absent header becomes an empty text, in which the search finds nothing, so the check
    // fails without reading an empty optional.
    EXPECT_NE(sent[0].header("Content-Type").value_or("").find("multipart/form-data"), std::string::npos);
    EXPECT_EQ(ledgerPage()->selectedType(), "Gider");
    EXPECT_EQ(field(u"Tutar"_qs)->text(), "7");
    EXPECT_EQ(field(u"Açıklama"_qs)->text(), "elle");
}

struct ScanCase {
    const char* name;
    ScriptedResponse upload;
    // The id the saved entry must carry; without one the key must be absent.
    std::optional<const char*> pictureId;
    std::optional<QString> message;
};

class LedgerScans : public LedgerPageTest, public ::testing::WithParamInterface<ScanCase> {};

// The scan has two results: the text read from the picture fills the form, and the picture itself
// is uploaded to be attached to the entry. A refused upload costs the entry its picture but leaves
// the recognised values in place.
TEST_P(LedgerScans, FillTheFieldsFromTheRecognisedTextAndKeepTheUploadedPicture) {
    open();
    startCreate(u""_qs);
    choose(u"ledgerType"_qs, 1);
    picker.next = {FakeImagePicker::picture(u"fis.png"_qs)};
    // The first line becomes the vendor and "TOPLAM 118,00" the amount; the description is the
    // vendor followed by "fişi".
    recognizer.answers = {u"ÖRNEK MARKET\nTOPLAM 118,00"_qs};
    server.script("POST", "/media/upload/single", GetParam().upload);
    press(u"ledgerScan"_qs);
    ASSERT_TRUE(waitUntil([this] { return field(u"Tutar"_qs)->text() == u"118,00"_qs; }));
    EXPECT_EQ(field(u"Firma Adı"_qs)->text(), "ÖRNEK MARKET");
    EXPECT_EQ(field(u"Açıklama"_qs)->text(), "ÖRNEK MARKET fişi");
    ASSERT_EQ(recognizer.pictures.size(), 1);
    EXPECT_EQ(recognizer.pictures[0].size(), QSize(40, 30));
    const auto uploads = server.requestsTo("POST", "/media/upload/single");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].files.size(), 1u);
    // The picked file is named as a PNG, but the upload is a JPEG in both its name and its first
    // bytes.
    EXPECT_EQ(uploads[0].files[0].fileName, "fis.jpg");
    EXPECT_EQ(uploads[0].files[0].content.substr(0, 2), "\xFF\xD8");  // a JPEG
    if (GetParam().message) {
        ASSERT_TRUE(waitForBar(*GetParam().message));
    }
    // The fields can be filled while the upload is still under way. The submit therefore waits for
    // the button to be free, so that the picture's id has arrived if there is one.
    ASSERT_TRUE(waitUntil([this] { return find(u"ledgerScan"_qs)->isEnabled(); }));
    const Json sent = submitted();
    EXPECT_EQ(sent["amount"], 118.0);
    EXPECT_EQ(sent["vendorName"], "ÖRNEK MARKET");
    if (GetParam().pictureId) {
        EXPECT_EQ(sent["imageMediaFileId"], *GetParam().pictureId);
    } else {
        EXPECT_FALSE(sent.contains("imageMediaFileId"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Form, LedgerScans,
    ::testing::Values(
        ScanCase{"Uploaded", ScriptedResponse::json(201, {{"id", "m1"}}), "m1", std::nullopt},
        ScanCase{"UploadRefused", ScriptedResponse::json(500, {}), std::nullopt,
                 u"!Fiş fotoğrafı yüklenemedi."_qs}),
    [](const auto& row) { return std::string(row.param.name); });

// The recognizer's own text is appended to the message. The picture is not uploaded either, and
// the typed amount of 5 stays.
TEST_F(LedgerPageTest, AFailedRecognitionAppliesNothingAndFreesTheButton) {
    open();
    startCreate(u"5"_qs);
    choose(u"ledgerType"_qs, 1);
    picker.next = {FakeImagePicker::picture(u"fis.png"_qs)};
    recognizer.answers = {RecognitionFailure{"no language data"}};
    press(u"ledgerScan"_qs);
    ASSERT_TRUE(waitForBar(u"!Fiş taranamadı: no language data"_qs));
    EXPECT_TRUE(find(u"ledgerScan"_qs)->isEnabled());
    EXPECT_EQ(field(u"Tutar"_qs)->text(), "5");
    EXPECT_TRUE(server.requestsTo("POST", "/media/upload/single").empty());
}

TEST_F(LedgerPageTest, ARefusedSaveShowsBothDialogsAndKeepsTheForm) {
    // Can be scripted before the page opens, because it is for the collection's own path and the
    // opening loads post to paths ending in /grid.
    server.script("POST", kLedger, ScriptedResponse::json(400, {{"message", "Tutar hatalı"}}));
    open();
    startCreate(u"3"_qs);
    press(u"submitButton"_qs);
    ASSERT_TRUE(waitForDialogs(2));
    // The first dialog carries the server's message, the second is the general one. The form stays
    // open with the typed amount, so the user can correct it and submit again.
    EXPECT_TRUE(dialogs().at(0).contains(u"Tutar hatalı"_qs));
    EXPECT_EQ(dialogs().at(1), "İşlem Başarısız: Bir hata oluştu. Daha sonra tekrar deneyin");
    EXPECT_EQ(controller.pageMode(), PageMode::Create);
    EXPECT_EQ(field(u"Tutar"_qs)->text(), "3");
}

}  // namespace

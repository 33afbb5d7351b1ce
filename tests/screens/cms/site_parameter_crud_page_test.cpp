// The site parameters page against the test server with real boxes: the
// reorder saves, the order number of a new parameter, the price, currency and
// availability of products, the card texts, pictures in the content, a
// parameter of a passive site and a content that can't be read.

#include "screens/cms/site_parameter_crud_page.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <map>

#include "cms_record_page_fixture.h"
#include "services/cms/cms_services.h"
#include "support/screen_window.h"
#include "widgets/app_button.h"
#include "widgets/cms/media_library_dialog.h"
#include "widgets/cms/site_parameter_card.h"

namespace {

const char* const kParameters = "/cms-client-parameter";
const char* const kParameterGrid = "/cms-client-parameter/grid";

// The defaults describe an active page parameter of Site A whose title is its id. Keys in `extra`
// are written last and win: {"type", "URUN_HIZMET"} replaces "SAYFA", and new keys such as "price"
// are added.
Json parameterRow(const char* id, int orderNo, Json extra = Json::object()) {
    Json row{{"id", id},
             {"passive", false},
             {"type", "SAYFA"},
             {"title", id},
             {"orderNo", orderNo},
             {"siteConfig", cmsSiteRow("S1", "Site A")}};
    for (auto& [key, value] : extra.items()) {
        row[key] = value;
    }
    return row;
}

class SiteParameterPageTest : public CmsRecordPageTest {
protected:
    void SetUp() override {
        CmsRecordPageTest::SetUp();
        server.seed("/cms-client-site-config",
                    {cmsSiteRow("S1", "Site A"), cmsSiteRow("S2", "Site B"),
                     cmsSiteRow("S9", "Eski Site", true)});
        // Has to be set before the page is opened, so that the first list is that of Site A; a
        // test that wants another site sets it anew before open().
        controller.selectedSiteId.set(u"S1"_qs);
    }

    SiteParameterCrudPage* open() {
        auto* shownPage = show(new SiteParameterCrudPage(controller));
        // Two sites and not three: the passive S9 is not offered. Waiting here lets the tests
        // choose a site in the form straight away.
        EXPECT_TRUE(waitUntil([this] { return controller.siteConfigs().size() == 2; }));
        return shownPage;
    }
    // The fixture keeps the page by its base type, so the cast holds only after this class's
    // open() has shown it.
    SiteParameterCrudPage* parameterPage() const { return static_cast<SiteParameterCrudPage*>(page); }
    QList<SiteParameterCard*> parameterCards() const {
        return shown<SiteParameterCard>(QStringLiteral("siteParameterCard"));
    }
    bool waitForCards(int count) {
        return waitUntil([this, count] { return parameterCards().size() == count; });
    }
    std::vector<RecordedRequest> writes(const char* method) const {
        return writesUnder(method, kParameters, kParameterGrid);
    }
    // `card` is an index into the shown cards, so the caller waits for them first. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void editCard(int card) {
        press(parameterCards().at(card), QStringLiteral("parameterCardEdit"));
        ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Update; }));
    }
    // Creates a parameter of `type` for Site A with the fields given and saves it.
    Json saveNew(const QString& type, const QString& price, const QString& currency) {
        press(QStringLiteral("newRecordButton"));
        choose(find<QComboBox>(u"parameterFormSite"_qs), u"Site A"_qs);
        choose(find<QComboBox>(u"parameterFormType"_qs), type);
        // The form's fields depend on the chosen type; the pending events are handled so that the
        // fields of the new type are there before they are looked up.
        QApplication::processEvents();
        // For a type without a price the lookup gives null and both texts are ignored, which is
        // why the page tests pass empty ones. The local variable hides the method of the same
        // name, hence the `this->`.
        if (AppFormField* field = this->field(u"Fiyat"_qs)) {
            field->setText(price);
            this->field(u"Para Birimi"_qs)->setText(currency);
        }
        press(QStringLiteral("submitButton"));
        EXPECT_TRUE(waitForList());
        const auto posted = writes("POST");
        // The last POST is the one just caused, as a test may save more than once. A null Json
        // stands for nothing having been sent.
        return posted.empty() ? Json() : posted.back().json();
    }

    // The order of these members matters: the service and its override exist before the controller
    // is built, and since destruction runs backwards, each override ends before the object it
    // refers to.
    SiteParameterService parameterService;
    Registry::ScopedOverride<SiteParameterService> parametersIn{parameterService};
    SiteParameterController controller;
    Registry::ScopedOverride<SiteParameterController> controllerIn{controller};
};

struct ReorderCase {
    const char* name;
    std::vector<int> orderNos;
    // Both are indexes into the list, and `to` is the row's place after the move: from 0 to 1 in
    // R0, R1, R2, R3 gives R1, R0, R2, R3.
    int from;
    int to;
    std::vector<std::string> shownIds;
    // The rows sent, by id, with the number each was sent with.
    std::map<std::string, int> sent;
};

class Reorders : public SiteParameterPageTest, public ::testing::WithParamInterface<ReorderCase> {};

TEST_P(Reorders, RenumberTheRowsAndSaveOnlyTheChangedOnes) {
    std::vector<Json> rows;
    for (size_t i = 0; i < GetParam().orderNos.size(); ++i) {
        // The ids carry the starting place, so "R3" is the row that stood fourth, whatever its
        // order number was.
        const std::string id = "R" + std::to_string(i);
        rows.push_back(parameterRow(id.c_str(), GetParam().orderNos[i]));
    }
    server.seed(kParameters, std::move(rows));
    open();
    ASSERT_TRUE(waitForCards(int(GetParam().orderNos.size())));
    EXPECT_EQ(shown<QWidget>(u"parameterDragHandle"_qs).size(), int(GetParam().orderNos.size()));
    // The requests and messages so far are counted here, because opening the page has already
    // loaded the grid.
    const size_t grids = server.requestsTo("POST", kParameterGrid).size();
    const int bars = int(snacks->entries().size());
    // The coroutine is run to its end, so the saves are finished when the checks below read them.
    runCoroutine(parameterPage()->reorder(GetParam().from, GetParam().to));

    std::vector<std::string> shownIds;
    // Read from the controller's own rows: as no reload follows, the new order has to be made
    // there and can't come from the server.
    for (const Parameter& row : controller.parameters().items()) {
        shownIds.push_back(row.id->toStdString());
    }
    EXPECT_EQ(shownIds, GetParam().shownIds);
    // Keyed by id, so the order in which the rows were saved doesn't matter. A row saved twice
    // would collapse into one entry, which the count of requests below would reveal.
    std::map<std::string, int> sent;
    for (const RecordedRequest& put : writes("PUT")) {
        sent[put.json()["id"].get<std::string>()] = put.json()["orderNo"].get<int>();
    }
    EXPECT_EQ(sent, GetParam().sent);
    EXPECT_EQ(writes("PUT").size(), GetParam().sent.size());
    // No message and no reload.
    EXPECT_EQ(int(snacks->entries().size()), bars);
    EXPECT_EQ(server.requestsTo("POST", kParameterGrid).size(), grids);
}

// Rows are numbered anew from 0 and only those whose number changes are sent. With 5, 9, 12 and
// the last row moved to index 1, R0 gets 0, R2 gets 1 and R1 gets 2, so all are sent. With 0, 9,
// 12 the same move leaves R0 at 0, and only R2 and R1 go out.
INSTANTIATE_TEST_SUITE_P(
    Moves, Reorders,
    ::testing::Values(
        ReorderCase{"LastToTheTop", {0, 1, 2, 3}, 3, 0, {"R3", "R0", "R1", "R2"},
                    {{"R3", 0}, {"R0", 1}, {"R1", 2}, {"R2", 3}}},
        ReorderCase{"FirstBelowTheSecond", {0, 1, 2, 3}, 0, 1, {"R1", "R0", "R2", "R3"},
                    {{"R1", 0}, {"R0", 1}}},
        ReorderCase{"GapsAreClosed", {5, 9, 12}, 2, 1, {"R0", "R2", "R1"},
                    {{"R0", 0}, {"R2", 1}, {"R1", 2}}},
        ReorderCase{"ARowAlreadyInPlaceStays", {0, 9, 12}, 2, 1, {"R0", "R2", "R1"},
                    {{"R2", 1}, {"R1", 2}}}),
    [](const auto& row) { return std::string(row.param.name); });

// A row dropped on the list lands where the drop point falls between the other rows.
TEST_F(SiteParameterPageTest, ARowDroppedBelowTheThirdMovesThere) {
    server.seed(kParameters, {parameterRow("R0", 0), parameterRow("R1", 1), parameterRow("R2", 2),
                              parameterRow("R3", 3)});
    open();
    ASSERT_TRUE(waitForCards(4));
    auto* rows = parameterPage()->findChild<QWidget*>(u"recordListRows"_qs);
    ASSERT_NE(rows, nullptr);
    // Only direct children are taken: the drop point is worked out from their geometry, which is
    // relative to the parent and so matches the coordinates of `rows`.
    const QList<QWidget*> shownRows =
        rows->findChildren<QWidget*>(u"parameterRow"_qs, Qt::FindDirectChildrenOnly);
    ASSERT_EQ(shownRows.size(), 4);
    // The first row, carried by its handle's drag, let go between the third and the fourth.
    QMimeData carried;
    // The drag carries nothing but the row's index, as decimal text under a type of its own; 0 is
    // the first row.
    carried.setData("application/x-velkora-parameter-row", QByteArray::number(0));
    // The middle of the gap between the third and the fourth row, so the point lies on neither of
    // them.
    const QPointF at(shownRows[2]->geometry().center().x(),
                     (shownRows[2]->geometry().bottom() + shownRows[3]->geometry().top()) / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop only starts the reorder, so the saves are waited for. There are three of them: R1
    // becomes 0, R2 becomes 1 and R0 becomes 2, while R3 keeps 3.
    ASSERT_TRUE(waitUntil([this] { return writes("PUT").size() == 3; }));
    std::vector<std::string> shownIds;
    for (const Parameter& row : controller.parameters().items()) {
        shownIds.push_back(row.id->toStdString());
    }
    // Dropped below the third row, R0 ends at index 2 and not 3, because taking it out moves the
    // rows after it up by one.
    EXPECT_EQ(shownIds, (std::vector<std::string>{"R1", "R2", "R0", "R3"}));
}

TEST_F(SiteParameterPageTest, ANewParameterGoesAfterTheListedOnes) {
    server.seed(kParameters, {parameterRow("R0", 0), parameterRow("R1", 1), parameterRow("R2", 2),
                              parameterRow("R3", 3)});
    open();
    ASSERT_TRUE(waitForCards(4));
    // The listed rows hold 0 to 3, so the next number is 4.
    EXPECT_EQ(saveNew(u"Sayfa"_qs, {}, {})["orderNo"], 4);

    controller.selectedSiteId.set(u"S2"_qs);
    // The selection was changed from the test and not through the page's controls, so the list is
    // loaded again by hand.
    runCoroutine(parameterPage()->reload());
    ASSERT_TRUE(waitForCards(0));
    // The number comes from the rows listed and not from the site chosen in the form: saveNew()
    // chooses Site A, which has its parameters already, but the empty list of Site B is shown and
    // so the count starts at 0.
    EXPECT_EQ(saveNew(u"Sayfa"_qs, {}, {})["orderNo"], 0);
}

struct PriceCase {
    const char* name;
    QString typed;
    // Empty when the record must be sent without a price.
    std::optional<double> price;
};

class Prices : public SiteParameterPageTest, public ::testing::WithParamInterface<PriceCase> {};

// Typed into the form and saved: what the record sent to the server holds.
TEST_P(Prices, AreReadTheTurkishWay) {
    open();
    const Json sent = saveNew(u"Ürün / Hizmet (Vitrin)"_qs, GetParam().typed, u"TRY"_qs);
    if (GetParam().price) {
        EXPECT_EQ(sent["price"], *GetParam().price);
    } else {
        // A price left blank has no key at all, so it can't be taken for a price of 0.
        EXPECT_FALSE(sent.contains("price"));
    }
}

// A comma is the decimal sign, and points before it separate thousands: "1.234,56" gives 1234.56.
// A lone point depends on the digits after it: three make a group, so "1.500" is 1500, while
// "12.5" stays 12.5. The exponent forms are accepted too, which the form needs for the values it
// shows that way itself.
INSTANTIATE_TEST_SUITE_P(
    Texts, Prices,
    ::testing::Values(PriceCase{"ThousandsPointAndDecimalComma", u"1.234,56"_qs, 1234.56},
                      PriceCase{"ThousandsPoint", u"1.500"_qs, 1500.0},
                      PriceCase{"DecimalComma", u"12,5"_qs, 12.5},
                      PriceCase{"DecimalPoint", u"12.5"_qs, 12.5},
                      PriceCase{"TwentyDigits", u"100.000.000.000.000.000.000"_qs, 1e20},
                      PriceCase{"Exponent", u"1e20"_qs, 1e20},
                      PriceCase{"ExponentBeyondMoney", u"1e+39"_qs, 1e39},
                      PriceCase{"Empty", u""_qs, std::nullopt},
                      PriceCase{"Blank", u"   "_qs, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

class UnreadablePrices : public SiteParameterPageTest,
                         public ::testing::WithParamInterface<const char*> {};

// A price that cannot be read is neither dropped nor saved: the form stays
// open with the text and says why.
TEST_P(UnreadablePrices, KeepTheFormOpenWithAMessage) {
    open();
    // The steps are written out here because saveNew() waits for the list, and after a refusal the
    // page doesn't return to it.
    press(QStringLiteral("newRecordButton"));
    choose(find<QComboBox>(u"parameterFormSite"_qs), u"Site A"_qs);
    choose(find<QComboBox>(u"parameterFormType"_qs), u"Ürün / Hizmet (Vitrin)"_qs);
    QApplication::processEvents();
    AppFormField* price = field(u"Fiyat"_qs);
    ASSERT_NE(price, nullptr);
    const QString typed = QString::fromUtf8(GetParam());
    price->setText(typed);
    press(QStringLiteral("submitButton"));
    // The same field is asked again after the submit, so the refusal must not rebuild the form and
    // lose it.
    ASSERT_TRUE(waitUntil([price] { return price->errorText().has_value(); }));
    EXPECT_EQ(price->errorText(), u"Geçerli bir fiyat girin"_qs);
    EXPECT_EQ(price->text(), typed);
    EXPECT_EQ(controller.pageMode(), PageMode::Create);
    EXPECT_TRUE(writes("POST").empty());
}

// In "1.23,4" the group after the point has two digits instead of three. "1e999" is beyond what a
// double can hold, and "nan" is something number readers often accept though it is no price.
INSTANTIATE_TEST_SUITE_P(Texts, UnreadablePrices,
                         ::testing::Values("1.23,4", "on iki", "12,5 TL", "1e999", "nan"));

struct StoredPriceCase {
    const char* name;
    double price;
    QString shown;
};

class StoredPrices : public SiteParameterPageTest,
                     public ::testing::WithParamInterface<StoredPriceCase> {};

// A product saved without touching its price keeps it exactly, also one whose
// decimals could pass for a thousands group.
TEST_P(StoredPrices, OpenTheTurkishWayAndAreSavedBackUnchanged) {
    server.seed(
        kParameters,
        {parameterRow(
            "R0", 0,
            {{"type", "URUN_HIZMET"}, {"price", GetParam().price}, {"priceCurrency", "TRY"}})});
    open();
    ASSERT_TRUE(waitForCards(1));
    editCard(0);
    // The shown text has to be one the form reads back as the same number, since submitting reads
    // the field again.
    EXPECT_EQ(field(u"Fiyat"_qs)->text(), GetParam().shown);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(writes("PUT").size(), 1u);
    // Compared exactly and not within a tolerance: opening and saving must not shift the price by
    // even the last digit.
    EXPECT_EQ(writes("PUT")[0].json()["price"], GetParam().price);
}

// 1.234 appears as "1,234"; written with a point it would be read back as 1234. Very large and
// very small values change to the exponent form, in which the point is the decimal sign, as in
// "1.5e-20".
INSTANTIATE_TEST_SUITE_P(Stored, StoredPrices,
                         ::testing::Values(StoredPriceCase{"Whole", 1500.0, u"1.500"_qs},
                                           StoredPriceCase{"ThreeDecimals", 1.234, u"1,234"_qs},
                                           StoredPriceCase{"Cents", 1234.56, u"1.234,56"_qs},
                                           StoredPriceCase{"TwentyDigits", 1e20,
                                                           u"100.000.000.000.000.000.000"_qs},
                                           StoredPriceCase{"BeyondMoney", 1e39, u"1e+39"_qs},
                                           StoredPriceCase{"FinerThanDecimals", 1.5e-20,
                                                           u"1.5e-20"_qs}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SiteParameterPageTest, AProductIsSavedWithItsPriceAndTryForABlankCurrency) {
    open();
    // The currency is three blanks and not empty, so the fallback to TRY has to look past blanks.
    const Json sent = saveNew(u"Ürün / Hizmet (Vitrin)"_qs, u"12,5"_qs, u"   "_qs);
    EXPECT_EQ(sent["type"], "URUN_HIZMET");
    EXPECT_EQ(sent["price"], 12.5);
    EXPECT_EQ(sent["priceCurrency"], "TRY");
    // Nobody touched the availability: a new product starts as available.
    EXPECT_EQ(sent["available"], true);
}

TEST_F(SiteParameterPageTest, AProductTurnedIntoABannerLosesItsProductFields) {
    // Every product field has a value other than the default of a new product, so none of them
    // could go unnoticed if it were kept.
    server.seed(kParameters, {parameterRow("R0", 0, {{"type", "URUN_HIZMET"},
                                                     {"price", 1500.0},
                                                     {"priceCurrency", "EUR"},
                                                     {"available", false}})});
    open();
    ASSERT_TRUE(waitForCards(1));
    editCard(0);
    EXPECT_EQ(field(u"Fiyat"_qs)->text(), u"1.500"_qs);
    EXPECT_EQ(field(u"Para Birimi"_qs)->text(), u"EUR"_qs);
    choose(find<QComboBox>(u"parameterFormType"_qs), u"Afiş (Banner) Resmi"_qs);
    // The price field goes away only once the events of the type change are handled; looking it up
    // earlier could still find it.
    QApplication::processEvents();
    EXPECT_EQ(field(u"Fiyat"_qs), nullptr);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(writes("PUT").size(), 1u);
    const Json sent = writes("PUT")[0].json();
    EXPECT_EQ(sent["type"], "BANNER");
    // The keys have to be missing, not null or empty, so that the banner keeps nothing of the
    // product it was.
    EXPECT_FALSE(sent.contains("price"));
    EXPECT_FALSE(sent.contains("priceCurrency"));
    EXPECT_FALSE(sent.contains("available"));
}

struct CardCase {
    const char* name;
    Parameter parameter;
    QString typeLabel;
    QStringList badges;
};

// Works on the card's static functions alone, so it needs neither the server nor a page.
class ParameterCards : public ::testing::TestWithParam<CardCase> {};

TEST_P(ParameterCards, NameTheTypeAndShowTheBadges) {
    EXPECT_EQ(SiteParameterCard::typeLabel(GetParam().parameter.type), GetParam().typeLabel);
    EXPECT_EQ(SiteParameterCard::badges(GetParam().parameter), GetParam().badges);
}

// The first badge is the site's name and stays in the list, empty, when there is no site. A price
// follows with two decimals, "1.500,00 ₺", unlike the form's "1.500", and "Tükendi" follows when
// the product is not available. For the type, a missing one reads "Bilinmiyor", an empty one gives
// an empty label and an unknown key is shown as it is.
INSTANTIATE_TEST_SUITE_P(
    Parameters, ParameterCards,
    ::testing::Values(CardCase{"ProductPrice",
                               {.siteConfig = SiteConfig{.siteName = u"Site A"_qs},
                                .type = u"URUN_HIZMET"_qs,
                                .price = 1500.0},
                               u"Ürün / Hizmet (Vitrin)"_qs,
                               {u"Site A"_qs, u"1.500,00 ₺"_qs}},
                      // Beyond what money holds: a text (the shortest C number), no throw.
                      CardCase{"PriceBeyondMoney",
                               {.type = u"URUN_HIZMET"_qs, .price = 1e39},
                               u"Ürün / Hizmet (Vitrin)"_qs,
                               {QString(), u"1e+39 ₺"_qs}},
                      CardCase{"SoldOutWithoutPrice",
                               {.type = u"URUN_HIZMET"_qs, .available = false},
                               u"Ürün / Hizmet (Vitrin)"_qs,
                               {QString(), u"Tükendi"_qs}},
                      CardCase{"Background",
                               {.type = u"ONERI_ISTEK_SIKAYET_BACKGROUND_IMAGE"_qs},
                               u"Öneri-İstek Arkaplan"_qs,
                               {QString()}},
                      CardCase{"NotChosen", {.type = QString()}, QString(), {QString()}},
                      CardCase{"NoType", {}, u"Bilinmiyor"_qs, {QString()}},
                      CardCase{
                          "UnknownKey", {.type = u"YENI_TIP"_qs}, u"YENI_TIP"_qs, {QString()}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SiteParameterPageTest, AnUnofferedTypeShowsNoneAndIsKept) {
    server.seed(kParameters,
                {parameterRow("R0", 0, {{"type", "ONERI_ISTEK_SIKAYET_BACKGROUND_IMAGE"}})});
    open();
    ASSERT_TRUE(waitForCards(1));
    editCard(0);
    // The card knows a label for this type, but the form doesn't offer it, so no entry is
    // selected. Saving must then take the type from the record, or an untouched save would wipe
    // it.
    EXPECT_EQ(find<QComboBox>(u"parameterFormType"_qs)->currentIndex(), -1);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(writes("PUT").size(), 1u);
    EXPECT_EQ(writes("PUT")[0].json()["type"], "ONERI_ISTEK_SIKAYET_BACKGROUND_IMAGE");
}

TEST_F(SiteParameterPageTest, OnlyTheFirstLibraryPictureGoesIntoTheContent) {
    // The pictures are stored per site, here under the id of Site A, which is why the library
    // needs a site before it can open.
    server.seed("/cms-images/S1", {"https://cdn.example.com/u1.jpg",
                                   "https://cdn.example.com/u2.jpg",
                                   "https://cdn.example.com/u3.jpg"});
    open();
    press(QStringLiteral("newRecordButton"));
    // A new parameter gets no picture of its own before it is saved.
    runCoroutine(parameterPage()->pickImage());
    EXPECT_TRUE(snacks->contains(u"Lütfen önce parametreyi bir kaydedin"_qs));
    ASSERT_NE(parameterPage()->editor(), nullptr);
    // The editor's tools are matched by part of their name: the library button is there exactly
    // once, and the embed and copy-address tools are left out on this page.
    EXPECT_EQ(parameterPage()->editor()->toolNames().filter(u"richMediaLibrary"_qs).size(), 1);
    EXPECT_TRUE(parameterPage()->editor()->toolNames().filter(u"richEmbed"_qs).isEmpty());
    EXPECT_TRUE(parameterPage()->editor()->toolNames().filter(u"richCopyImageUrl"_qs).isEmpty());
    // Pressed first with no site chosen, which only gives the message; the same button opens the
    // dialog once a site is set.
    press(QStringLiteral("richMediaLibrary"));
    EXPECT_TRUE(snacks->contains(u"Lütfen önce bir web sitesi seçin!"_qs));
    choose(find<QComboBox>(u"parameterFormSite"_qs), u"Site A"_qs);
    press(QStringLiteral("richMediaLibrary"));
    auto* library = waitForDialogOn<MediaLibraryDialog>(window);
    ASSERT_NE(library, nullptr);
    // The pictures have to be loaded before they can be selected.
    ASSERT_TRUE(waitUntil([library] { return !library->isLoading(); }));
    // Selected in the order u1, u2, u3, so the first one selected is the one expected in the
    // content.
    for (const char* url : {"https://cdn.example.com/u1.jpg", "https://cdn.example.com/u2.jpg",
                            "https://cdn.example.com/u3.jpg"}) {
        library->toggleSelection(QString::fromLatin1(url));
    }
    library->insertButton()->click();
    // The dialog's answer reaches the editor some time after the click, so the content is waited
    // for.
    ASSERT_TRUE(waitUntil(
        [this] { return parameterPage()->body()->toMarkdown().contains(u"u1.jpg"_qs); }));
    // The whole text is compared, so a second picture would fail the test. The picture has no
    // alternative text and is followed by a blank line.
    EXPECT_EQ(parameterPage()->body()->toMarkdown(), u"![](https://cdn.example.com/u1.jpg)\n\n"_qs);
}

TEST_F(SiteParameterPageTest, AParameterOfAPassiveSiteKeepsItsSite) {
    // Replaces the Site A set by SetUp, before the page opens, so that the list is that of the
    // passive site.
    controller.selectedSiteId.set(u"S9"_qs);
    server.seed(kParameters, {parameterRow("R0", 0, {{"siteConfig", cmsSiteRow("S9", "Eski Site", true)}})});
    open();
    ASSERT_TRUE(waitForCards(1));
    editCard(0);
    // The passive site is not offered, so nothing is selected and the site sent below has to come
    // from the loaded record.
    EXPECT_EQ(find<QComboBox>(u"parameterFormSite"_qs)->currentIndex(), -1);
    field(u"Başlık/Etiket"_qs)->setText(u"Yeni"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(writes("PUT").size(), 1u);
    EXPECT_EQ(writes("PUT")[0].json()["siteConfig"]["id"], "S9");
    EXPECT_EQ(writes("PUT")[0].json()["siteConfig"]["siteName"], "Eski Site");
}

TEST_F(SiteParameterPageTest, AContentThatCannotBeReadIsNeverSavedOver) {
    server.seed(kParameters, {parameterRow("R0", 0, {{"markdownContent", "Biz kimiz metni"}})});
    open();
    // The reader is replaced by one that fails for every content. This has to happen before the
    // record is opened, because that is when its content is read.
    parameterPage()->body()->setReader([](const QString&) { return std::nullopt; });
    ASSERT_TRUE(waitForCards(1));
    editCard(0);
    const QString refused = u"İçerik okunamadı; kayıt değiştirilmeyecek."_qs;
    ASSERT_TRUE(snacks->contains(refused));
    // The refusal on saving has the same text as the one on opening, so finding it proves nothing;
    // the number of messages has to grow.
    const int before = int(snacks->entries().size());
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this, before] { return int(snacks->entries().size()) > before; }));
    EXPECT_EQ(snacks->entries().back().message, refused);
    // Saving would put the editor's content in place of the stored text, which was never loaded
    // into it; so nothing is sent and the form stays open.
    EXPECT_TRUE(writes("PUT").empty());
    EXPECT_EQ(controller.pageMode(), PageMode::Update);
}

}  // namespace

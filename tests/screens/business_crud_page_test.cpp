// The business page against the test application server: the list that
// follows the selected corporation, the invoicing fields, the owning
// corporation and the revenue hours sent with the business.

#include "screens/admin/business_crud_page.h"

#include <QtTest/qtestspontaneevent.h>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QTimeEdit>

#include "record_page_fixture.h"
#include "support/fake_session_corporations.h"
#include "support/gtest_printers.h"
#include "widgets/app_info_row.h"
#include "widgets/finance/business_revenue_hour_card.h"
#include "widgets/records/pending_tag.h"
#include "widgets/records/record_card.h"
#include "widgets/surface_box.h"
#include "widgets/time_picker_dialog.h"

namespace {

Json businessRow(const char* id, const char* name, const char* corporationId) {
    return Json{{"id", id},
                {"name", name},
                {"email", std::string(id) + "@ornek.com"},
                {"passive", false},
                {"corporationId", corporationId}};
}

// The minute is fixed at 0, so the hour alone decides the order of the rows. The corporation is c1
// whichever business owns the hour.
Json hourRow(const char* id, const char* businessId, int hour, const char* label) {
    return Json{{"id", id},    {"businessId", businessId}, {"corporationId", "c1"}, {"hour", hour},
                {"minute", 0}, {"label", label},           {"passive", false}};
}

class BusinessPageTest : public RecordPageTest {
protected:
    // The base class is set up first. The second corporation is left without a name on purpose:
    // the choice box then has to fall back on its id.
    void SetUp() override {
        RecordPageTest::SetUp();
        corporations.corporations.set(
            {Corporation{.id = "c1", .name = "Anadolu"}, Corporation{.id = "c2"}});
        select("c1");
    }

    // Seed or script the server before calling this, because showing the page loads the list.
    // Tests read cardNames() straight after it, with no wait of their own.
    BusinessCrudPage* open() { return show(new BusinessCrudPage(controller, corporations)); }

    // The session is written before the observable selection, so whatever reacts to the change
    // already finds the new id in the session. nullopt means that no corporation is selected.
    void select(const std::optional<QString>& corporationId) {
        session.corporationId = corporationId;
        corporations.selectedCorporationId.set(corporationId);
    }

    // Looked up afresh on each call. The page replaces its cards when the hours are shown again,
    // so a card pointer should not be kept across such a change.
    QList<BusinessRevenueHourCard*> hourCards() const {
        return shown<BusinessRevenueHourCard>(QStringLiteral("revenueHourCard"));
    }
    // False means either that no card has this name or that the page did not reach the mode in
    // time. Callers assert on the result, since the steps that follow need the form.
    bool openForm(const QString& name, const QString& button, PageMode mode) {
        RecordCard* card = cardNamed(name);
        if (!card) {
            return false;
        }
        press(card, button);
        return waitUntil([this, mode] { return controller.pageMode() == mode; });
    }
    // Fills just the two fields that may not be empty. A test that leaves the others alone
    // therefore gets past validation with the form's defaults.
    void fillRequired(const QString& name, const QString& email) {
        field(QStringLiteral("İşletme Adı"))->setText(name);
        field(QStringLiteral("Email"))->setText(email);
    }
    // The method and path of every write, in order.
    QStringList writes() const {
        QStringList sent;
        for (const RecordedRequest& request : server.requests()) {
            // Lists are loaded with a POST to a /grid path, so the method alone does not tell a
            // write. "POST /business/grid" is left out while "POST /business" is kept.
            if (request.method != "GET" && request.path.find("/grid") == std::string::npos) {
                sent.append(QString::fromStdString(request.method + " " + request.path));
            }
        }
        return sent;
    }
    // The path must match exactly: "/business" takes in neither "/business/grid" nor
    // "/business-revenue-hour". The result is empty when nothing was sent, in which case at(0)
    // throws.
    std::vector<Json> bodies(const std::string& method, const std::string& path) const {
        std::vector<Json> found;
        for (const RecordedRequest& request : server.requests()) {
            if (request.method == method && request.path == path) {
                found.push_back(request.json());
            }
        }
        return found;
    }

    // The services stand before the controller that is built from them. Members are constructed in
    // this order and destroyed in reverse, so both services outlive the controller.
    BusinessService businessService;
    BusinessRevenueHourService hourService;
    BusinessController controller{businessService, hourService};
    FakeSessionCorporations corporations;
};

TEST_F(BusinessPageTest, TheListFollowsTheSelectedCorporation) {
    server.seed("/business",
                {businessRow("b1", "Kadıköy", "c1"), businessRow("b2", "Bodrum", "c2")});
    open();
    EXPECT_EQ(cardNames(), QStringList{"Kadıköy"});
    // Arrays are compared in order, so the passive filter has to come before the corporation
    // filter, each with its value wrapped in an array.
    EXPECT_EQ(server.lastRequest().json()["filters"],
              Json::parse(R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                             {"propertyName":"corporationId","filterType":"equal","filterValue":["c1"]}])"));

    // Nothing is pressed here: the change of selection by itself has to make the page load again.
    select("c2");
    ASSERT_TRUE(waitUntil([this] { return cardNames() == QStringList{"Bodrum"}; }));
    select(std::nullopt);  // no selection: every business
    ASSERT_TRUE(waitUntil([this] { return cardNames().size() == 2; }));
}

TEST_F(BusinessPageTest, OfOverlappingLoadsTheOneStartedLastSetsTheList) {
    server.seed("/business",
                {businessRow("b1", "Kadıköy", "c1"), businessRow("b2", "Bodrum", "c2")});
    open();
    // Holds back the answer to the c2 load, so that the c1 load started after it can finish first.
    // The late answer carries Bodrum, which would show up in the list if it were applied.
    server.script("POST", "/business/grid",
                  ScriptedResponse::held(ScriptedResponse::json(
                      200, Json::array({businessRow("b2", "Bodrum", "c2")}))));
    select("c2");
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    select("c1");
    // Either sign shows that the newer load is under way or done: loading has ended, or a third
    // request has come in after the one from open() and the held one.
    ASSERT_TRUE(
        waitUntil([this] { return !controller.isLoading() || server.requestCount() >= 3; }));
    server.releaseHeld();
    // The older answer is taken whole into the box, though the list ignores it.
    ASSERT_TRUE(waitUntil(
        [this] { return stored(businessService.recordBoxName(), "b2").has_value(); }));
    ASSERT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
    // Gives a list update that is still queued the chance to run. Without this the check below
    // could pass before a wrong update became visible.
    QApplication::processEvents();
    EXPECT_EQ(cardNames(), QStringList{"Kadıköy"});
}

// The server answers with an id of its own, srv-b9, which differs from the one the client made up.
// The hours can be sent only after that answer, because they must refer to the id the server
// knows.
TEST_F(BusinessPageTest, ACreateSendsTheBusinessThenItsHoursUnderTheIdTheServerGave) {
    Json answered = businessRow("srv-b9", "Moda", "c1");
    server.script("POST", "/business", ScriptedResponse::json(200, answered));
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_EQ(controller.pageMode(), PageMode::Create);
    auto* choice = find<QComboBox>(QStringLiteral("corporationChoice"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentText(), "Anadolu");
    fillRequired(QStringLiteral("Moda"), QStringLiteral("moda@ornek.com"));
    // The spaces around the number must be gone from the request, which is expected to hold
    // "1234567890".
    field(QStringLiteral("Vergi/T.C. Kimlik No (VKN/TCKN)"))
        ->setText(QStringLiteral(" 1234567890 "));
    // A field with nothing but spaces counts as empty, and its key is then left out of the request
    // instead of being sent as an empty string.
    field(QStringLiteral("Vergi Dairesi"))->setText(QStringLiteral("   "));
    press(QStringLiteral("addRevenueHour"));
    press(QStringLiteral("addRevenueHour"));
    ASSERT_EQ(hourCards().size(), 2);
    // Until the save the new hours carry the client's id of the new business.
    const QString clientId = *controller.revenueHours.at(0)->businessId;
    EXPECT_EQ(clientId.size(), 36);
    // Labelling only the second hour shows two things in the requests: the hours keep their order,
    // and an hour without a label is sent without that key.
    hourCards()[1]->labelField()->setText(QStringLiteral("Akşam"));
    press(QStringLiteral("submitButton"));

    ASSERT_TRUE(waitForList());
    // The count is waited for separately from the return to the list. One business and two hours
    // make three writes.
    ASSERT_TRUE(waitUntil([this] { return writes().size() == 3; }));
    EXPECT_EQ(writes(), (QStringList{"POST /business", "POST /business-revenue-hour",
                                     "POST /business-revenue-hour"}));
    const Json business = bodies("POST", "/business").at(0);
    EXPECT_EQ(business["corporationId"], "c1");
    EXPECT_EQ(business["taxNumber"], "1234567890");
    EXPECT_FALSE(business.contains("taxOffice"));
    const auto hours = bodies("POST", "/business-revenue-hour");
    for (const Json& hour : hours) {
        EXPECT_EQ(hour["businessId"], "srv-b9");
        EXPECT_EQ(hour["corporationId"], "c1");
    }
    EXPECT_FALSE(hours[0].contains("label"));
    EXPECT_EQ(hours[1]["label"], "Akşam");
}

TEST_F(BusinessPageTest, ASaveStartedBeforeThePageClosedStillWritesItsHours) {
    server.script("POST", "/business",
                  ScriptedResponse::held(
                      ScriptedResponse::json(200, businessRow("srv-b9", "Moda", "c1"))));
    open();
    press(QStringLiteral("newRecordButton"));
    fillRequired(QStringLiteral("Moda"), QStringLiteral("moda@ornek.com"));
    press(QStringLiteral("addRevenueHour"));
    press(QStringLiteral("submitButton"));
    // Waiting for the held request makes sure that the save has reached the server before the page
    // is deleted. The hour is still unsent then, since it needs the business's id from the answer.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));

    delete page;
    // Cleared so that the fixture is not left with a pointer to the deleted page.
    page = nullptr;
    server.releaseHeld();

    ASSERT_TRUE(waitUntil([this] { return writes().size() == 2; }));
    EXPECT_EQ(writes(), (QStringList{"POST /business", "POST /business-revenue-hour"}));
    EXPECT_EQ(bodies("POST", "/business-revenue-hour").at(0)["businessId"], "srv-b9");
}

TEST_F(BusinessPageTest, AnUpdateDeletesRemovedHoursCreatesNewOnesAndUpdatesTheRest) {
    server.seed("/business", {businessRow("b1", "Kadıköy", "c1")});
    // The noon hour is seeded before the morning one, so the form shows them by hour only if they
    // are really sorted. The row hx belongs to another business and must come through the save
    // unchanged.
    server.seed("/business-revenue-hour",
                {hourRow("h2", "b1", 12, "Öğle"), hourRow("h1", "b1", 8, "Sabah"),
                 hourRow("hx", "b-other", 9, "Başka")});
    open();
    ASSERT_TRUE(
        openForm(QStringLiteral("Kadıköy"), QStringLiteral("editButton"), PageMode::Update));
    ASSERT_EQ(hourCards().size(), 2);
    EXPECT_EQ(hourCards()[0]->hour()->id, "h1");  // by hour
    const Json hoursQuery = server.requests().at(server.requests().size() - 1).json();
    EXPECT_EQ(hoursQuery["pageSize"], 1000);
    EXPECT_EQ(hoursQuery["sortField"], "hour");

    // Removing a card sends nothing yet. The DELETE appears among the writes after PUT /business,
    // so it goes out with the submit.
    press(hourCards()[0], QStringLiteral("revenueHourRemove"));
    ASSERT_EQ(hourCards().size(), 1);
    // With h1 gone, index 0 is now h2, the noon hour, and this edit is what its PUT carries.
    hourCards()[0]->labelField()->setText(QStringLiteral("Öğleden sonra"));
    press(QStringLiteral("addRevenueHour"));
    press(QStringLiteral("submitButton"));

    ASSERT_TRUE(waitUntil([this] { return writes().size() == 4; }));
    // The business goes first, then the removed hour h1, the changed hour h2 and last the new one,
    // four writes in all.
    EXPECT_EQ(writes(), (QStringList{"PUT /business", "DELETE /business-revenue-hour/h1",
                                     "PUT /business-revenue-hour", "POST /business-revenue-hour"}));
    ASSERT_TRUE(waitForList());
    QStringList stored;
    for (const Json& hour : server.records("/business-revenue-hour")) {
        // An hour without a label is listed as "-". The expected list thus reads: h2 with its new
        // label, hx untouched, and the added hour, which was given no label.
        stored.append(QString::fromStdString(hour.value("label", std::string("-"))));
    }
    EXPECT_EQ(stored, (QStringList{"Öğleden sonra", "Başka", "-"}));
    EXPECT_TRUE(dialogs().isEmpty());
}

TEST_F(BusinessPageTest, ADeleteRemovesTheHoursFirstAndChecksNoField) {
    Json unchecked = businessRow("b1", "Kadıköy", "c1");
    // With an empty email and a three-digit tax number this business could not be created through
    // the form. Deleting it must work all the same.
    unchecked["email"] = "";
    unchecked["taxNumber"] = "123";
    server.seed("/business", {unchecked, businessRow("b2", "Bodrum", "c1")});
    server.seed("/business-revenue-hour",
                {hourRow("h1", "b1", 8, "Sabah"), hourRow("h2", "b1", 12, "Öğle")});
    open();

    // Editing one business, then deleting another, shows and deletes only the latter's hours.
    ASSERT_TRUE(
        openForm(QStringLiteral("Kadıköy"), QStringLiteral("editButton"), PageMode::Update));
    ASSERT_EQ(hourCards().size(), 2);
    // Cancelling leaves an edit that had loaded two hours. If they stayed behind in the
    // controller, they would turn up in the delete form of the other business.
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(
        openForm(QStringLiteral("Bodrum"), QStringLiteral("deleteButton"), PageMode::Delete));
    EXPECT_TRUE(hourCards().isEmpty());
    EXPECT_EQ(find(QStringLiteral("addRevenueHour")), nullptr);
    // Empties the request log so that writes() reports this deletion alone. Bodrum has no hours,
    // hence a single DELETE is expected.
    server.clearLog();
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return cardNames() == QStringList{"Kadıköy"}; }));
    EXPECT_EQ(writes(), QStringList{"DELETE /business/b2"});

    server.clearLog();
    ASSERT_TRUE(
        openForm(QStringLiteral("Kadıköy"), QStringLiteral("deleteButton"), PageMode::Delete));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil(
        [this] { return cardNames().isEmpty() && controller.pageMode() == PageMode::List; }));
    // The hours go before their business, so at no point does the server hold hours whose business
    // is already deleted.
    EXPECT_EQ(writes(), (QStringList{"DELETE /business-revenue-hour/h1",
                                     "DELETE /business-revenue-hour/h2", "DELETE /business/b1"}));
    EXPECT_TRUE(dialogs().isEmpty());
}

// One row of the tax number table. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores. An error of nullopt means that the number is accepted.
struct BusinessFieldCase {
    const char* name;
    QString taxNumber;
    std::optional<QString> error;
};

class BusinessTaxNumbers : public BusinessPageTest,
                           public ::testing::WithParamInterface<BusinessFieldCase> {};

TEST_P(BusinessTaxNumbers, AreCheckedBeforeAnythingIsSent) {
    open();
    press(QStringLiteral("newRecordButton"));
    fillRequired(QStringLiteral("Moda"), QStringLiteral("moda@ornek.com"));
    auto* tax = field(QStringLiteral("Vergi/T.C. Kimlik No (VKN/TCKN)"));
    tax->setText(GetParam().taxNumber);
    press(QStringLiteral("submitButton"));
    EXPECT_EQ(tax->errorText(), GetParam().error);
    if (GetParam().error) {
        EXPECT_TRUE(writes().isEmpty());
        EXPECT_EQ(controller.pageMode(), PageMode::Create);
    } else {
        // No hours were added, so an accepted number leads to exactly one write, the business
        // itself.
        ASSERT_TRUE(waitUntil([this] { return writes().size() == 1; }));
    }
}

// The identity number 10000000146 checks out: its odd places among the first nine add up to 2, and
// 2 * 7 - 0 = 14 gives the tenth digit 4. The first ten digits add up to 6, the last digit. Ending
// in 7 it fails. A number of 5 digits is turned down for its length, with a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Businesses, BusinessTaxNumbers,
    ::testing::Values(
        BusinessFieldCase{"EmptyIsAccepted", "  ", std::nullopt},
        BusinessFieldCase{"ValidIdentityNumber", "10000000146", std::nullopt},
        BusinessFieldCase{"WrongTaxCheckDigit", "1234567891", "Geçersiz VKN"},
        BusinessFieldCase{"WrongIdentityCheckDigit", "10000000147", "Geçersiz T.C. Kimlik No"},
        BusinessFieldCase{"WrongLength", "12345", "VKN 10, T.C. Kimlik No 11 haneli olmalıdır"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(BusinessPageTest, TheNameAndEmailAreRequired) {
    open();
    press(QStringLiteral("newRecordButton"));
    // Both messages are expected after a single submit, so validation may not stop at the first
    // empty field.
    press(QStringLiteral("submitButton"));
    EXPECT_EQ(field(QStringLiteral("İşletme Adı"))->errorText(), "İşletme Adını Giriniz");
    EXPECT_EQ(field(QStringLiteral("Email"))->errorText(), "Email giriniz");
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(BusinessPageTest, ACorporationWithoutANameIsChosenByItsId) {
    open();
    press(QStringLiteral("newRecordButton"));
    auto* choice = find<QComboBox>(QStringLiteral("corporationChoice"));
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->itemText(1), "c2");
    choice->setCurrentIndex(1);
    // Qt emits activated only when the user picks an item, not for setCurrentIndex(), so the test
    // emits it to stand in for the pick.
    Q_EMIT choice->activated(1);
    fillRequired(QStringLiteral("Moda"), QStringLiteral("moda@ornek.com"));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(waitUntil([this] { return writes().size() == 1; }));
    EXPECT_EQ(bodies("POST", "/business").at(0)["corporationId"], "c2");
}

TEST_F(BusinessPageTest, WithoutASelectedCorporationANewBusinessHasNoneAndNoChoiceIsShown) {
    // Both corporations still exist here. It is the missing selection that hides the choice, and
    // the business is then sent with an empty corporationId, not without the key.
    select(std::nullopt);
    open();
    press(QStringLiteral("newRecordButton"));
    EXPECT_EQ(find(QStringLiteral("corporationChoice")), nullptr);
    fillRequired(QStringLiteral("Moda"), QStringLiteral("moda@ornek.com"));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(waitUntil([this] { return writes().size() == 1; }));
    EXPECT_EQ(bodies("POST", "/business").at(0)["corporationId"], "");
}

TEST_F(BusinessPageTest, WithoutCorporationsNoFormOpens) {
    server.seed("/business", {businessRow("b1", "Kadıköy", "c1")});
    // Only the corporations are emptied; the selection stays c1, so the business is still listed
    // and its edit button can be pressed.
    corporations.corporations.set({});
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(waitForDialogs(1));
    EXPECT_EQ(dialogs(), QStringList{"Eksik Veri: Hiçbir şirket tanımı yok, lütfen önce şirket "
                                     "yetkisi alın ve/veya oluşturun"});
    press(cardNamed(QStringLiteral("Kadıköy")), QStringLiteral("editButton"));
    // Dialogs are counted from the start of the test: the new button caused the first and the edit
    // button the second. Neither may take the page out of the list.
    ASSERT_TRUE(waitForDialogs(2));
    EXPECT_EQ(controller.pageMode(), PageMode::List);
}

TEST_F(BusinessPageTest, NewHoursGrowTheFormWhichTheWheelScrolls) {
    open();
    press(QStringLiteral("newRecordButton"));
    // Enough cards to make the form taller than its viewport. If everything fitted, the scroll bar
    // would have no range and its value could not grow.
    for (int i = 0; i < 8; ++i) {
        press(QStringLiteral("addRevenueHour"));
    }
    ASSERT_TRUE(waitUntil([this] { return hourCards().size() == 8; }));
    // Lets the layout settle, since the card positions and the scroll range are read next.
    QApplication::processEvents();
    auto* form = find<QScrollArea>(QStringLiteral("recordFormScroller"));
    ASSERT_NE(form, nullptr);
    for (BusinessRevenueHourCard* card : hourCards()) {
        // Climbs to the nearest scroll area around the card. It must be the form's own, because a
        // nested one could take the wheel event for itself.
        QWidget* up = card->parentWidget();
        while (up && !qobject_cast<QScrollArea*>(up)) {
            up = up->parentWidget();
        }
        EXPECT_EQ(up, form) << "an hour sits in a list of its own";
    }
    BusinessRevenueHourCard* last = hourCards().back();
    const QPoint at = last->rect().center();
    const int before = form->verticalScrollBar()->value();
    // An angle delta of -120 is one notch of an ordinary wheel turned towards the user, which
    // scrolls down and so raises the scroll bar's value.
    QWheelEvent wheel(at, last->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // As the window system delivers it, so that Qt hands it on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(last, &wheel);
    EXPECT_GT(form->verticalScrollBar()->value(), before);
}

TEST_F(BusinessPageTest, TappingAnHourPicksItsTime) {
    open();
    press(QStringLiteral("newRecordButton"));
    press(QStringLiteral("addRevenueHour"));
    // The card is fetched on each tap because a pick replaces the cards. A failed ASSERT leaves
    // only this lambda, which is why the calls are wrapped in ASSERT_NO_FATAL_FAILURE.
    const auto tapHour = [this] {
        BusinessRevenueHourCard* card = hourCards().value(0);
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card->surface(), Qt::LeftButton, {}, QPoint(3, 3));
    };
    ASSERT_NO_FATAL_FAILURE(tapHour());
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("timePickerDialog")) != nullptr; }));
    find<QTimeEdit>(QStringLiteral("timePickerEditor"))->setTime(QTime(9, 30));
    press(QStringLiteral("timePickerOk"));
    ASSERT_TRUE(waitUntil([this] {
        // The condition is polled, so the empty check has to come before at(0), which may not be
        // called on an empty list.
        return !controller.revenueHours.isEmpty() && controller.revenueHours.at(0)->hour == 9;
    }));
    EXPECT_EQ(controller.revenueHours.at(0)->minute, 30);
    // The hours are shown again after the pick: the new cards appear a turn
    // of the event loop after the old ones were hidden.
    ASSERT_TRUE(waitUntil([this] {
        const BusinessRevenueHourCard* card = hourCards().value(0);
        if (!card) {
            return false;
        }
        for (AppInfoRow* row : card->findChildren<AppInfoRow*>()) {
            if (row->label() == "Dakika") {
                return row->shownValue() == "30";
            }
        }
        return false;
    }));

    ASSERT_NO_FATAL_FAILURE(tapHour());
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("timePickerDialog")) != nullptr; }));
    // A time unlike the stored 9:30, so that a cancelled dialog which still applied its value
    // would be noticed.
    find<QTimeEdit>(QStringLiteral("timePickerEditor"))->setTime(QTime(22, 0));
    press(QStringLiteral("timePickerCancel"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("timePickerDialog")) == nullptr; }));
    // Runs what the closing dialog may have queued, so that a late change of the hour would land
    // before the check.
    QApplication::processEvents();
    EXPECT_EQ(controller.revenueHours.at(0)->hour, 9);
}

TEST_F(BusinessPageTest, AnHourSavedOfflineIsMarkedPendingInTheBusinessJournal) {
    server.seed("/business", {businessRow("b1", "Kadıköy", "c1")});
    server.seed("/business-revenue-hour", {hourRow("h1", "b1", 8, "Sabah")});
    open();
    ASSERT_TRUE(
        openForm(QStringLiteral("Kadıköy"), QStringLiteral("editButton"), PageMode::Update));
    // Only the hour's PUT loses its connection. The business's own PUT gets through, which is why
    // the journal holds a single command.
    server.script("PUT", "/business-revenue-hour", ScriptedResponse::closeConnection(), -1);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    const auto queued = commands(businessBox("sync_journal"));
    ASSERT_EQ(queued.size(), 1u);
    // The hour's command sits in the journal of the business box, so the entity type is what tells
    // it from a command for the business itself.
    EXPECT_EQ(queued[0]->entityType(), "BusinessRevenueHour");
    EXPECT_EQ(queued[0]->action(), "UPDATE");

    ASSERT_TRUE(
        openForm(QStringLiteral("Kadıköy"), QStringLiteral("editButton"), PageMode::Update));
    ASSERT_EQ(hourCards().size(), 1);
    // isHidden() tells whether the tag itself was hidden, whereas isVisible() would also depend on
    // its parents being on screen.
    EXPECT_FALSE(hourCards()[0]->pendingTag()->isHidden());
}

}  // namespace

// The customer page against the test application server with real boxes:
// what each role may do, the search, the form's checks and what it sends,
// a refused update that leaves the list as it was, and the pending tag.

#include "screens/sales/customer_page.h"

#include <QLineEdit>

#include "../record_page_fixture.h"
#include "support/gtest_printers.h"
#include "support/snack_bar_log.h"
#include "widgets/app_button.h"
#include "widgets/app_help_button.h"
#include "widgets/app_empty_state.h"
#include "widgets/records/pending_tag.h"
#include "widgets/sales/customer_card.h"

namespace {

// Drives the page through its widgets by object name and checks both what it shows and what the
// server was asked. The fixture owns the service and controller and grants sales admin rights
// before each test; two parameterized fixtures run the same set-up over tables of roles and search
// texts. Rows are seeded before open(), as the page loads its list then. Later effects arrive
// through the event loop, so tests poll with waitUntil before they read cards, requests or snack
// bars.
Json customerRow(const char* id, const char* name, Json extra = Json::object()) {
    Json row{{"id", id},           {"corporationId", "c1"}, {"businessId", "b1"},
             {"name", name},       {"passive", false},      {"createTime", "2024-03-01T10:00:00"}};
    // Merged last, so a key in extra adds to the defaults or replaces one: {"phone": "0532"} adds
    // a phone, while a "passive" key would override false.
    row.update(extra);
    return row;
}

// The path names business b1, the same id customerRow puts in businessId; "Viewer" gives
// /BUSINESS_b1/SalesManager/Viewer.
QString customerSalesGroup(const char* role) {
    return u"/BUSINESS_b1/SalesManager/%1"_qs.arg(QString::fromUtf8(role));
}

class CustomerPageTest : public RecordPageTest {
protected:
    void SetUp() override {
        RecordPageTest::SetUp();
        // Admin is the default because it shows the new, edit and delete buttons, which the form
        // tests press.
        grant({customerSalesGroup("Admin")});
    }

    void grant(const QStringList& groups, const QStringList& roles = {}) {
        // Replaces the permissions as a whole, so a role test's own grant leaves nothing of the
        // admin group given in SetUp.
        session.currentPermissions = UserPermissions::fromClaims(groups, roles);
    }

    CustomerPage* open() { return show(new CustomerPage(controller)); }

    QList<CustomerCard*> customerCards() const {
        return shown<CustomerCard>(QStringLiteral("customerCard"));
    }
    // Names come in card order and are compared as lists, so a changed order fails a test as a
    // missing name would.
    QStringList names() const {
        QStringList found;
        for (CustomerCard* card : customerCards()) {
            found.append(card->findChild<ElidedLabel*>(QStringLiteral("customerName"))->text());
        }
        return found;
    }
    // True when at least one widget of that name is visible within its window. A widget that was
    // never built and one that is hidden, itself or through a parent, both count as not shown.
    static bool hasShown(QWidget* within, const QString& name) {
        for (auto* widget : within->findChildren<QWidget*>(name)) {
            if (widget->isVisibleTo(within->window())) {
                return true;
            }
        }
        return false;
    }
    // The card index counts the cards now on show, so after a search it points into the filtered
    // list. The result is false if the page mode is not reached in time, so callers assert on it.
    bool openForm(int card, const QString& action, PageMode mode) {
        press(customerCards().at(card), action);
        return waitUntil([this, mode] { return controller.pageMode() == mode; });
    }
    void search(const QString& text) {
        find<AppFormField>(QStringLiteral("customerSearch"))->lineEdit()->setText(text);
        // Runs the events the new text has queued, so names() can be read straight after the call.
        QApplication::processEvents();
    }
    // The window is const inside a const method, while snackBarLog takes a pointer to a non-const
    // widget.
    QStringList bars() const { return snackBarLog(const_cast<QWidget*>(&window)); }
    QString journal() const { return businessBox("sync_journal"); }

    // Declared before the controller built on it, so it is also destroyed after it.
    CustomerService service;
    CustomerController controller{service};
};

struct CustomerRoleCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    // False clears the session's business before the page opens.
    bool selectedBusiness;
    // Covers both the page's new button and the card's edit button; delete has its own flag.
    bool edits;
    bool deletes;
};

class CustomerPageRoles : public CustomerPageTest,
                          public ::testing::WithParamInterface<CustomerRoleCase> {};

TEST_P(CustomerPageRoles, OfferTheActionsTheRoleAllows) {
    const CustomerRoleCase& c = GetParam();
    grant(c.groups, c.roles);
    if (!c.selectedBusiness) {
        session.businessId.reset();
    }
    server.seed("/customer", {customerRow("cu1", "Ali")});
    open();
    if (!c.selectedBusiness) {
        // Without a business there is no box to list from: the card comes as
        // another screen's load would leave it.
        controller.records.replaceAll({Customer::fromJson(customerRow("cu1", "Ali"))});
    }
    ASSERT_TRUE(waitUntil([this] { return customerCards().size() == 1; }));
    EXPECT_EQ(hasShown(page, QStringLiteral("newRecordButton")), c.edits);
    EXPECT_EQ(hasShown(customerCards().at(0), QStringLiteral("customerEdit")), c.edits);
    EXPECT_EQ(hasShown(customerCards().at(0), QStringLiteral("customerDelete")), c.deletes);
}

// The two cases without a business differ only in where the right comes from: the group tied to b1
// gives nothing once no business is selected, while the global admin role still gives all three
// buttons. Admin of StockManager gives none on this page.
INSTANTIATE_TEST_SUITE_P(
    Roles, CustomerPageRoles,
    ::testing::Values(
        CustomerRoleCase{"Viewer", {customerSalesGroup("Viewer")}, {}, true, false, false},
        CustomerRoleCase{"Editor", {customerSalesGroup("Editor")}, {}, true, true, false},
        CustomerRoleCase{"Admin", {customerSalesGroup("Admin")}, {}, true, true, true},
        CustomerRoleCase{
            "OtherModule", {u"/BUSINESS_b1/StockManager/Admin"_qs}, {}, true, false, false},
        CustomerRoleCase{"NoBusiness", {customerSalesGroup("Admin")}, {}, false, false, false},
        CustomerRoleCase{"NoBusinessGlobalAdmin", {}, {u"admin"_qs}, false, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

// An empty names list also means that the empty state must be shown.
struct CustomerSearchCase {
    const char* name;
    QString text;
    QStringList names;
};

class CustomerPageSearch : public CustomerPageTest,
                           public ::testing::WithParamInterface<CustomerSearchCase> {};

TEST_P(CustomerPageSearch, KeepsTheCustomersWhoseNamePhoneOrTaxNumberHoldsTheText) {
    // For "532" the first row matches inside its phone "0532 111 22 33" and the second at the
    // start of its tax number 5320018844. The third holds 532 only in its e-mail and the fourth
    // nowhere, so two names are left.
    server.seed("/customer",
                {customerRow("cu1", "Ali Kaya", Json{{"phone", "0532 111 22 33"}}),
                 customerRow("cu2", "Bora Ltd", Json{{"taxNumber", "5320018844"}}),
                 customerRow("cu3", "Can", Json{{"email", "can532@example.com"}}),
                 customerRow("cu4", "İnci", Json{{"phone", "0216 000"}})});
    open();
    search(GetParam().text);
    EXPECT_EQ(names(), GetParam().names);
    const bool empty = hasShown(page, QStringLiteral("emptyState"));
    EXPECT_EQ(empty, GetParam().names.isEmpty());
    if (empty) {
        EXPECT_EQ(find<AppEmptyState>(QStringLiteral("emptyState"))->messageLabel()->text(),
                  u"Müşteri bulunamadı."_qs);
        // A search without a hit must not take away the way to add a customer.
        EXPECT_TRUE(hasShown(page, QStringLiteral("newRecordButton")));
    }
    // The single grid request is the one made on opening: searching filters the loaded list and
    // asks the server for nothing.
    EXPECT_EQ(server.requestsTo("POST", "/customer/grid").size(), 1u);
}

// The text is trimmed and lowered before it is compared: three blanks become an empty text and
// keep all four rows, and " BORA " becomes "bora", which "Bora Ltd" holds.
INSTANTIATE_TEST_SUITE_P(
    Texts, CustomerPageSearch,
    ::testing::Values(
        CustomerSearchCase{"Blanks", u"   "_qs, {u"Ali Kaya"_qs, u"Bora Ltd"_qs, u"Can"_qs, u"İnci"_qs}},
        // The e-mail is not searched.
        CustomerSearchCase{"PhoneOrTaxNumber", u"532"_qs, {u"Ali Kaya"_qs, u"Bora Ltd"_qs}},
        CustomerSearchCase{"NameTrimmedAndLowered", u" BORA "_qs, {u"Bora Ltd"_qs}},
        CustomerSearchCase{"EmailOnly", u"example.com"_qs, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CustomerPageTest, TheHelpIsTitledMusteriYonetimi) {
    open();
    auto* help = find<AppHelpButton>(QStringLiteral("helpButton"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), u"Müşteri Yönetimi"_qs);
    QStringList steps;
    for (const TutorialStep& step : help->steps()) {
        steps.append(step.title);
    }
    // Titles are compared in order, so adding, renaming or moving a help step needs a change here.
    EXPECT_EQ(steps, (QStringList{u"Genel Bakış"_qs, u"Vergi Bilgileri"_qs}));
}

TEST_F(CustomerPageTest, TheSearchStaysAfterAVisitToTheForm) {
    server.seed("/customer", {customerRow("cu1", "Ali"), customerRow("cu2", "Bora")});
    open();
    search(u"bor"_qs);
    // Card 0 is Bora, not Ali, because the search has already narrowed the list.
    ASSERT_TRUE(openForm(0, QStringLiteral("customerEdit"), PageMode::Update));
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    // Names are read only once loading has ended, so they are those of the settled list.
    ASSERT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
    EXPECT_EQ(find<AppFormField>(QStringLiteral("customerSearch"))->text(), u"bor"_qs);
    EXPECT_EQ(names(), QStringList{u"Bora"_qs});
}

TEST_F(CustomerPageTest, ABlankNameIsRefusedAndTheRestIsSentTrimmedOrLeftOut) {
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Create; }));
    field(u"Ad *"_qs)->setText(u"   "_qs);
    press(QStringLiteral("submitButton"));
    EXPECT_EQ(field(u"Ad *"_qs)->errorLabel()->text(), u"Zorunlu alan"_qs);
    // Opening the page has already posted to /customer/grid, so this holds only because requests
    // are matched by their whole path.
    EXPECT_TRUE(server.requestsTo("POST", "/customer").empty());

    field(u"Ad *"_qs)->setText(u"  Deniz Ak  "_qs);
    field(u"Telefon"_qs)->setText(u" 0532 1 "_qs);
    field(u"E-posta"_qs)->setText(u"   "_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    const Json sent = server.requestsTo("POST", "/customer").at(0).json();
    EXPECT_EQ(sent["name"], "Deniz Ak");
    EXPECT_EQ(sent["phone"], "0532 1");
    // A field filled with blanks is left out like the IBAN, which was never touched; neither is
    // sent as an empty string.
    EXPECT_FALSE(sent.contains("email"));
    EXPECT_FALSE(sent.contains("iban"));
    EXPECT_TRUE(bars().contains(u"İşlem başarılı."_qs));
    ASSERT_TRUE(waitUntil([this] { return names() == QStringList{u"Deniz Ak"_qs}; }));
}

TEST_F(CustomerPageTest, DeletingAsksNoChecksAndNamesTheCustomer) {
    // A stored name of blanks would fail the form's check.
    server.seed("/customer", {customerRow("cu1", "  ")});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("customerDelete"), PageMode::Delete));
    // The stored name is quoted untrimmed, so both blanks stand between the quotation marks.
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("deleteWarning"))->text(),
              u"\"  \" müşterisini silmek istediğinize emin misiniz?"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(server.requestsTo("DELETE", "/customer/cu1").size(), 1u);
    EXPECT_TRUE(waitUntil([this] { return customerCards().isEmpty(); }));
}

TEST_F(CustomerPageTest, ARefusedUpdateShowsOnlyTheServersReasonAndLeavesTheCardAsItWas) {
    server.seed("/customer", {customerRow("cu1", "Ali", Json{{"phone", "0532"}})});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("customerEdit"), PageMode::Update));
    field(u"Ad *"_qs)->setText(u"Ali Veli"_qs);
    field(u"Telefon"_qs)->setText(u"0555"_qs);
    server.script("PUT", "/customer", ScriptedResponse::json(409, Json{{"message", "Vergi no kayıtlı."}}));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return !bars().isEmpty(); }));
    // The bar can appear before the submit has wound down, so the form is examined only when its
    // button is free again.
    ASSERT_TRUE(waitUntil([this] {
        return !find<AppButton>(QStringLiteral("submitButton"))->isBusy();
    }));
    // Comparing the whole list proves that no general failure text comes beside the server's
    // reason. The log marks failure bars with a leading "!".
    EXPECT_EQ(bars(), QStringList{u"!Vergi no kayıtlı."_qs});
    EXPECT_EQ(controller.pageMode(), PageMode::Update);
    EXPECT_EQ(field(u"Ad *"_qs)->text(), u"Ali Veli"_qs);
    // The form keeps the typed "Ali Veli" for another try, while the controller's record still has
    // the old name and phone: a refused write must not reach the list.
    EXPECT_EQ(controller.customers().at(0).name, u"Ali"_qs);
    EXPECT_EQ(controller.customers().at(0).phone, u"0532"_qs);

    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(names(), QStringList{u"Ali"_qs});
}

TEST_F(CustomerPageTest, AnOfflineUpdateCountsAsDoneAndIsPendingUntilTheJournalLetsItGo) {
    // Shortens the deadline for writes, so the update that cannot reach the server gives up
    // quickly. It holds until the test ends.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    server.seed("/customer", {customerRow("cu1", "Ali")});
    open();
    EXPECT_FALSE(customerCards().at(0)->pendingTag()->isPending());
    ASSERT_TRUE(openForm(0, QStringLiteral("customerEdit"), PageMode::Update));
    field(u"Ad *"_qs)->setText(u"Ali Veli"_qs);
    server.script("PUT", "/customer", ScriptedResponse::closeConnection(), -1);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(bars().contains(u"İşlem başarılı."_qs));
    // The update that could not be delivered waits in the journal as a single command, and that
    // entry is what the tag reflects.
    ASSERT_EQ(commands(journal()).size(), 1u);
    EXPECT_EQ(commands(journal()).at(0)->action(), "UPDATE");
    // Cards are fetched anew on each poll, since a reload may replace them, and the emptiness
    // check guards at(0) while there are none.
    ASSERT_TRUE(waitUntil([this] {
        return !customerCards().isEmpty() && !customerCards().at(0)->pendingTag()->isHidden();
    }));
    EXPECT_EQ(customerCards().at(0)->pendingTag()->text(), u"Beklemede"_qs);

    // The first grid request came from opening, the second from the return to the list. Waiting
    // for that load to end keeps it from being mistaken for the cause of the tag's change.
    ASSERT_TRUE(waitUntil([this] {
        return server.requestsTo("POST", "/customer/grid").size() == 2 && !controller.isLoading();
    }));
    // Emptying the box stands in for a finished sync. No reload is asked for here, so the card has
    // to notice the journal's change.
    boxes->store().box<LocalCommand>(journal().toStdString()).clear();
    EXPECT_TRUE(waitUntil([this] {
        return !customerCards().isEmpty() && customerCards().at(0)->pendingTag()->isHidden();
    }));
}

}  // namespace

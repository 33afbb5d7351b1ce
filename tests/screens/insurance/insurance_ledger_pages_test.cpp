// The agency's accounts, bank accounts and income and expense pages against
// the test application server: the balances and totals, the account tabs,
// the amount check and the finance gate.

#include "screens/insurance/insurance_ledger_pages.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabBar>

#include <functional>

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "insurance_screen_fixture.h"
#include "screens/insurance/insurance_policy_page.h"
#include "support/gtest_printers.h"
#include "support/in_view.h"
#include "support/scroll_to_end.h"
#include "support/teardown_turns.h"
#include "widgets/animations/screen_switcher.h"
#include "widgets/app_empty_state.h"
#include "widgets/staged_build.h"

namespace {

// Goes through fromJson, so the balance cases work on parsed records rather than on hand-filled
// ones. A null bankAccountId leaves the key out altogether, which is how the cases make a
// transaction that belongs to no account.
InsuranceTransaction ledgerMove(const char* type, double amount, const char* bankAccountId) {
    Json json{{"type", type}, {"amount", amount}};
    if (bankAccountId) {
        json["bankAccountId"] = bankAccountId;
    }
    return InsuranceTransaction::fromJson(json);
}

// --- balances -----------------------------------------------------------------------

struct LedgerBalanceCase {
    const char* name;
    Json account;
    std::vector<InsuranceTransaction> moves;
    // Expected text after fmtMoney, so a case checks the sum and its rounding to two decimals
    // together.
    QString shown;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as the struct. Without it a failing case would be shown as raw bytes
// instead of its name.
std::ostream& operator<<(std::ostream& out, const LedgerBalanceCase& c) {
    return out << c.name;
}

class InsuranceBankBalance : public ::testing::TestWithParam<LedgerBalanceCase> {};

// Calls the static balance function directly, with no window or server, so only the arithmetic is
// under test: opening balance, plus INCOME linked to the account, minus what else is linked to it.
TEST_P(InsuranceBankBalance, AddsLinkedIncomeAndTakesEverythingElseLinked) {
    const InsuranceBankAccount account = InsuranceBankAccount::fromJson(GetParam().account);
    EXPECT_EQ(fmtMoney(InsuranceBankAccountPage::balance(account, GetParam().moves)),
              GetParam().shown);
}

// 1000 + 250 - 100 gives 1.150,00. In the second case one move has no account and the other names
// k2, so k1 keeps its 1000. TRANSFER is not INCOME, so it takes 300 off and leaves 700. The last
// case has no opening balance, which counts as zero. Its 0.1 + 0.2 is not exactly 0.3 in binary
// floating point but must still show as 0,30, and its expense without an amount changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Moves, InsuranceBankBalance,
    ::testing::Values(
        LedgerBalanceCase{"income_and_expense",
                          {{"id", "k1"}, {"openingBalance", 1000}},
                          {ledgerMove("INCOME", 250, "k1"), ledgerMove("EXPENSE", 100, "k1")},
                          u"1.150,00 ₺"_qs},
        LedgerBalanceCase{"unlinked_and_other_account",
                          {{"id", "k1"}, {"openingBalance", 1000}},
                          {ledgerMove("INCOME", 250, nullptr), ledgerMove("EXPENSE", 70, "k2")},
                          u"1.000,00 ₺"_qs},
        LedgerBalanceCase{"another_type_lowers",
                          {{"id", "k1"}, {"openingBalance", 1000}},
                          {ledgerMove("TRANSFER", 300, "k1")},
                          u"700,00 ₺"_qs},
        LedgerBalanceCase{
            "no_opening_balance_and_cents",
            {{"id", "k1"}},
            {ledgerMove("INCOME", 0.1, "k1"), ledgerMove("INCOME", 0.2, "k1"),
             InsuranceTransaction::fromJson({{"type", "EXPENSE"}, {"bankAccountId", "k1"}})},
            u"0,30 ₺"_qs}));

// Adds nothing to the shared fixture. It gives the page tests here a suite name of their own and
// is the base of the parameterised suites further down.
class InsuranceLedgerPageTest : public InsuranceScreenTest {};

TEST_F(InsuranceLedgerPageTest, BankRowsAndTheTotalFollowTheTransactions) {
    // Seeded with Ziraat first, so the expected order below can't come from the order of the
    // records. The second bank has neither label nor IBAN.
    server.seed("/insurance-bank-account",
                {insuranceScreenRecord("k1", {{"bankName", "Ziraat"},
                                              {"label", "Ana Vadesiz TL"},
                                              {"iban", "TR33"},
                                              {"openingBalance", 1000}}),
                 insuranceScreenRecord("k2", {{"bankName", "Vakıf"}, {"openingBalance", 500}})});
    server.seed("/insurance-transaction",
                {insuranceScreenRecord(
                     "t1", {{"type", "INCOME"}, {"amount", 250}, {"bankAccountId", "k1"}}),
                 insuranceScreenRecord(
                     "t2", {{"type", "EXPENSE"}, {"amount", 100}, {"bankAccountId", "k1"}})});
    openScreen(new InsuranceBankAccountPage);
    ASSERT_TRUE(waitForList());
    // Asserted rather than expected, because the lines below index rows()[0] and rows()[1] and
    // would read past the end of a shorter list.
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 2; }));
    // By bank name.
    EXPECT_EQ(titles(), (QStringList{u"Vakıf"_qs, u"Ziraat"_qs}));
    // No seeded transaction names k2, so its row shows the bare opening balance.
    EXPECT_EQ(rowText(rows()[0], "insuranceRowAmount"), u"500,00 ₺"_qs);
    EXPECT_EQ(rowText(rows()[1], "insuranceRowSubtitle"), u"Ana Vadesiz TL · TR33"_qs);
    // 1000 + 250 - 100, the same rule as in the balance cases above but now through the loaded
    // lists.
    EXPECT_EQ(rowText(rows()[1], "insuranceRowAmount"), u"1.150,00 ₺"_qs);
    // 500 + 1150. Polled, because the card may get its value later than the rows do.
    EXPECT_TRUE(waitUntil([this] { return metric("insuranceBankTotal") == u"1.650,00 ₺"_qs; }))
        << metric("insuranceBankTotal").toStdString();

    // A transaction saved anywhere changes the balance on screen.
    runCoroutine(registered.transactions().saveRecord(InsuranceTransaction::fromJson(
        {{"type", "EXPENSE"}, {"amount", 49.9}, {"bankAccountId", "k2"}})));
    // 500 - 49.9 leaves 450,10. The size is tested first inside the condition, since the rows may
    // be rebuilt between two polls and indexing an empty list would crash instead of waiting.
    ASSERT_TRUE(waitUntil([this] {
        return rows().size() == 2 && rowText(rows()[0], "insuranceRowAmount") == u"450,10 ₺"_qs;
    }));
    // The new expense names k2 only, so the balance of k1 must stay as it was.
    EXPECT_EQ(rowText(rows()[1], "insuranceRowAmount"), u"1.150,00 ₺"_qs);
    // 450,10 + 1150,00, so the total has to follow the saved transaction as well as the row.
    EXPECT_TRUE(waitUntil([this] { return metric("insuranceBankTotal") == u"1.600,10 ₺"_qs; }));
}

// With no records the card must still show a formatted zero rather than stay blank.
TEST_F(InsuranceLedgerPageTest, WithoutBankAccountsTheTotalIsZeroAboveTheEmptyList) {
    openScreen(new InsuranceBankAccountPage);
    ASSERT_TRUE(waitForList());
    auto* total = find<AppMetricCard>(u"insuranceBankTotal"_qs);
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(waitUntil([total] { return total->shownValue() == u"0,00 ₺"_qs; }))
        << total->shownValue().toStdString();
    AppEmptyState* empty = nullptr;
    // The window may hold empty states that are hidden at the moment, so the loop keeps one that
    // would be on screen. isVisibleTo looks at the chain up to the window and does not depend on
    // the window itself being shown.
    for (AppEmptyState* state : window.findChildren<AppEmptyState*>()) {
        if (state->isVisibleTo(&window)) {
            empty = state;
        }
    }
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->messageLabel()->text(), u"Kayıt bulunamadı."_qs);
    // Both corners are mapped into window coordinates, as positions relative to different parents
    // can't be compared. The smaller y is the higher one.
    EXPECT_LT(total->mapTo(&window, QPoint()).y(), empty->mapTo(&window, QPoint()).y());
}

// --- accounts -----------------------------------------------------------------------

TEST_F(InsuranceLedgerPageTest, EachAccountTabListsItsTypes) {
    // One record for each type that matters: MUSTERI belongs to the first tab, TEDARIKCI and
    // SIGORTA_SIRKETI to the second. BANKA belongs to neither, so "Başka" must not appear on
    // either tab.
    server.seed("/insurance-account",
                {insuranceScreenRecord("a1", {{"type", "MUSTERI"},
                                              {"name", "Ayşe"},
                                              {"taxNumber", "123"},
                                              {"email", "ayse@ornek.com"}}),
                 insuranceScreenRecord("a2", {{"type", "TEDARIKCI"}, {"name", "Kırtasiye"}}),
                 insuranceScreenRecord("a3", {{"type", "SIGORTA_SIRKETI"}, {"name", "Boğaziçi"}}),
                 insuranceScreenRecord("a4", {{"type", "BANKA"}, {"name", "Başka"}})});
    auto* accounts = openScreen(new InsuranceAccountPage);
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    EXPECT_EQ(titles(), QStringList{u"Ayşe"_qs});
    // The subtitle joins the tax number and the e-mail address, so the address is visible in the
    // row even though the search below must not match it.
    EXPECT_EQ(rowText(rows()[0], "insuranceRowSubtitle"), u"123 · ayse@ornek.com"_qs);
    // The customers tab lists a single type, so its rows carry no type tag, unlike those of the
    // second tab.
    EXPECT_TRUE(tagsOf(rows()[0]).isEmpty());
    // The e-mail address is not searched.
    find<AppFormField>(u"recordSearch"_qs)->lineEdit()->setText(u"ornek"_qs);
    EXPECT_TRUE(rows().isEmpty());

    // Index 1 holds the accounts that are not customers. The search text typed above belongs to
    // the first tab and must not narrow this one.
    accounts->tabs()->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 2; }));
    // Ordered by name, the reverse of the seeding order. Each row's tag tells which of the tab's
    // two types it has.
    EXPECT_EQ(titles(), (QStringList{u"Boğaziçi"_qs, u"Kırtasiye"_qs}));
    EXPECT_EQ(tagsOf(rows()[0]), QStringList{u"Sigorta Şirketi"_qs});
    EXPECT_EQ(tagsOf(rows()[1]), QStringList{u"Tedarikçi"_qs});
}

TEST_F(InsuranceLedgerPageTest, TheCustomersTabSavesACustomerWithoutATypeField) {
    auto* accounts = openScreen(new InsuranceAccountPage);
    ASSERT_TRUE(waitForList());
    press(u"newRecordButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    // The customer form has no type to choose. The MUSTERI found in the request further down
    // therefore has to be supplied by the page itself.
    EXPECT_EQ(input("type"), nullptr);
    EXPECT_EQ(accounts->customers()->formView().form().field(u"type"_qs), nullptr);
    input("name")->setText(u"Yeni Müşteri A.Ş."_qs);
    press(u"submitButton"_qs);
    // Waits for the request to arrive before front() is called, which is undefined on an empty
    // list.
    ASSERT_TRUE(
        waitUntil([this] { return !server.requestsTo("POST", "/insurance-account").empty(); }));
    const Json sent = server.requestsTo("POST", "/insurance-account").front().json();
    EXPECT_EQ(sent["type"], "MUSTERI");
    EXPECT_EQ(sent["name"], "Yeni Müşteri A.Ş.");

    const InsuranceForm& other = accounts->others()->formView().form();
    ASSERT_NE(other.field(u"type"_qs), nullptr);
    // Opened through the form view rather than the button, since the second tab is not the one on
    // screen. The empty object means that no value is preset, so the choice read below is the
    // form's own default.
    accounts->others()->formView().openCreate(Json::object());
    QStringList labels;
    for (const InsuranceChoice& choice : other.entries(u"type"_qs)) {
        labels.append(choice.label);
    }
    // Only the two types that the second tab lists are offered, so a customer can't be created
    // from it. The first entry is also the one chosen by default.
    EXPECT_EQ(labels, (QStringList{u"Sigorta Şirketi"_qs, u"Tedarikçi"_qs}));
    EXPECT_EQ(other.chosen(u"type"_qs), u"SIGORTA_SIRKETI"_qs);
    accounts->others()->formView().close();
}

// --- income and expenses ------------------------------------------------------------

TEST_F(InsuranceLedgerPageTest, ExpensesShowSignedInRedAndTheTotalIgnoresTheSearch) {
    // The income record t3 must stay off this page and out of its total. The blank description of
    // t2 is there for the title fallback, and t2 also has no date.
    server.seed(
        "/insurance-transaction",
        {insuranceScreenRecord("t1", {{"type", "EXPENSE"},
                                      {"amount", 49.9},
                                      {"category", "Faturalar"},
                                      {"description", "Elektrik"},
                                      {"transactionDate", "2024-06-10"}}),
         insuranceScreenRecord("t2", {{"type", "EXPENSE"},
                                      {"amount", 100},
                                      {"category", "Pazarlama"},
                                      {"description", ""}}),
         insuranceScreenRecord(
             "t3", {{"type", "INCOME"}, {"amount", 500}, {"category", "Kasko Komisyonu"}})});
    openScreen(new InsuranceExpensePage);
    ASSERT_TRUE(waitForList());
    // Two of the three records are expenses. The assertion also protects the two row indexes used
    // below.
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 2; }));
    InsuranceRowCard* electricity = rows()[0];
    EXPECT_EQ(rowText(electricity, "insuranceRowTitle"), u"Elektrik"_qs);
    EXPECT_EQ(rowText(electricity, "insuranceRowSubtitle"), u"10.06.2024 · Faturalar"_qs);
    // The stored amount is a positive 49.9. The minus sign belongs to the row of an expense, while
    // the total below is shown without one.
    EXPECT_EQ(rowText(electricity, "insuranceRowAmount"), u"-49,90 ₺"_qs);
    auto* amount = electricity->findChild<ElidedLabel*>(u"insuranceRowAmount"_qs);
    // The danger colour is passed through AppTokens::readable here too, because the label uses the
    // adjusted shade and not the raw constant.
    EXPECT_EQ(amount->textStyle().color, AppTokens::readable(QColor::fromRgba(AppColors::kDanger)));
    // Without a description the category is the title.
    EXPECT_EQ(rowText(rows()[1], "insuranceRowTitle"), u"Pazarlama"_qs);
    // 49.9 + 100. Had the income been counted, its 500 would show up here.
    EXPECT_TRUE(waitUntil([this] { return metric("insuranceTransactionTotal") == u"149,90 ₺"_qs; }))
        << metric("insuranceTransactionTotal").toStdString();

    // Lower-case text has to find "Elektrik". Waiting for the titles also makes sure that the
    // filter has taken effect before the total is read again.
    find<AppFormField>(u"recordSearch"_qs)->lineEdit()->setText(u"elektrik"_qs);
    EXPECT_TRUE(waitUntil([this] { return titles() == QStringList{u"Elektrik"_qs}; }))
        << titles().join(u'|').toStdString();
    // Still both expenses: only one row of 49,90 is left in the list, yet the total does not
    // shrink to it.
    EXPECT_TRUE(waitUntil([this] { return metric("insuranceTransactionTotal") == u"149,90 ₺"_qs; }))
        << metric("insuranceTransactionTotal").toStdString();
}

// Uses WithParamInterface because the page fixture already derives from testing::Test.
// TestWithParam would bring in that base a second time.
class InsuranceLedgerAmounts : public InsuranceLedgerPageTest,
                               public ::testing::WithParamInterface<const char*> {};

// Runs once for each refused amount, then corrects the same open form and saves it, so it also
// shows that a refusal leaves the form usable.
TEST_P(InsuranceLedgerAmounts, AnAmountNotAboveZeroIsRefused) {
    // One bank with a label and one without, to cover both forms of the choice text: the label
    // follows the bank name only where there is one.
    server.seed("/insurance-bank-account",
                {insuranceScreenRecord("k1", {{"bankName", "Ziraat"}, {"label", "Ana Vadesiz TL"}}),
                 insuranceScreenRecord("k2", {{"bankName", "Vakıf"}})});
    auto* income = openScreen(new InsuranceIncomePage);
    ASSERT_TRUE(waitForList());
    press(u"newRecordButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    InsuranceForm& form = income->page()->formView().form();
    QStringList banks;
    for (const InsuranceChoice& choice : form.entries(u"bankAccountId"_qs)) {
        banks.append(choice.label);
    }
    // In the bank accounts' list order, by bank name.
    EXPECT_EQ(banks, (QStringList{u"—"_qs, u"Vakıf"_qs, u"Ziraat · Ana Vadesiz TL"_qs}));
    // Nothing was typed here: a new record starts with the fixture's current day, 15 June 2024.
    EXPECT_EQ(input("transactionDate")->text(), u"15.06.2024"_qs);
    form.choose(u"category"_qs, u"Kasko Komisyonu"_qs);
    input("amount")->setText(QString::fromUtf8(GetParam()));
    press(u"submitButton"_qs);
    // Waiting for the message comes first. Only then does the absence of a request below mean
    // something, because the submit has been handled by that time.
    ASSERT_TRUE(waitUntil([this] { return bars->contains(u"Tutar sıfırdan büyük olmalı."_qs); }));
    EXPECT_TRUE(formOpen(PageMode::Create));
    EXPECT_TRUE(server.requestsTo("POST", "/insurance-transaction").empty());

    // The comma is the decimal separator on input, so "12,5" has to reach the server as the number
    // 12.5.
    input("amount")->setText(u"12,5"_qs);
    press(u"submitButton"_qs);
    ASSERT_TRUE(
        waitUntil([this] { return !server.requestsTo("POST", "/insurance-transaction").empty(); }));
    // Takes the first request sent to this path, so a refused amount that had slipped through
    // would be found here instead of 12.5.
    const Json sent = server.requestsTo("POST", "/insurance-transaction").front().json();
    // The test never picks a type. INCOME comes from the page that the form was opened on.
    EXPECT_EQ(sent["type"], "INCOME");
    EXPECT_EQ(sent["amount"], 12.5);
    // The field shows 15.06.2024, but the request carries the ISO form of the same day.
    EXPECT_EQ(sent["transactionDate"], "2024-06-15");
}

// Zero is the boundary that must still be refused, and -5 stands for the values below it.
INSTANTIATE_TEST_SUITE_P(Amounts, InsuranceLedgerAmounts, ::testing::Values("0", "-5"));

struct LedgerGateCase {
    const char* name;
    // A factory and not a widget, because parameters are created while tests are registered. A
    // QWidget can't be copied and needs a running QApplication, so the page is made inside the
    // test body.
    std::function<QWidget*()> make;
};

std::ostream& operator<<(std::ostream& out, const LedgerGateCase& c) {
    return out << c.name;
}

class InsuranceLedgerGate : public InsuranceLedgerPageTest,
                            public ::testing::WithParamInterface<LedgerGateCase> {};

TEST_P(InsuranceLedgerGate, AUserWhoMayNotEditSeesTheGateAndNothingLoads) {
    // Granted before the page is made, so that the page is built with the viewer's rights from the
    // start.
    grant({insuranceScreenRole("Viewer")});
    openScreen(GetParam().make());
    auto* gate = find<AppEmptyState>(u"insuranceFinanceGate"_qs);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->messageLabel()->text(), u"Bu ekranı görüntüleme yetkiniz yok."_qs);
    // Gives queued work a turn. A load that was only posted to the event loop would otherwise not
    // have run yet, and the checks below would pass for the wrong reason.
    QApplication::processEvents();
    // The three grids are checked for each page, not just its own, since a page can need other
    // lists too: bank balances, for example, are worked out from the transactions.
    for (const char* grid : {"/insurance-transaction/grid", "/insurance-bank-account/grid",
                             "/insurance-policy/grid"}) {
        EXPECT_TRUE(server.requestsTo("POST", grid).empty()) << grid;
    }
}

// The income and expense pages are listed separately because each is a screen class of its own,
// and each has to show the gate.
INSTANTIATE_TEST_SUITE_P(
    Pages, InsuranceLedgerGate,
    ::testing::Values(LedgerGateCase{"bank_accounts", [] { return new InsuranceBankAccountPage; }},
                      LedgerGateCase{"income", [] { return new InsuranceIncomePage; }},
                      LedgerGateCase{"expense", [] { return new InsuranceExpensePage; }}));

// --- leaving -----------------------------------------------------------------------

struct LeavingCase {
    const char* name;
    const char* path;
    Json fields;  // of every seeded record
    // Makes the screen inside the test body, for the same reason as in LedgerGateCase.
    std::function<QWidget*()> make;
};

std::ostream& operator<<(std::ostream& out, const LeavingCase& c) {
    return out << c.name;
}

class InsuranceScreenLeaving : public InsuranceLedgerPageTest,
                               public ::testing::WithParamInterface<LeavingCase> {};

// Left from the screen switcher, a screen holding kit pages hands over their
// cards: out of view at once, the pages stopped, the cards gone over several
// turns.
TEST_P(InsuranceScreenLeaving, LeftFromTheSwitcherItsCardsGoOverSeveralTurns) {
    // Enough cards that removing them is expected to take more than one turn, which the end of the
    // test checks.
    constexpr int kRecords = 40;
    std::vector<Json> records;
    for (int i = 0; i < kRecords; ++i) {
        // Starting at 100 keeps the ids three digits long, r100 to r139, so text order and number
        // order agree. Counting from 0 would put "r10" before "r2".
        const std::string id = "r" + std::to_string(100 + i);
        // A copy, since the parameter is const and shared, while each record gets its own
        // description.
        Json fields = GetParam().fields;
        fields["description"] = "Kayıt " + std::to_string(i);
        records.push_back(insuranceScreenRecord(id.c_str(), fields));
    }
    server.seed(GetParam().path, records);
    auto* switcher = new ScreenSwitcher;
    window.layout()->addWidget(switcher);
    window.show();
    // A QPointer turns null when its widget is deleted. That is how the test sees the end of a
    // screen that it does not delete itself.
    QPointer<QWidget> left = GetParam().make();
    switcher->setScreen(left, u"insurance"_qs);
    // Scrolls again on each poll, because the list may add further cards only once its end is
    // reached. The running count must be zero as well, so that no staged build is still going when
    // the screen is left.
    ASSERT_TRUE(waitUntil([&] {
        scrollToEnd(left, u"recordList"_qs);
        return rows().size() == kRecords && StagedBuild::runningCount() == 0;
    })) << rows().size();
    // Set up while the screen is still complete and before it is left, so that the turns are
    // counted from the start.
    const TeardownTurns teardown(left);
    ASSERT_TRUE(teardown.consents());
    // The wait above guarantees 40 rows, so constLast has an element to return. This card stands
    // for the others when the test checks that they are gone.
    QPointer<QWidget> lastRow = rows().constLast();
    // Plain pointers, collected while the screen is whole. They may be used only as long as the
    // screen lives, so the loop over them comes before the wait for its deletion.
    const QList<RecordPage*> pages = left->findChildren<RecordPage*>();
    ASSERT_FALSE(pages.isEmpty());

    // Nothing between here and the wait below runs the event loop, so these checks see the state
    // in the very turn that leaves the screen: still alive, out of view and with its pages
    // retired.
    switcher->setScreen(new QWidget, u"home"_qs);
    ASSERT_TRUE(left);
    EXPECT_FALSE(inView(left));
    for (RecordPage* stopped : pages) {
        EXPECT_TRUE(stopped->isRetired());
    }
    EXPECT_EQ(teardown.turns(), 0) << "nothing of it goes in the turn that leaves it";
    ASSERT_TRUE(waitUntil([&] { return left.isNull(); }));
    // One turn would mean that the cards went in a single block, which is what spreading the work
    // avoids.
    EXPECT_GT(teardown.turns(), 1);
    EXPECT_TRUE(lastRow.isNull());
    // No staged build may be left running for a screen that no longer exists.
    EXPECT_EQ(StagedBuild::runningCount(), 0);
    // Deleted here rather than with the window. A QWidget removes itself from its parent on
    // deletion, so the window does not delete it a second time.
    delete switcher;
}

// The fields give each record the type that the opened page lists first: MUSTERI for the customers
// tab, EXPENSE for the expense page. With another type the wait for 40 rows would never be met.
INSTANTIATE_TEST_SUITE_P(
    Screens, InsuranceScreenLeaving,
    ::testing::Values(
        LeavingCase{"policies", "/insurance-policy", Json{{"policyNo", "KSK"}},
                    [] { return new InsurancePolicyPage; }},
        LeavingCase{"accounts", "/insurance-account", Json{{"type", "MUSTERI"}, {"name", "Ayşe"}},
                    [] { return new InsuranceAccountPage; }},
        LeavingCase{"bank_accounts", "/insurance-bank-account", Json{{"bankName", "Ziraat"}},
                    [] { return new InsuranceBankAccountPage; }},
        LeavingCase{"expense", "/insurance-transaction",
                    Json{{"type", "EXPENSE"}, {"amount", 10}, {"category", "Faturalar"}},
                    [] { return new InsuranceExpensePage; }}));

}  // namespace

// The policies and cheques page against the test application server: the
// rows' badges, tags, accents and renewal actions, the form's date check,
// the PDF reading into a draft, and the bulk upload's run and queue.

#include "screens/insurance/insurance_policy_page.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include "widgets/elided_label.h"

#include "config/app_colors.h"
#include "insurance_screen_fixture.h"
#include "support/gtest_printers.h"
#include "support/recording_file_dialogs.h"

namespace {

constexpr const char* kPolicyPath = "/insurance-policy";

// One customer and one insurer. The tests refer to them by id: policies and cheques point to a1,
// whose name then appears in their titles, and the choice lists are told apart by the two types.
Json policyAccounts() {
    return Json::array(
        {insuranceScreenRecord("a1", {{"type", "MUSTERI"}, {"name", "Ayşe Yılmaz"}}),
         insuranceScreenRecord("s1", {{"type", "SIGORTA_SIRKETI"}, {"name", "Boğaziçi Sigorta"}})});
}

class InsurancePolicyPageTest : public InsuranceScreenTest {
protected:
    // The base set-up runs first, then the accounts are seeded before a page is opened, so that
    // the first load can already turn accountId a1 into a name.
    void SetUp() override {
        InsuranceScreenTest::SetUp();
        server.seed("/insurance-account", policyAccounts().get<std::vector<Json>>());
    }

    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so compile only in
    // functions returning void. After a failed wait the test therefore goes on with the page it
    // got.
    InsurancePolicyPage* open() {
        auto* made = openScreen(new InsurancePolicyPage);
        EXPECT_TRUE(waitForList());
        return made;
    }
    // Looks the tab up in the window on each call, so a page must have been opened first. Before
    // that it returns null.
    InsurancePolicyTab* tab() const { return window.findChild<InsurancePolicyTab*>(); }

    // Creates a real file, because the upload has to read it from disk. The few bytes are enough,
    // since what is "read" from the PDF comes from the scripted server replies. The name matters
    // more: the bulk tests expect it in messages, form fields and uploads.
    QString pdf(const char* name) {
        const QString path = files.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        return path;
    }

    QTemporaryDir files;
    RecordingFileDialogs fileDialogs;
    // Declared after fileDialogs on purpose. Members are destroyed in reverse order, so the
    // override ends before the object that it points the registry to.
    Registry::ScopedOverride<FileDialogs> dialogsOverride{fileDialogs};
};

// --- rows -----------------------------------------------------------------------

struct PolicyRowCase {
    const char* name;
    Json fields;
    QString subtitle;
    QStringList tags;  // badge and tags, in order
    // Whether the row offers the button that marks the policy as renewed. The next field is the
    // same for "not renewed", and the two are independent of each other.
    bool renewAction;
    bool notRenewAction;
    QRgb accent;
};

// Used by GoogleTest to print the parameter, so a failure names the case.
std::ostream& operator<<(std::ostream& out, const PolicyRowCase& c) {
    return out << c.name;
}

class InsurancePolicyRows : public InsurancePolicyPageTest,
                            public ::testing::WithParamInterface<PolicyRowCase> {};

// Each case adds its dates and states to one common policy, so the title and the amount are the
// same for them all and only the state-dependent parts differ.
TEST_P(InsurancePolicyRows, ShowTheDueStateTheTagsAndTheRenewalsLeft) {
    const PolicyRowCase& c = GetParam();
    Json fields = {
        {"policyNo", "KSK-1"}, {"accountId", "a1"}, {"policyType", "Kasko"}, {"premium", 1250.5}};
    // Keys of the case are added to the common ones and would replace those of the same name.
    fields.update(c.fields);
    server.seed(kPolicyPath, {insuranceScreenRecord("p1", fields)});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    InsuranceRowCard* row = rows().front();
    EXPECT_EQ(rowText(row, "insuranceRowTitle"), u"KSK-1 · Ayşe Yılmaz"_qs);
    EXPECT_EQ(rowText(row, "insuranceRowSubtitle"), c.subtitle);
    EXPECT_EQ(rowText(row, "insuranceRowAmount"), u"1.250,50 ₺"_qs);
    EXPECT_EQ(tagsOf(row), c.tags);
    // The buttons are checked by their presence in the row. One that no longer applies must be
    // absent, not just disabled.
    EXPECT_EQ(hasChild(row, "insuranceRenewedAction"), c.renewAction);
    EXPECT_EQ(hasChild(row, "insuranceNotRenewedAction"), c.notRenewAction);
    // The accent is optional, so its presence is asserted before the next line dereferences it.
    ASSERT_TRUE(row->options().accent);
    EXPECT_EQ(row->options().accent->rgba(), c.accent);
}

// Days count from 15 June 2024. 5 July is 20 days away and gets the calm colour, while the 15th
// itself is 0 days away and already counts as near. KESILDI outweighs the passed date: one tag, no
// actions, no red. KESILMEDI on the 13th stays 2 days overdue and can still be marked as renewed,
// but not as "not renewed" again. Without a due date there is no badge, yet both actions remain. A
// payment status is added to the subtitle only where the record has one.
INSTANTIATE_TEST_SUITE_P(
    States, InsurancePolicyRows,
    ::testing::Values(PolicyRowCase{"pending_later",
                                    {{"dueDate", "2024-07-05"},
                                     {"renewalStatus", "BEKLIYOR"},
                                     {"paymentStatus", "ODENDI"}},
                                    u"Kasko · Vade 05.07.2024 · Ödendi"_qs,
                                    {u"Zamanı Var · 20g"_qs},
                                    true,
                                    true,
                                    AppColors::kTeal},
                      PolicyRowCase{"pending_this_week",
                                    {{"dueDate", "2024-06-15"}, {"renewalStatus", "BEKLIYOR"}},
                                    u"Kasko · Vade 15.06.2024"_qs,
                                    {u"Yaklaşıyor · 0g"_qs},
                                    true,
                                    true,
                                    AppColors::kWarning},
                      PolicyRowCase{"renewed_though_overdue",
                                    {{"dueDate", "2024-06-01"}, {"renewalStatus", "KESILDI"}},
                                    u"Kasko · Vade 01.06.2024"_qs,
                                    {u"Yenilendi"_qs},
                                    false,
                                    false,
                                    AppColors::kTeal},
                      PolicyRowCase{"not_renewed_overdue",
                                    {{"dueDate", "2024-06-13"}, {"renewalStatus", "KESILMEDI"}},
                                    u"Kasko · Vade 13.06.2024"_qs,
                                    {u"Vadesi Geçti · 2g"_qs, u"Kesilmedi"_qs},
                                    true,
                                    false,
                                    AppColors::kDanger},
                      PolicyRowCase{"no_due_date",
                                    {{"renewalStatus", "BEKLIYOR"}},
                                    u"Kasko · Vade -"_qs,
                                    {},
                                    true,
                                    true,
                                    AppColors::kTeal}));

struct ChequeRowCase {
    const char* name;
    Json fields;
    QStringList tags;
    QRgb accent;
};

std::ostream& operator<<(std::ostream& out, const ChequeRowCase& c) {
    return out << c.name;
}

class InsuranceChequeRows : public InsurancePolicyPageTest,
                            public ::testing::WithParamInterface<ChequeRowCase> {};

// Works like the policy rows above, but on the second tab: a common cheque plus the fields of the
// case.
TEST_P(InsuranceChequeRows, TagTheirStatusAndColourByTheDaysLeft) {
    Json fields = {
        {"chequeNo", "ÇK-1"}, {"accountId", "a1"}, {"bankName", "Ziraat"}, {"amount", 500}};
    fields.update(GetParam().fields);
    server.seed("/insurance-cheque", {insuranceScreenRecord("c1", fields)});
    InsurancePolicyPage* shownPage = open();
    shownPage->tabs()->setCurrentIndex(1);
    // Switching the tab starts another list, so the wait covers both the row and the page that
    // lists it.
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1 && listedPage(); }));
    InsuranceRowCard* row = rows().front();
    EXPECT_EQ(rowText(row, "insuranceRowTitle"), u"ÇK-1 · Ayşe Yılmaz"_qs);
    EXPECT_EQ(rowText(row, "insuranceRowAmount"), u"500,00 ₺"_qs);
    EXPECT_EQ(tagsOf(row), GetParam().tags);
    // Renewal belongs to policies. A cheque row must not offer it, whatever its status.
    EXPECT_FALSE(hasChild(row, "insuranceRenewedAction"));
    EXPECT_EQ(row->options().accent->rgba(), GetParam().accent);
}

// The first two cases share a due date three days before the 15th and differ only in status: the
// dishonoured cheque is red, the collected one is not, since its date no longer matters. Both show
// the status as their tag. The pending one shows the days left instead, 25 - 15 = 10.
INSTANTIATE_TEST_SUITE_P(
    States, InsuranceChequeRows,
    ::testing::Values(ChequeRowCase{"dishonoured_three_days_overdue",
                                    {{"dueDate", "2024-06-12"}, {"status", "KARSILIKSIZ"}},
                                    {u"Karşılıksız"_qs},
                                    AppColors::kDanger},
                      ChequeRowCase{"collected_overdue",
                                    {{"dueDate", "2024-06-12"}, {"status", "TAHSIL_EDILDI"}},
                                    {u"Tahsil Edildi"_qs},
                                    AppColors::kTeal},
                      ChequeRowCase{"pending",
                                    {{"dueDate", "2024-06-25"}, {"status", "BEKLIYOR"}},
                                    {u"Zamanı Var · 10g"_qs},
                                    AppColors::kTeal}));

TEST_F(InsurancePolicyPageTest, SearchFindsAPolicyByItsCustomersName) {
    // Only p1 has an account. p2 has none, so its title ends in a dash, and it has a policy type
    // for the second search.
    server.seed(kPolicyPath,
                {insuranceScreenRecord("p1", {{"policyNo", "KSK-1"}, {"accountId", "a1"}}),
                 insuranceScreenRecord("p2", {{"policyNo", "TRF-2"}, {"policyType", "Trafik"}})});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 2; }));
    // The policy record holds just the id a1, so a hit on "ayşe" means that the search looks at
    // the resolved customer name. The lower-case text also shows that case is ignored.
    find<AppFormField>(u"recordSearch"_qs)->lineEdit()->setText(u"ayşe"_qs);
    EXPECT_TRUE(waitUntil([this] { return titles() == QStringList{u"KSK-1 · Ayşe Yılmaz"_qs}; }))
        << titles().join(u'|').toStdString();
    // Replaces the earlier text, so this is a fresh search over both policies. It matches the
    // policy type, which is not part of the title.
    find<AppFormField>(u"recordSearch"_qs)->lineEdit()->setText(u"trafik"_qs);
    EXPECT_TRUE(waitUntil([this] { return titles() == QStringList{u"TRF-2 · -"_qs}; }))
        << titles().join(u'|').toStdString();
}

// Qt takes a single "&" in a tab title as the mark of a shortcut letter and shows "&&" as a plain
// ampersand. The cheque tab has an ampersand in its name, so its title must be escaped.
TEST_F(InsurancePolicyPageTest, TheTabTitlesMarkNoShortcutLetter) {
    InsurancePolicyPage* shownPage = open();
    QStringList shownTitles;
    for (int i = 0; i < shownPage->tabs()->count(); ++i) {
        const QString title = shownPage->tabs()->tabText(i);
        EXPECT_TRUE(QKeySequence::mnemonic(title).isEmpty()) << title.toStdString();
        // Turns the escape back into what the user reads. The copy is needed because replace
        // changes the string in place and title is const.
        shownTitles.append(QString(title).replace(u"&&"_qs, u"&"_qs));
    }
    EXPECT_EQ(shownTitles, (QStringList{u"Poliçe Vade Takibi"_qs, u"Çek & Senet Portföyü"_qs}));
}

// --- renewal --------------------------------------------------------------------

TEST_F(InsurancePolicyPageTest, ARenewalActionChangesTheRowAndAFailureKeepsIt) {
    // Builds both the seeded records and the server's reply, so that the reply differs from the
    // stored policy in the renewal status alone.
    const auto policy = [](const char* id, const char* number, const char* due,
                           const char* renewal) {
        return insuranceScreenRecord(id, {{"policyNo", number},
                                          {"accountId", "a1"},
                                          {"dueDate", due},
                                          {"renewalStatus", renewal}});
    };
    server.seed(kPolicyPath, {policy("p1", "KSK-1", "2024-06-20", "BEKLIYOR"),
                              policy("p2", "KSK-2", "2024-06-25", "BEKLIYOR")});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 2; }));

    // Every try drops the connection: the client may send a request again
    // once when a kept-alive connection closes.
    server.script("PUT", "/insurance-policy/p1/renewal", ScriptedResponse::closeConnection(), -1);
    // The front row is p1, which is due first. Its request is the one that fails.
    press(rows().front(), u"insuranceNotRenewedAction"_qs);
    ASSERT_TRUE(
        waitUntil([this] { return bars->contains(u"Yenileme durumu güncellenemedi."_qs); }))
        << bars->messages().join(u'|').toStdString();
    // 20 June is 5 days after the 15th. The badge is unchanged, with no "Kesilmedi" tag beside it,
    // and the button is still there for another try.
    EXPECT_EQ(tagsOf(rows().front()), QStringList{u"Yaklaşıyor · 5g"_qs});
    EXPECT_TRUE(hasChild(rows().front(), "insuranceNotRenewedAction"));

    // The page takes the row's new state from this reply, so it holds the whole policy and not
    // just the changed status.
    server.script("PUT", "/insurance-policy/p2/renewal",
                  ScriptedResponse::json(200, policy("p2", "KSK-2", "2024-06-25", "KESILDI")));
    press(rows().back(), u"insuranceRenewedAction"_qs);
    // The size is checked before back() is called, because the rows may be rebuilt while the
    // condition is polled.
    ASSERT_TRUE(waitUntil([this] {
        return rows().size() == 2 && tagsOf(rows().back()) == QStringList{u"Yenilendi"_qs};
    }));
    // The new status travels in the query string. That this is still the last request also shows
    // that the row was updated from the reply and not by loading the list again.
    EXPECT_EQ(server.lastRequest().target, "/insurance-policy/p2/renewal?status=KESILDI");
    EXPECT_FALSE(hasChild(rows().back(), "insuranceRenewedAction"));
    // The change to p2 must leave its neighbour alone.
    EXPECT_EQ(tagsOf(rows().front()), QStringList{u"Yaklaşıyor · 5g"_qs});
}

TEST_F(InsurancePolicyPageTest, AUserWhoMayNotEditSeesNoBulkButtonAndNoRenewals) {
    // Granted before the page is opened, so the page is built with the viewer's rights.
    grant({insuranceScreenRole("Viewer")});
    // A pending policy, because an editor would get both renewal buttons on it, as the row cases
    // show. Their absence below is then due to the role and not to the policy's state.
    server.seed(kPolicyPath, {insuranceScreenRecord(
                                 "p1", {{"policyNo", "KSK-1"}, {"renewalStatus", "BEKLIYOR"}})});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    EXPECT_EQ(find<QWidget>(u"insuranceBulkUpload"_qs), nullptr);
    EXPECT_FALSE(hasChild(rows().front(), "insuranceRenewedAction"));
    EXPECT_FALSE(hasChild(rows().front(), "insuranceNotRenewedAction"));
    EXPECT_FALSE(hasChild(rows().front(), "insuranceRowEdit"));
}

// --- the form ---------------------------------------------------------------------

struct PolicyDatesCase {
    const char* name;
    QDate start;
    QDate due;
    // True if the form should be sent, false if the date check should stop it. The test takes a
    // different branch for each.
    bool saved;
};

std::ostream& operator<<(std::ostream& out, const PolicyDatesCase& c) {
    return out << c.name;
}

class InsurancePolicyDates : public InsurancePolicyPageTest,
                             public ::testing::WithParamInterface<PolicyDatesCase> {};

// Fills in the customer, type, number and premium as well as the dates, so that the dates are the
// only thing left that could be refused.
TEST_P(InsurancePolicyDates, ADueDateBeforeTheStartIsRefused) {
    const PolicyDatesCase& c = GetParam();
    open();
    press(u"newRecordButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    InsuranceForm& form = tab()->page()->formView().form();
    form.choose("accountId", u"a1"_qs);
    form.choose("policyType", u"Kasko"_qs);
    form.pickDate("startDate", c.start);
    form.pickDate("dueDate", c.due);
    input("policyNo")->setText(u"KSK-9"_qs);
    input("premium")->setText(u"1000"_qs);
    press(u"submitButton"_qs);
    // Each branch first waits for its own sign, a request or a message, and only then checks the
    // rest. Looking for "no request" without waiting would succeed before the submit was handled.
    if (c.saved) {
        ASSERT_TRUE(waitUntil([this] { return !server.requestsTo("POST", kPolicyPath).empty(); }));
        const Json sent = server.requestsTo("POST", kPolicyPath).front().json();
        // Neither status was chosen in this test, so both values are the defaults of a new policy.
        EXPECT_EQ(sent["renewalStatus"], "BEKLIYOR");
        EXPECT_EQ(sent["paymentStatus"], "BEKLIYOR");
        EXPECT_EQ(sent["accountId"], "a1");
    } else {
        ASSERT_TRUE(
            waitUntil([this] { return bars->contains(u"Vade, başlangıçtan önce olamaz."_qs); }));
        // A refused form stays open, so that what was typed is not lost.
        EXPECT_TRUE(formOpen(PageMode::Create));
        EXPECT_TRUE(server.requestsTo("POST", kPolicyPath).empty());
    }
}

// The two sides of the boundary: one day before the start is refused, the same day is accepted.
INSTANTIATE_TEST_SUITE_P(Dates, InsurancePolicyDates,
                         ::testing::Values(PolicyDatesCase{"due_before_start", QDate(2024, 7, 1),
                                                           QDate(2024, 6, 30), false},
                                           PolicyDatesCase{"due_on_start", QDate(2024, 7, 1),
                                                           QDate(2024, 7, 1), true}));

// Both lists are drawn from the same two accounts and separated by type. The insurer list begins
// with a dash for "none", while the customer list has no such entry.
TEST_F(InsurancePolicyPageTest, TheCustomerChoiceOffersCustomersAndTheInsurerChoiceInsurers) {
    open();
    press(u"newRecordButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    const InsuranceForm& form = tab()->page()->formView().form();
    QStringList customers;
    for (const InsuranceChoice& choice : form.entries("accountId")) {
        customers.append(choice.label);
    }
    QStringList insurers;
    for (const InsuranceChoice& choice : form.entries("insurerAccountId")) {
        insurers.append(choice.label);
    }
    EXPECT_EQ(customers, QStringList{u"Ayşe Yılmaz"_qs});
    EXPECT_EQ(insurers, (QStringList{u"—"_qs, u"Boğaziçi Sigorta"_qs}));
}

// --- bulk upload ------------------------------------------------------------------

TEST_F(InsurancePolicyPageTest, ABulkRunOpensAFormPerFileNamedAfterIt) {
    // The outer list holds the answer for one dialog, the inner one the files chosen in it. The
    // names test an upper-case ending and a doubled one.
    fileDialogs.openChoices = {{pdf("Kasko-123.PDF"), pdf("a.pdf.pdf")}};
    // Holding the first reply freezes the run in the middle of file one, so that its progress can
    // be inspected. Without that the status could be gone before the test looks.
    server.script("POST", "/insurance-policy/parse-file",
                  ScriptedResponse::held(ScriptedResponse::json(200, {{"premium", "950,5"}})));
    // The second file can't be read. It must still get a form, just without values from the PDF.
    server.script("POST", "/insurance-policy/parse-file",
                  ScriptedResponse::json(422, Json::object()));
    open();
    press(u"insuranceBulkUpload"_qs);
    // A held request proves that the run has reached the reading of the first file, so the status
    // text is settled.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    auto* status = find<ElidedLabel>(u"insuranceBulkStatus"_qs);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), u"PDF okunuyor 1/2: Kasko-123.PDF"_qs);
    ASSERT_TRUE(DialogHost::of(&window));
    // A click beside the dialog must not close it while files are still being handled.
    EXPECT_FALSE(DialogHost::of(&window)->dialogs().front()->isBarrierDismissible());
    // From here the run finishes on its own: the first reply arrives, the second file is handled,
    // and only then does the first form open.
    server.releaseHeld();

    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    // Reading failures are reported once as a count, here 1 of 2, before the forms are worked
    // through.
    EXPECT_TRUE(bars->contains(u"1 PDF okunamadı; alanları elle doldurun."_qs));
    EXPECT_TRUE(bars->contains(u"Poliçe 1/2: Kasko-123.PDF"_qs));
    // The reply held no policy number, so the file name without its ending is used instead.
    EXPECT_EQ(input("policyNo")->text(), u"Kasko-123"_qs);
    // The text "950,5" from the reply is read with a decimal comma and shown with two decimals.
    EXPECT_EQ(input("premium")->text(), u"950,50"_qs);
    EXPECT_EQ(fileDialogs.opened.front().multiple, true);

    // Cancelling skips only this policy. The queue goes on to the next file.
    press(u"cancelButton"_qs);
    // An open form alone would not be enough, since the first one may still be showing. The
    // message with 2/2 tells the second form from the first.
    ASSERT_TRUE(waitUntil([this] {
        return formOpen(PageMode::Create) && bars->contains(u"Poliçe 2/2: a.pdf.pdf"_qs);
    }));
    // Only the last ".pdf" is dropped, so "a.pdf.pdf" becomes "a.pdf". The premium is empty, which
    // also shows that nothing is carried over from the first form.
    EXPECT_EQ(input("policyNo")->text(), u"a.pdf"_qs);
    EXPECT_EQ(input("premium")->text(), QString());
    // A file leaves the queue when its form opens and not when that form is finished, so the queue
    // is already empty with the last form on screen.
    EXPECT_TRUE(tab()->bulkQueue().isEmpty());
    // Both files went to the file library, each under its own name.
    const auto uploads = server.requestsTo("POST", "/media/upload/single");
    // The count is asserted first because the next line takes the second element.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].files.at(0).fileName, "a.pdf.pdf");
}

TEST_F(InsurancePolicyPageTest, AFileThatFailsToUploadIsCountedAndGetsNoForm) {
    // The middle path is never created, so that file fails to upload. Placing it between two good
    // ones shows that the run carries on after a failure.
    fileDialogs.openChoices = {{pdf("bir.pdf"), files.filePath(u"kayip.pdf"_qs), pdf("uc.pdf")}};
    // Two replies for three chosen files: a file that was not uploaded is not sent to be read
    // either.
    server.script("POST", "/insurance-policy/parse-file",
                  ScriptedResponse::json(200, {{"policyNo", "P-1"}}), 2);
    open();
    press(u"insuranceBulkUpload"_qs);

    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    EXPECT_TRUE(bars->contains(u"1 dosya yüklenemedi."_qs));
    EXPECT_TRUE(bars->find(u"1 dosya yüklenemedi."_qs)->isError);
    // The numbering counts only the files that were uploaded, so it says 1/2 and not 1/3, and
    // uc.pdf later becomes 2/2.
    EXPECT_TRUE(bars->contains(u"Poliçe 1/2: bir.pdf"_qs));
    // The read policy number wins over the file's name.
    EXPECT_EQ(input("policyNo")->text(), u"P-1"_qs);
    // The progress dialog must be gone by the time the first form is open.
    EXPECT_EQ(find<ElidedLabel>(u"insuranceBulkStatus"_qs), nullptr);

    press(u"cancelButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return bars->contains(u"Poliçe 2/2: uc.pdf"_qs); }));
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    // Cancelling the last form ends the queue: the list comes back and no third form opens for the
    // failed file.
    press(u"cancelButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return listedPage() != nullptr; }));
    EXPECT_FALSE(formOpen(PageMode::Create));
}

// No choices are prepared, so the recording dialog answers as if the user had cancelled it.
TEST_F(InsurancePolicyPageTest, ACancelledFileDialogStartsNothing) {
    open();
    press(u"insuranceBulkUpload"_qs);
    ASSERT_TRUE(waitUntil([this] { return fileDialogs.opened.size() == 1; }));
    // Lets work queued after the dialog run, so that a run started by mistake would show up in the
    // checks below.
    QApplication::processEvents();
    // There may be no dialog host yet, which is as good as a host without dialogs. The null test
    // must come first.
    EXPECT_TRUE(DialogHost::of(&window) == nullptr || DialogHost::of(&window)->dialogs().isEmpty());
    EXPECT_TRUE(server.requestsTo("POST", "/media/upload/single").empty());
}

// --- the draft read from a PDF --------------------------------------------------------

struct PolicyDraftCase {
    const char* name;
    // What the server read from the PDF, followed by the draft that the form should receive.
    Json parse;
    Json draft;
};

std::ostream& operator<<(std::ostream& out, const PolicyDraftCase& c) {
    return out << c.name;
}

// Needs no window or server, because the function under test only turns one JSON object into
// another.
class InsurancePolicyDraft : public ::testing::TestWithParam<PolicyDraftCase> {};

TEST_P(InsurancePolicyDraft, KeepsWhatTheFormCanTake) {
    EXPECT_EQ(policyDraftFromParse(GetParam().parse), GetParam().draft);
}

// An accountId key rules out the note even when its value is empty, though the empty value itself
// is dropped. Without the key, the insured's name and tax number go into the notes, joined by a
// dot if both are there. A blank policy number is dropped, but " K-1 " keeps its spaces. Types
// must match exactly, so "kasko" and "Tekne" are left out. A date may be an array, {2026, 3, 1}
// becoming 2026-03-01, or a timestamp cut to its day. "1250,50" becomes the number 1250.5, and
// unreadable values disappear without an error.
INSTANTIATE_TEST_SUITE_P(
    Parses, InsurancePolicyDraft,
    ::testing::Values(
        PolicyDraftCase{"account_found_no_note",
                        {{"policyNo", " K-1 "}, {"accountId", "a1"}, {"insuredName", "Ayşe"}},
                        {{"policyNo", " K-1 "}, {"accountId", "a1"}}},
        PolicyDraftCase{"empty_account_id_still_no_note",
                        {{"accountId", ""}, {"insuredName", "Ayşe"}},
                        Json::object()},
        PolicyDraftCase{"no_account_name_and_number",
                        {{"insuredName", "Ayşe Yılmaz"}, {"taxNumber", "123"}},
                        {{"notes", "PDF'teki sigortalı (cari eşleşmedi): Ayşe Yılmaz · 123"}}},
        PolicyDraftCase{"no_account_number_only",
                        {{"taxNumber", "123"}},
                        {{"notes", "PDF'teki sigortalı (cari eşleşmedi): 123"}}},
        PolicyDraftCase{"types_and_blank_number",
                        {{"policyNo", "  "}, {"policyType", "kasko"}, {"accountId", "a1"}},
                        {{"accountId", "a1"}}},
        PolicyDraftCase{
            "unknown_type", {{"policyType", "Tekne"}, {"accountId", "a1"}}, {{"accountId", "a1"}}},
        PolicyDraftCase{"known_type",
                        {{"policyType", "Sağlık"}, {"accountId", "a1"}},
                        {{"policyType", "Sağlık"}, {"accountId", "a1"}}},
        PolicyDraftCase{"dates_and_premium",
                        {{"startDate", {2026, 3, 1}},
                         {"dueDate", "2026-03-01T10:00:00"},
                         {"premium", "1250,50"},
                         {"accountId", "a1"}},
                        {{"startDate", "2026-03-01"},
                         {"dueDate", "2026-03-01"},
                         {"premium", 1250.5},
                         {"accountId", "a1"}}},
        PolicyDraftCase{"unreadable_values_dropped",
                        {{"startDate", "yarın"},
                         {"premium", "bin"},
                         {"dueDate", {2026, "x", 1}},
                         {"accountId", "a1"}},
                        {{"accountId", "a1"}}}));

// The ending is matched in any case and removed once. A name with another ending comes back
// unchanged, so "tarama.png" keeps its own.
TEST(InsurancePolicyBaseName, DropsOneTrailingPdfInAnyCase) {
    EXPECT_EQ(insuranceBaseName(u"Kasko-123.PDF"_qs), u"Kasko-123"_qs);
    EXPECT_EQ(insuranceBaseName(u"a.pdf.pdf"_qs), u"a.pdf"_qs);
    EXPECT_EQ(insuranceBaseName(u"tarama.png"_qs), u"tarama.png"_qs);
}

}  // namespace

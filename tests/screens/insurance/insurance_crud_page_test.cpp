// The field-driven record page with a field of every kind, against the test
// application server with real boxes: who sees which actions, the search box,
// the form's life cycle, the first load beside a host's own load, the handle,
// PDF attachment with its upload and autofill, and the password field.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <stdexcept>

#include "platform/file_dialogs.h"
#include "screens/record_page_fixture.h"
#include "support/gtest_printers.h"
#include "support/insurance_demo_setup.h"
#include "support/recording_file_dialogs.h"
#include "support/snack_bar_log.h"
#include "util/http/api_exception.h"
#include "util/http/h_client.h"
#include "widgets/app_empty_state.h"

namespace {

constexpr const char* kPolicies = "/insurance-policy";

// A complete row of the business b1. Fields in extra are added or replace those of the same name,
// so a test states only what differs.
Json policyRow(const char* id, const char* policyNo, Json extra = Json::object()) {
    Json row{{"id", id},
             {"corporationId", "c1"},
             {"businessId", "b1"},
             {"passive", false},
             {"policyNo", policyNo},
             {"customer", "Ayşe Yılmaz"},
             {"premium", 1500},
             {"dueDate", "2030-01-10"},
             {"status", "AKTIF"}};
    row.update(extra);
    return row;
}

// The group path names the business as well as the role. It must be the same b1 as in policyRow,
// or the role would not apply to the rows.
QString insuranceRole(const char* role) {
    return u"/BUSINESS_b1/InsuranceManager/%1"_qs.arg(QString::fromUtf8(role));
}

class InsuranceCrudPageTest : public RecordPageTest {
protected:
    // Tests start with full rights and narrow them with grant() where needed. Each closing of the
    // form is noted in order: true after a save or a delete, false after a cancel.
    void SetUp() override {
        RecordPageTest::SetUp();
        grant({insuranceRole("Admin")});
        setup.onFormClosed = [this](bool saved) { closings.append(saved); };
    }

    // Replaces the user's permissions as a whole; nothing from an earlier grant is kept.
    void grant(const QStringList& groups, const QStringList& roles = {}) {
        session.currentPermissions = UserPermissions::fromClaims(groups, roles);
    }

    // The page receives the setup here, so a test makes its changes to setup before calling
    // open().
    InsuranceDemoPage* open() { return show(new InsuranceDemoPage(*controller, setup)); }

    QList<InsuranceRowCard*> rows() const {
        return shown<InsuranceRowCard>(QStringLiteral("insuranceRowCard"));
    }
    QStringList titles() const {
        QStringList found;
        for (InsuranceRowCard* row : rows()) {
            found.append(row->findChild<ElidedLabel*>(QStringLiteral("insuranceRowTitle"))->text());
        }
        return found;
    }
    // Null while the search box is not on screen, as when the form is open.
    QLineEdit* searchBox() const {
        auto* box = find<AppFormField>(QStringLiteral("recordSearch"));
        return box ? box->lineEdit() : nullptr;
    }
    // Inputs are found by the field's key: "premium" looks for the object name
    // "insuranceField_premium".
    AppFormField* input(const char* key) const {
        return find<AppFormField>(u"insuranceField_"_qs + QString::fromUtf8(key));
    }
    QString caption() const {
        auto* label = find<ElidedLabel>(QStringLiteral("insuranceFileCaption"));
        return label ? label->text() : QString();
    }
    // The mode alone is not enough, because the form must also be the face on screen. A page
    // already deleted and set to null counts as not open.
    bool formOpen(PageMode mode) const {
        return page && page->pageMode() == mode && page->face() == RecordPage::Face::Form;
    }
    // Closing the form loads the list again, so this also waits for that load to end before a test
    // counts rows or requests. The first call of loading() gives a callable, the second reads its
    // value.
    bool listShown() const {
        return page && page->face() == RecordPage::Face::List && !controller->loading()();
    }
    size_t gridLoads() const { return server.requestsTo("POST", "/insurance-policy/grid").size(); }
    // The log marks an error with a leading "!", while a success message stands as it is. The cast
    // is needed because this const method sees window as const.
    QStringList bars() const { return snackBarLog(const_cast<QWidget*>(&window)); }

    std::unique_ptr<InsuranceDemoController> controller = makeInsuranceDemoController();
    InsuranceCrudPageSetup<InsuranceDemoPolicy> setup = insuranceDemoSetup();
    QList<bool> closings;
    RecordingFileDialogs fileDialogs;
    // Declared after fileDialogs, which it refers to: members are destroyed in reverse order, so
    // the override ends before the recorder does.
    Registry::ScopedOverride<FileDialogs> dialogsOverride{fileDialogs};
};

// --- permissions ------------------------------------------------------------

enum class InsuranceOverride { Absent, AnswersNone, AnswersFalse };

// One user with the host's two overrides, and whether the edit and delete actions must then be
// there. With businessSelected false the test takes the business away once the list has come.
struct InsurancePermissionCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    bool businessSelected;
    InsuranceOverride editOverride;
    InsuranceOverride deleteOverride;
    bool edits;
    bool deletes;
};

// Makes a failing case print its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const InsurancePermissionCase& c) {
    return out << c.name;
}

// Keeps two situations apart: a host that gives no override at all, which is an empty function,
// and one whose override is asked but leaves the answer open.
std::function<std::optional<bool>()> insuranceOverride(InsuranceOverride kind) {
    switch (kind) {
        case InsuranceOverride::AnswersNone:
            return [] { return std::optional<bool>(); };
        case InsuranceOverride::AnswersFalse:
            return [] { return std::optional<bool>(false); };
        case InsuranceOverride::Absent:
            break;
    }
    return {};
}

class InsuranceCrudPagePermissions
    : public InsuranceCrudPageTest,
      public ::testing::WithParamInterface<InsurancePermissionCase> {};

// Checks each right where the user meets it: edit and delete on the row, and the new button for
// the edit right.
TEST_P(InsuranceCrudPagePermissions, GiveTheRowsAndTheNewButtonWhatTheUserMayDo) {
    const InsurancePermissionCase& c = GetParam();
    grant(c.groups, c.roles);
    setup.canEditOverride = insuranceOverride(c.editOverride);
    setup.canDeleteOverride = insuranceOverride(c.deleteOverride);
    server.seed(kPolicies, {policyRow("p1", "KSK-1")});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    if (c.businessSelected) {
        EXPECT_EQ(find(QStringLiteral("newRecordButton")) != nullptr, c.edits);
    } else {
        // The business is given up after the list came: the rows are built again.
        session.businessId.reset();
        // Blanks filter nothing out, so all rows stay, but the change of text makes the list build
        // its cards again under the changed session.
        searchBox()->setText(u" "_qs);
        QApplication::processEvents();
        ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
        // Here the right is read from the page itself, without going through the new button.
        EXPECT_EQ(static_cast<InsuranceDemoPage*>(page)->canEdit(), c.edits);
    }
    // Fetched only now, because a card kept from before the rebuild could be gone.
    InsuranceRowCard* row = rows().front();
    EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("insuranceRowEdit")) != nullptr, c.edits);
    EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("insuranceRowDelete")) != nullptr,
              c.deletes);
}

// An override answering none falls back on the role, so that editor has the same rights as the
// plain one. A refusal touches only its own right: the Admin who may not edit can still delete.
// Without a business an editor loses both rights, but the admin role, given as a role and not as a
// group of a business, keeps them.
INSTANTIATE_TEST_SUITE_P(
    Users, InsuranceCrudPagePermissions,
    ::testing::Values(
        InsurancePermissionCase{"viewer", {insuranceRole("Viewer")}, {}, true,
                                InsuranceOverride::Absent, InsuranceOverride::Absent, false,
                                false},
        InsurancePermissionCase{"editor", {insuranceRole("Editor")}, {}, true,
                                InsuranceOverride::Absent, InsuranceOverride::Absent, true, false},
        InsurancePermissionCase{"override answering none", {insuranceRole("Editor")}, {}, true,
                                InsuranceOverride::AnswersNone, InsuranceOverride::AnswersNone,
                                true, false},
        InsurancePermissionCase{"override refusing edits", {insuranceRole("Admin")}, {}, true,
                                InsuranceOverride::AnswersFalse, InsuranceOverride::Absent, false,
                                true},
        InsurancePermissionCase{"editor without a business", {insuranceRole("Editor")}, {},
                                false, InsuranceOverride::Absent, InsuranceOverride::Absent,
                                false, false},
        InsurancePermissionCase{"administrator without a business", {}, {u"admin"_qs}, false,
                                InsuranceOverride::Absent, InsuranceOverride::Absent, true,
                                true}));

// --- search -----------------------------------------------------------------

TEST_F(InsuranceCrudPageTest, TheSearchGetsTheTrimmedLowerCaseTextAndSurvivesTheForm) {
    QStringList asked;
    // The original matcher is copied before setup.searchMatch is replaced, so the wrapper calls
    // the real one and not itself.
    const auto match = setup.searchMatch;
    setup.searchMatch = [&asked, match](const InsuranceDemoPolicy& policy, const QString& query) {
        asked.append(query);
        return match(policy, query);
    };
    server.seed(kPolicies, {policyRow("p1", "ABC-1"), policyRow("p2", "XYZ-2"),
                            policyRow("p3", "abc-3")});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 3; }));

    searchBox()->setText(u"   "_qs);
    EXPECT_TRUE(waitUntil([this] { return rows().size() == 3; }));
    // A text of blanks only is no search: the matcher is not even asked, and all three rows stay.
    EXPECT_TRUE(asked.isEmpty());

    searchBox()->setText(u"  ABC "_qs);
    EXPECT_TRUE(waitUntil([this] { return rows().size() == 2; }));
    // The query arrives as "abc" and still finds "ABC-1", so the matcher must ignore the case of
    // the record too.
    EXPECT_EQ(titles(), (QStringList{u"ABC-1"_qs, u"abc-3"_qs}));
    EXPECT_EQ(asked.last(), u"abc"_qs);

    press(u"newRecordButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    press(u"cancelButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return listShown() && rows().size() == 2; }));
    ASSERT_NE(searchBox(), nullptr);
    // The box keeps the text as typed, blanks and capitals included; only the query given to the
    // matcher is trimmed and lowered.
    EXPECT_EQ(searchBox()->text(), u"  ABC "_qs);
    EXPECT_EQ(titles(), (QStringList{u"ABC-1"_qs, u"abc-3"_qs}));
}

// The header, the search box and the new button must not vanish with the last row, or the user
// could not clear the search that emptied the list.
TEST_F(InsuranceCrudPageTest, WithoutAMatchTheHeaderSearchNewButtonAndEmptyStateStay) {
    // Each call makes a new label, and its object name is what the search below goes by.
    setup.headerBuilder = [] {
        auto* header = new QLabel(u"Toplam"_qs);
        header->setObjectName(u"demoHeader"_qs);
        return header;
    };
    server.seed(kPolicies, {policyRow("p1", "KSK-1")});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));

    searchBox()->setText(u"yok"_qs);

    ASSERT_TRUE(waitUntil([this] { return find(u"emptyState"_qs) != nullptr; }));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_NE(find(u"demoHeader"_qs), nullptr);
    EXPECT_NE(searchBox(), nullptr);
    EXPECT_NE(find(u"newRecordButton"_qs), nullptr);
    auto* empty = find<AppEmptyState>(u"emptyState"_qs);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->messageLabel()->text(), u"Kayıt bulunamadı."_qs);
}

// --- life cycle ---------------------------------------------------------------

TEST_F(InsuranceCrudPageTest, CancelTellsTheHostNothingWasSavedAndReloads) {
    server.seed(kPolicies, {policyRow("p1", "KSK-1")});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    // Counted after the first list came, so the check below sees only the load that the cancel
    // causes.
    const size_t loads = gridLoads();

    press(rows().front(), u"insuranceRowEdit"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Update); }));
    EXPECT_EQ(find<ElidedLabel>(u"formTitle"_qs)->text(), u"Poliçe Güncelle"_qs);
    press(u"cancelButton"_qs);

    ASSERT_TRUE(waitUntil([this] { return listShown(); }));
    EXPECT_EQ(closings, QList<bool>{false});
    EXPECT_EQ(gridLoads(), loads + 1);
    // Editing opens the listed record: nothing was fetched.
    EXPECT_TRUE(server.requestsTo("GET", "/insurance-policy/p1").empty());
}

// The host opens the form through the handle with two sets of data: values by field key, and file
// names by document id. The second is needed because the value holds only the id f9, while the
// caption shows a name.
TEST_F(InsuranceCrudPageTest, ACreatePrefilledByTheHostIsSavedWithTheTypedValues) {
    auto handle = std::make_shared<InsuranceCrudPageHandle>();
    setup.handle = handle;
    open();
    handle->openCreate(Json{{"dueDate", "2026-03-05"}, {"documentId", "f9"}},
                       {{u"f9"_qs, u"teklif.pdf"_qs}});
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    EXPECT_EQ(find<ElidedLabel>(u"formTitle"_qs)->text(), u"Yeni Poliçe"_qs);
    EXPECT_EQ(input("dueDate")->text(), u"05.03.2026"_qs);
    EXPECT_EQ(caption(), u"teklif.pdf"_qs);

    // The surrounding blanks must be gone from the saved value, and the decimal comma of "1250,5"
    // below must arrive as the number 1250.5.
    input("policyNo")->setText(u" KSK-9 "_qs);
    input("premium")->setText(u"1250,5"_qs);
    input("portalPassword")->setText(u"s3cret"_qs);
    press(u"submitButton"_qs);

    ASSERT_TRUE(waitUntil([this] { return listShown() && closings == QList<bool>{true}; }));
    const Json sent = server.requestsTo("POST", kPolicies).at(0).json();
    EXPECT_EQ(sent["policyNo"], "KSK-9");
    EXPECT_EQ(sent["premium"], 1250.5);
    EXPECT_EQ(sent["dueDate"], "2026-03-05");
    // Neither the host nor the typing gave a status, so the form filled in its own starting value.
    EXPECT_EQ(sent["status"], "AKTIF");
    EXPECT_EQ(sent["documentId"], "f9");
    EXPECT_EQ(sent["portalPassword"], "s3cret");
    EXPECT_TRUE(bars().contains(u"İşlem başarılı."_qs));
}

// The server stored the record but its answer says nothing about it, so the page can neither claim
// success nor add a row of its own making. The form stays with what was typed, and the list shows
// what the server has.
TEST_F(InsuranceCrudPageTest, ACreateAnsweredWithoutItsRecordSaysSoAndListsNoRecordWithoutAnId) {
    auto handle = std::make_shared<InsuranceCrudPageHandle>();
    setup.handle = handle;
    open();
    handle->openCreate(Json{{"dueDate", "2026-03-05"}});
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    input("policyNo")->setText(u"KSK-9"_qs);
    input("premium")->setText(u"1250"_qs);
    input("portalPassword")->setText(u"s3cret"_qs);
    // Stored under the server's id, answered with nothing.
    server.seed(kPolicies, {policyRow("p9", "KSK-9")});
    server.script("POST", kPolicies, ScriptedResponse::text(200, "", "application/json"));
    press(u"submitButton"_qs);

    // Both conditions matter: the message may come while the list is still loading, and the items
    // are counted right after.
    ASSERT_TRUE(waitUntil([this] { return !bars().isEmpty() && !controller->loading()(); }));
    EXPECT_EQ(bars(), QStringList{u"!"_qs + UnconfirmedCreate().message()});
    EXPECT_TRUE(formOpen(PageMode::Create));
    EXPECT_EQ(input("policyNo")->text(), u"KSK-9"_qs);
    // The single item has the server's id, so it came with a load of the list and not from the
    // form's values, which have no id.
    ASSERT_EQ(controller->items().size(), 1u);
    EXPECT_EQ(controller->items().at(0).id, u"p9"_qs);

    press(u"cancelButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return listShown() && rows().size() == 1; }));
    EXPECT_EQ(titles(), QStringList{u"KSK-9"_qs});
    // The host hears false, because the form was closed by a cancel and the save was never
    // confirmed.
    EXPECT_EQ(closings, QList<bool>{false});
}

// An opening asked for by the host must not throw away what the user is typing. It is kept until
// the form closes, and then the create form comes up in place of the list.
TEST_F(InsuranceCrudPageTest, AHostsCreateWaitsUntilTheUpdateFormOpenBeforeItCloses) {
    auto handle = std::make_shared<InsuranceCrudPageHandle>();
    setup.handle = handle;
    server.seed(kPolicies, {policyRow("p1", "KSK-1")});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    press(rows().front(), u"insuranceRowEdit"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Update); }));
    input("policyNo")->setText(u"KSK-1-B"_qs);

    handle->openCreate(Json{{"dueDate", "2026-03-05"}});
    // Lets an opening that did not wait happen now, so that the checks below would notice it.
    QApplication::processEvents();
    EXPECT_TRUE(formOpen(PageMode::Update));
    EXPECT_EQ(input("policyNo")->text(), u"KSK-1-B"_qs);

    press(u"cancelButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    EXPECT_EQ(input("dueDate")->text(), u"05.03.2026"_qs);
    // The create form starts from the host's values alone; the text typed into the update form is
    // not carried over.
    EXPECT_EQ(input("policyNo")->text(), QString());
    // One closing so far, that of the update form. The waiting create form has reported nothing
    // yet.
    EXPECT_EQ(closings, QList<bool>{false});
}

// Two stages stand before a save. The fields' own checks run first and put errors on the inputs,
// and the host's validator runs only when they pass, with its refusal shown as a message.
TEST_F(InsuranceCrudPageTest, FailedChecksAndARefusingValidatorKeepTheFormAndSendNothing) {
    int validations = 0;
    setup.validator = [&validations](const Json& values) -> std::optional<QString> {
        ++validations;
        // A missing premium counts as 0 and passes this check.
        if (values.value("premium", 0.0) > 1000) {
            return u"Prim çok yüksek."_qs;
        }
        return std::nullopt;
    };
    open();
    press(u"newRecordButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    // Two commas cannot be read as one number, so the field itself refuses the text. The two empty
    // required fields report in the same pass, not one after another.
    input("premium")->setText(u"1,500,75"_qs);
    press(u"submitButton"_qs);
    EXPECT_EQ(input("premium")->errorText(), u"Geçerli bir sayı girin"_qs);
    EXPECT_EQ(input("policyNo")->errorText(), u"Zorunlu alan"_qs);
    EXPECT_EQ(input("dueDate")->errorText(), u"Zorunlu alan"_qs);
    // The fields failed, so the validator was not asked about values that are not complete.
    EXPECT_EQ(validations, 0);

    // Sets the date through the form directly, without opening a date picker.
    static_cast<InsuranceDemoPage*>(page)->formView().form().pickDate("dueDate", QDate(2026, 3, 5));
    input("policyNo")->setText(u"KSK-2"_qs);
    // A valid number this time, 1500.75, but above the validator's limit of 1000, so only the
    // second stage refuses it.
    input("premium")->setText(u"1500,75"_qs);
    input("portalPassword")->setText(u"x"_qs);
    press(u"submitButton"_qs);

    ASSERT_TRUE(waitUntil([this] { return bars().contains(u"!Prim çok yüksek."_qs); }))
        << bars().join(u'|').toStdString();
    EXPECT_EQ(validations, 1);
    EXPECT_TRUE(formOpen(PageMode::Create));
    EXPECT_EQ(input("policyNo")->text(), u"KSK-2"_qs);
    EXPECT_TRUE(server.requestsTo("POST", kPolicies).empty());
}

// A delete must work on any stored record, even one that would no longer pass as input. This one
// lacks policyNo, premium and dueDate, and the validator would refuse everything if it were asked.
TEST_F(InsuranceCrudPageTest, ADeleteRunsNoCheckAndNoValidator) {
    int validations = 0;
    setup.validator = [&validations](const Json&) -> std::optional<QString> {
        ++validations;
        return u"hiçbir zaman"_qs;
    };
    // Stored without the required fields.
    server.seed(kPolicies, {Json{{"id", "p1"}, {"businessId", "b1"}, {"passive", false}}});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    press(rows().front(), u"insuranceRowDelete"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Delete); }));
    EXPECT_EQ(find<ElidedLabel>(u"formTitle"_qs)->text(), u"Poliçe Sil"_qs);
    EXPECT_EQ(find<ElidedLabel>(u"deleteWarning"_qs)->text(),
              u"Bu kaydı silmek istediğinize emin misiniz?"_qs);

    press(u"submitButton"_qs);

    // A completed delete is reported to the host as true, just like a save.
    ASSERT_TRUE(waitUntil([this] { return listShown() && closings == QList<bool>{true}; }));
    EXPECT_EQ(server.requestsTo("DELETE", "/insurance-policy/p1").size(), 1u);
    EXPECT_EQ(validations, 0);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(InsuranceCrudPageTest, AFailingLoadBesideTheFirstListEndsTheLoadingAndSaysSo) {
    setup.extraLoad = []() -> QCoro::Task<> {
        // The unreachable co_return makes the lambda a coroutine. The exception is therefore kept
        // in the task and comes out where the task is awaited, not at the call.
        throw std::runtime_error("hesaplar okunamadı");
        co_return;
    };
    server.seed(kPolicies, {policyRow("p1", "KSK-1")});
    open();

    // The two loads are independent in their outcome: the rows still appear although the host's
    // own load failed, and the user reads a general message instead of the exception's text.
    EXPECT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    EXPECT_TRUE(waitUntil([this] { return bars().contains(u"!Liste yüklenemedi."_qs); }))
        << bars().join(u'|').toStdString();
}

// The page goes while its first load is still open. The controller outlives it and must end its
// loading normally, with no message and no access to the deleted page.
TEST_F(InsuranceCrudPageTest, AHostClosedBeforeTheFirstLoadEndsIsLeftAlone) {
    server.script("POST", "/insurance-policy/grid", ScriptedResponse::hang());
    bool extraEnded = false;
    // The flag is a local of the test and outlives the page, so the host's load can still write to
    // it after the page has gone.
    bool* ended = &extraEnded;
    setup.extraLoad = [ended]() -> QCoro::Task<> {
        *ended = true;
        co_return;
    };
    auto* shown = new InsuranceDemoPage(*controller, setup);
    // The member must be set by hand here, because the delete below goes through it.
    page = shown;
    window.layout()->addWidget(shown);
    window.show();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    // While the first list is still held, the page shows its loader, neither list nor form.
    EXPECT_EQ(shown->face(), RecordPage::Face::Loader);

    delete page;
    // Set to null at once, since formOpen() and listShown() look at this pointer and would
    // otherwise read a deleted page.
    page = nullptr;
    server.releaseHeld();
    EXPECT_TRUE(waitUntil([this] { return !controller->loading()(); }));
    QApplication::processEvents();
    EXPECT_TRUE(extraEnded);
    EXPECT_TRUE(bars().isEmpty());
}

// The host shares ownership of the handle, so the handle outlives the page. It must then know that
// it is detached and ignore openCreate.
TEST_F(InsuranceCrudPageTest, AHandleOfAPageThatEndedOpensNothing) {
    auto handle = std::make_shared<InsuranceCrudPageHandle>();
    setup.handle = handle;
    open();
    EXPECT_TRUE(handle->isAttached());

    delete page;
    page = nullptr;

    EXPECT_FALSE(handle->isAttached());
    handle->openCreate(Json{{"policyNo", "X"}});
    // Runs anything the call might have queued, so that an opening on the deleted page would
    // happen within this test.
    QApplication::processEvents();
}

// --- file and password fields -------------------------------------------------

class InsuranceCrudPageFiles : public InsuranceCrudPageTest {
protected:
    // Puts a small file in a folder of its own and queues its path as the next choice of the file
    // dialog, so pressing attach picks it without a box on screen.
    void SetUp() override {
        InsuranceCrudPageTest::SetUp();
        pdf = folder.filePath(u"police.pdf"_qs);
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 poliçe");
        // Closing writes the content out before the upload reads the file.
        file.close();
        fileDialogs.openChoices.append(QStringList{pdf});
    }

    QTemporaryDir folder;
    QString pdf;
};

// The upload comes first and the reading of the file second. What the reading finds goes only into
// fields the user has left empty.
TEST_F(InsuranceCrudPageFiles, AnUploadGoesToTheBusinessLibraryThenAutofillKeepsTypedFields) {
    QStringList read;
    QStringList* reads = &read;
    // Path and name are taken by value, so the coroutine holds its own copies for as long as it
    // runs.
    setup.autofill = [reads](QString path, QString name) -> QCoro::Task<std::optional<Json>> {
        *reads = {path, name};
        co_return Json{{"policyNo", "PDF-1"}, {"premium", 900}, {"unknownKey", "x"}};
    };
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::json(201, {{"id", "f1"}, {"fileName", "police.pdf"}}));
    open();
    press(u"newRecordButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    input("policyNo")->setText(u"ELLE-1"_qs);

    press(u"insuranceFileAttach"_qs);

    ASSERT_TRUE(waitUntil([this] { return caption() == u"police.pdf"_qs; }));
    // The caption is set by the upload, the premium only by the autofill after it, so each has its
    // own wait.
    ASSERT_TRUE(waitUntil([this] { return input("premium") && input("premium")->text() == "900,00"; }));
    EXPECT_EQ(fileDialogs.opened.at(0).nameFilters, QStringList{u"PDF (*.pdf)"_qs});
    const RecordedRequest upload = server.requestsTo("POST", "/media/upload/single").at(0);
    EXPECT_EQ(upload.queryParameter("visibility"), "BUSINESS");
    ASSERT_EQ(upload.files.size(), 1u);
    EXPECT_EQ(upload.files[0].fileName, "police.pdf");
    // The autofill reads the local file the user chose, not the uploaded copy.
    EXPECT_EQ(read, (QStringList{pdf, u"police.pdf"_qs}));
    EXPECT_EQ(input("policyNo")->text(), u"ELLE-1"_qs);
    // Of three values found only the premium counts: policyNo was already typed, and unknownKey
    // belongs to no field.
    EXPECT_TRUE(bars().contains(u"1 alan PDF'ten dolduruldu, lütfen kontrol edin."_qs));
    EXPECT_NE(find(u"insuranceFileRemove"_qs), nullptr);
    EXPECT_NE(find(u"insuranceFileOpen"_qs), nullptr);
}

TEST_F(InsuranceCrudPageFiles, ARefusedUploadLeavesTheFieldEmpty) {
    // The error carries no message, so the page's own text is expected.
    server.script("POST", "/media/upload/single", ScriptedResponse::json(500, Json::object()));
    open();
    press(u"newRecordButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));

    press(u"insuranceFileAttach"_qs);

    ASSERT_TRUE(waitUntil([this] { return bars().contains(u"!Dosya yüklenemedi."_qs); }))
        << bars().join(u'|').toStdString();
    EXPECT_TRUE(waitUntil([this] { return caption() == u"Belge eklenmedi"_qs; }));
    // With nothing attached there must be nothing to remove, even though a file had been chosen.
    EXPECT_EQ(find(u"insuranceFileRemove"_qs), nullptr);
}

// An upload belongs to the opening of the form that started it. Its late answer must not reach the
// form of another record opened since, neither as caption nor as value nor through the autofill.
TEST_F(InsuranceCrudPageFiles, AnUploadAnsweredAfterTheFormWentLeavesTheNextOpeningAlone) {
    int reads = 0;
    int* counted = &reads;
    setup.autofill = [counted](QString, QString) -> QCoro::Task<std::optional<Json>> {
        ++*counted;
        co_return Json{{"policyNo", "PDF-1"}};
    };
    server.seed(kPolicies, {policyRow("p1", "KSK-1")});
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::held(
                      ScriptedResponse::json(201, {{"id", "f1"}, {"fileName", "police.pdf"}})));
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    press(u"newRecordButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Create); }));
    press(u"insuranceFileAttach"_qs);
    // The form is cancelled only once the upload has reached the server; otherwise there might be
    // no answer left to come late.
    ASSERT_TRUE(waitUntil(
        [this] { return !server.requestsTo("POST", "/media/upload/single").empty(); }));
    press(u"cancelButton"_qs);
    ASSERT_TRUE(waitUntil([this] { return listShown(); }));
    press(rows().front(), u"insuranceRowEdit"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Update); }));
    EXPECT_EQ(caption(), u"Belge eklenmedi"_qs);

    server.releaseHeld();
    // The in-flight count covers the upload, and the turn of the loop after it lets whatever the
    // answer sets off take place before the checks.
    ASSERT_TRUE(waitUntil([] { return HClient::requestsInFlight() == 0; }));
    QApplication::processEvents();

    EXPECT_TRUE(formOpen(PageMode::Update));
    EXPECT_EQ(caption(), u"Belge eklenmedi"_qs);
    EXPECT_EQ(find(u"insuranceFileProgress"_qs), nullptr);
    EXPECT_EQ(reads, 0);
    // Saving shows what the caption cannot: whether the document id f1 slipped into the values of
    // this record.
    press(u"submitButton"_qs);
    // Two closings: false for the cancelled create form and true for this update.
    ASSERT_TRUE(waitUntil([this] { return listShown() && closings.size() == 2; }));
    const Json sent = server.requestsTo("PUT", kPolicies).at(0).json();
    EXPECT_FALSE(sent.contains("documentId"));
    EXPECT_EQ(sent["policyNo"], "KSK-1");
}

TEST_F(InsuranceCrudPageTest, ARecordWithAPasswordOpensItsUpdateFormWithTheFieldEmptyAndMasked) {
    // The stored password must not come back into the form. The field opens empty with a note that
    // one is kept, and saving without typing must leave it as it is.
    server.seed(kPolicies, {policyRow("p1", "KSK-1", {{"portalPassword", "gizli"}})});
    open();
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    press(rows().front(), u"insuranceRowEdit"_qs);
    ASSERT_TRUE(waitUntil([this] { return formOpen(PageMode::Update); }));

    AppFormField* password = input("portalPassword");
    EXPECT_EQ(password->text(), QString());
    EXPECT_EQ(password->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_NE(find(u"insurancePasswordKept"_qs), nullptr);
    // The number is shown with a point between thousands and a comma before the decimals. It has
    // to be read back the same way, or 1500 would be saved as 1.5.
    EXPECT_EQ(input("premium")->text(), u"1.500,00"_qs);

    press(u"submitButton"_qs);

    ASSERT_TRUE(waitUntil([this] { return listShown() && closings == QList<bool>{true}; }));
    const Json sent = server.requestsTo("PUT", kPolicies).at(0).json();
    // The key is left out altogether, not sent as an empty text, so the request does not ask for
    // the password to be changed.
    EXPECT_FALSE(sent.contains("portalPassword"));
    EXPECT_EQ(sent["premium"], 1500.0);
    EXPECT_EQ(sent["id"], "p1");
}

}  // namespace

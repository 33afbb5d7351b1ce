// The corporation page against the test application server: the list, the
// form in its three modes, the shared flows of every record page (fetch before
// edit, validation, the failure dialogs, reopening) and the screen-access
// dialog.

#include "screens/admin/corporation_crud_page.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include "config/corporation_screens.h"
#include "record_page_fixture.h"
#include "support/gtest_printers.h"
#include "util/timeouts.h"
#include "widgets/admin/corporation_screen_access_dialog.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_help_button.h"
#include "widgets/app_info_row.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/counted_text_area.h"
#include "widgets/records/pending_tag.h"
#include "widgets/records/record_card.h"

namespace {

// Leaves out aiDescription and disabledScreens; a test that needs one of them sets the key on the
// returned object before seeding it.
Json corporationRow(const char* id, const char* name, bool passive = false) {
    return Json{{"id", id}, {"name", name}, {"passive", passive}};
}

// Adds a real service and controller to the shared record-page fixture. A test seeds the server,
// opens the page, presses buttons by object name and then checks three places: the requests the
// server recorded, the controller's page mode and the widgets on the page.
class CorporationPageTest : public RecordPageTest {
protected:
    // Each call builds a new page on the same controller, so whatever a test sets on the
    // controller beforehand is what the page opens with.
    CorporationCrudPage* open() { return show(new CorporationCrudPage(controller)); }

    // value() gives a null pointer when the index is past the end. The cards are looked up anew on
    // each call, so a card kept from before a reload is not reused.
    RecordCard* card(int index) const { return cards().value(index); }

    // Types into the AI context of the form's AI panel.
    void typeAiContext(const QString& text) {
        // An ASSERT in a helper ends the helper and not the calling test, so a missing panel
        // leaves the context untyped while the test runs on to its own checks.
        auto* panel = find<AiInfoPanel>(QStringLiteral("formAiPanel"));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->descriptionEditor(), nullptr);
        panel->descriptionEditor()->editor()->setPlainText(text);
    }

    std::vector<RecordedRequest> requestsTo(const std::string& method,
                                            const std::string& path) const {
        return server.requestsTo(method, path);
    }

    // Both the checks on queued commands and the step that empties the box take the name from
    // here, so they speak of the same box.
    QString userJournal() const { return userBox("sync_journal"); }

    // Must stay above the controller, which is constructed from it: members are initialised in the
    // order they are declared.
    CorporationService service;
    CorporationController controller{service};
};

// The first answer is scripted and already lacks the passive record, so the page's own share of
// the filtering is checked on the request body. The refresh at the end is answered from the seeded
// records instead.
TEST_F(CorporationPageTest, ListsTheActiveCorporationsByNameOnceTheLoaderHasGone) {
    server.seed("/corporation", {corporationRow("c2", "Zeta"), corporationRow("c1", "Alfa"),
                                 corporationRow("c3", "Pasif", true)});
    server.script(
        "POST", "/corporation/grid",
        ScriptedResponse::held(ScriptedResponse::json(
            200, Json::array({corporationRow("c1", "Alfa"), corporationRow("c2", "Zeta")}))));
    // Built without open() so that the face can be read straight after the window is shown, before
    // the test waits for anything. The page pointer then has to be set by hand for the later
    // checks.
    auto* corporations = new CorporationCrudPage(controller);
    page = corporations;
    window.layout()->addWidget(corporations);
    window.show();
    EXPECT_EQ(corporations->face(), RecordPage::Face::Loader);
    // The request has to reach the server first; before that there is no held answer to release
    // and no body to look at.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    // Compared as parsed JSON, so spacing in the body does not matter. The filter asks for passive
    // false, and the rows are wanted by name, 100 to a page, from page 0.
    EXPECT_EQ(server.lastRequest().json(),
              Json::parse(R"({"filters":[{"propertyName":"passive","filterType":"equal",)"
                          R"("filterValue":[false]}],"page":0,"pageSize":100,)"
                          R"("sortField":"name","sortOrder":1})"));
    server.releaseHeld();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(cardNames(), (QStringList{"Alfa", "Zeta"}));
    EXPECT_NE(find(QStringLiteral("newRecordButton")), nullptr);

    // "Yenile" shows what the server holds now.
    server.seed("/corporation", {corporationRow("c1", "Alfa"), corporationRow("c4", "Beta")});
    press(QStringLiteral("refreshButton"));
    // The list is already showing, so waiting for the list would succeed with the old cards; the
    // new names are the sign that the reload is done.
    ASSERT_TRUE(waitUntil([this] { return cardNames() == QStringList{"Alfa", "Beta"}; }));
}

TEST_F(CorporationPageTest, TheFrameCarriesTheTitleTheHelpAndTheThemeToggle) {
    open();
    EXPECT_EQ(page->scaffold()->leading(), AppScreenScaffold::Leading::None);
    auto* help = find<AppHelpButton>(QStringLiteral("helpButton"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), "Şirket Yönetimi");
    QStringList steps;
    for (const TutorialStep& step : help->steps()) {
        steps.append(step.title);
    }
    // The comparison covers the order of the steps as well as their titles, and the next check
    // relies on it: index 1 is the step on new corporations.
    EXPECT_EQ(steps, (QStringList{"Genel Bakış", "Yeni Şirket", "AI Bağlamı", "Düzenleme / Silme",
                                  "Ekran Yetkileri"}));
    EXPECT_TRUE(help->steps()[1].body.startsWith("\"Yeni Şirket Ekle\" ile sadece"));
    EXPECT_NE(find(QStringLiteral("themeToggle")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("refreshButton"))->toolTip(), "Yenile");
}

struct CorporationCreateCase {
    // Becomes the suffix of the generated test's name, so it may hold letters, digits and
    // underscores and must differ from the other rows of the suite.
    const char* name;
    QString typedName;
    QString typedContext;
    Json expectedContext;  // null: the key is left out
};

// WithParamInterface adds the parameter to a fixture that is already a test class; deriving from
// TestWithParam as well would bring in the test base class twice.
class CorporationCreates : public CorporationPageTest,
                           public ::testing::WithParamInterface<CorporationCreateCase> {};

// The two texts follow different rules: the name goes out exactly as typed, spaces included, while
// the context is trimmed and its key dropped when nothing remains. So a name of three spaces is
// sent as three spaces, and a context of blanks and a line break is not sent at all.
TEST_P(CorporationCreates, SendTheNameAsTypedAndTheContextTrimmedThenShowTheNewList) {
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_EQ(controller.pageMode(), PageMode::Create);
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("formTitle"))->text(), "Yeni Şirket");
    EXPECT_EQ(field(QStringLiteral("Şirket Adı"))->text(), "");
    field(QStringLiteral("Şirket Adı"))->setText(GetParam().typedName);
    typeAiContext(GetParam().typedContext);
    press(QStringLiteral("submitButton"));

    // Nothing was seeded, so the first card to appear can be no other than the record just saved.
    ASSERT_TRUE(waitUntil([this] { return cards().size() == 1; }));
    EXPECT_EQ(controller.pageMode(), PageMode::List);
    const auto posts = requestsTo("POST", "/corporation");
    ASSERT_EQ(posts.size(), 1u);
    const Json sent = posts[0].json();
    EXPECT_EQ(sent["name"], GetParam().typedName.toStdString());
    EXPECT_EQ(sent["passive"], false);
    EXPECT_EQ(sent["createdBy"], "ayse");
    EXPECT_EQ(sent["id"].get<std::string>().size(), 36u);  // the client's new id
    // An absent key reads as null here, which matches the expectedContext of the blank row; the
    // other row compares the trimmed text.
    EXPECT_EQ(sent.value("aiDescription", Json()), GetParam().expectedContext);
    EXPECT_TRUE(dialogs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Corporations, CorporationCreates,
    ::testing::Values(CorporationCreateCase{"BlankNameIsSavedAsTypedAndBlankContextAsAbsent", "   ",
                                            "  \n ", Json()},
                      CorporationCreateCase{"ContextIsTrimmed", "Acme", "  perakende zinciri ",
                                            Json("perakende zinciri")}),
    [](const auto& row) { return std::string(row.param.name); });

// The rule is on an empty text, not on blanks: the three spaces of the create test pass, while an
// untouched field is stopped before a request is made and the form stays open.
TEST_F(CorporationPageTest, AnEmptyNameIsRefusedAndNothingIsSent) {
    open();
    press(QStringLiteral("newRecordButton"));
    press(QStringLiteral("submitButton"));
    EXPECT_EQ(field(QStringLiteral("Şirket Adı"))->errorText(), "Şirket Adını Giriniz");
    EXPECT_TRUE(requestsTo("POST", "/corporation").empty());
    EXPECT_EQ(controller.pageMode(), PageMode::Create);

    // "İptal" returns to the list with the form emptied.
    field(QStringLiteral("Şirket Adı"))->setText(QStringLiteral("Yarım"));
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    press(QStringLiteral("newRecordButton"));
    EXPECT_EQ(field(QStringLiteral("Şirket Adı"))->text(), "");
    // errorText() is an optional, and no value means that no error is shown. Opening the form
    // again has to clear the text typed and also the message left by the refused submit.
    EXPECT_EQ(field(QStringLiteral("Şirket Adı"))->errorText(), std::nullopt);
}

// The server's record is changed after the list was loaded, so the card still says "Alfa" while
// the form must say "Alfa (yeni)". Filling the form from the card would bring back the old name
// and lose the context.
TEST_F(CorporationPageTest, UpdateFillsTheFormFromTheRecordFetchedAgain) {
    server.seed("/corporation", {corporationRow("c1", "Alfa")});
    open();
    Json changed = corporationRow("c1", "Alfa (yeni)");
    changed["aiDescription"] = "bağlam";
    server.seed("/corporation", {changed});

    press(card(0), QStringLiteral("editButton"));
    // The mode changes after the record was fetched, so once this wait ends the request count and
    // the filled fields can be checked without a further wait.
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Update; }));
    EXPECT_EQ(requestsTo("GET", "/corporation/c1").size(), 1u);
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("formTitle"))->text(), "Şirketi Güncelle");
    EXPECT_EQ(field(QStringLiteral("Şirket Adı"))->text(), "Alfa (yeni)");
    EXPECT_EQ(find<AiInfoPanel>(QStringLiteral("formAiPanel"))
                  ->descriptionEditor()
                  ->editor()
                  ->toPlainText(),
              "bağlam");

    field(QStringLiteral("Şirket Adı"))->setText(QStringLiteral("Alfa 2"));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return cardNames() == QStringList{"Alfa 2"}; }));
    // at() throws when no PUT was recorded, which fails the test instead of reading past the end.
    // The new name in the list already shows that the save was answered.
    const Json sent = requestsTo("PUT", "/corporation").at(0).json();
    EXPECT_EQ(sent["id"], "c1");
    // The context was not touched in the form, so it must go back as it was fetched and not drop
    // out of the update.
    EXPECT_EQ(sent["aiDescription"], "bağlam");
    EXPECT_EQ(sent["updatedBy"], "ayse");
}

// One way for a record to be out of date: the form the user asks for, and whether the record has
// become passive or is gone.
struct CorporationStaleCase {
    const char* name;
    PageMode mode;
    bool passive;  // otherwise gone
    const char* title;
};

class CorporationStaleRecords : public CorporationPageTest,
                                public ::testing::WithParamInterface<CorporationStaleCase> {};

// The card comes from the load made in open(), and the second seed changes the server behind it.
// The fetch before the form opens is what reveals this, so the page shows one dialog and is still
// on the list afterwards.
TEST_P(CorporationStaleRecords, KeepTheListAndSayTheRecordChanged) {
    server.seed("/corporation", {corporationRow("c1", "Alfa")});
    open();
    if (GetParam().passive) {
        server.seed("/corporation", {corporationRow("c1", "Alfa", true)});
    } else {
        server.seed("/corporation", {});
    }
    press(card(0), GetParam().mode == PageMode::Update ? QStringLiteral("editButton")
                                                       : QStringLiteral("deleteButton"));
    ASSERT_TRUE(waitForDialogs(1));
    EXPECT_EQ(dialogs(), QStringList{QString::fromUtf8(GetParam().title) +
                                     ": Bu kayıt başka bir kullanıcı/işlem tarafından "
                                     "değiştirildi veya silindi."});
    EXPECT_EQ(controller.pageMode(), PageMode::List);
    EXPECT_EQ(page->face(), RecordPage::Face::List);
}

// Both buttons are tried against both kinds of stale record. A passive record is treated like a
// missing one: the text of the dialog is the same, and the title depends on the button alone.
INSTANTIATE_TEST_SUITE_P(
    Corporations, CorporationStaleRecords,
    ::testing::Values(CorporationStaleCase{"UpdateOfAGoneRecord", PageMode::Update, false,
                                           "Düzenleme Başarısız"},
                      CorporationStaleCase{"UpdateOfAPassiveRecord", PageMode::Update, true,
                                           "Düzenleme Başarısız"},
                      CorporationStaleCase{"DeleteOfAGoneRecord", PageMode::Delete, false,
                                           "Silme İşlemi Başarısız"},
                      CorporationStaleCase{"DeleteOfAPassiveRecord", PageMode::Delete, true,
                                           "Silme İşlemi Başarısız"}),
    [](const auto& row) { return std::string(row.param.name); });

// The seeded row has no name key at all, so its card falls back to a dash. The delete must still
// go through, although the create form would refuse a record without a name.
TEST_F(CorporationPageTest, ARecordWithoutANameCanStillBeDeleted) {
    server.seed("/corporation",
                {Json{{"id", "c1"}, {"passive", false}}, corporationRow("c2", "Beta")});
    open();
    ASSERT_NE(cardNamed("—"), nullptr);
    press(cardNamed("—"), QStringLiteral("deleteButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Delete; }));
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("formTitle"))->text(), "Şirketi Silme Onayı");
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("deleteWarning"))->text(),
              "Bu şirketi silmek istediğinizden emin misiniz? Bu işlem geri alınamaz.");
    EXPECT_TRUE(field(QStringLiteral("Şirket Adı"))->options().readOnly);
    EXPECT_EQ(find(QStringLiteral("formAiPanel")), nullptr);  // no AI comment to show

    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return cardNames() == QStringList{"Beta"}; }));
    EXPECT_EQ(requestsTo("DELETE", "/corporation/c1").size(), 1u);
    // field() finds nothing once the form is gone, so null here means that the page has left the
    // delete form.
    EXPECT_EQ(field(QStringLiteral("Şirket Adı")), nullptr);
}

// One write that fails: the mode it happens in, what the server answers, and the dialogs expected,
// in the order dialogs() lists them.
struct CorporationFailureCase {
    const char* name;
    PageMode mode;
    ScriptedResponse answer;
    QStringList dialogs;
};

class CorporationSubmitFailures : public CorporationPageTest,
                                  public ::testing::WithParamInterface<CorporationFailureCase> {};

TEST_P(CorporationSubmitFailures, KeepTheFormAndShowTheDialogs) {
    server.seed("/corporation", {corporationRow("c1", "Alfa")});
    open();
    const bool updating = GetParam().mode == PageMode::Update;
    // An update is sent to the collection's path with the id in the body, a delete to the record's
    // own path. The script names the method too, so the reads made on the way to the form are not
    // caught by it.
    server.script(updating ? "PUT" : "DELETE", updating ? "/corporation" : "/corporation/c1",
                  GetParam().answer);
    press(card(0), updating ? QStringLiteral("editButton") : QStringLiteral("deleteButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == GetParam().mode; }));
    // The delete form's field is read-only for the user, but setText() still writes to it. That
    // gives both modes a marker: a form rebuilt from the record after the failure would read
    // "Alfa" again.
    field(QStringLiteral("Şirket Adı"))->setText(QStringLiteral("Alfa 2"));
    press(QStringLiteral("submitButton"));

    ASSERT_TRUE(waitForDialogs(int(GetParam().dialogs.size())));
    EXPECT_EQ(dialogs(), GetParam().dialogs);
    EXPECT_EQ(controller.pageMode(), GetParam().mode);
    EXPECT_EQ(field(QStringLiteral("Şirket Adı"))->text(), "Alfa 2");
}

// The 500 carries a message, so two dialogs are expected: one quoting it and the general one. A
// delete answered with 200 and an empty body also counts as failed because no record comes back,
// but there is no error to quote, so the general dialog stands alone.
INSTANTIATE_TEST_SUITE_P(
    Corporations, CorporationSubmitFailures,
    ::testing::Values(
        CorporationFailureCase{
            "RefusedUpdateShowsItsErrorUnderTheGeneralMessage",
            PageMode::Update,
            ScriptedResponse::json(500, Json{{"message", "Sunucu kapalı"}}),
            {"İşlem Başarısız: Bir hata oluştu: ApiException(500): Sunucu kapalı",
             "İşlem Başarısız: Bir hata oluştu. Daha sonra tekrar deneyin"}},
        CorporationFailureCase{"DeleteAnsweredWithoutARecord",
                               PageMode::Delete,
                               ScriptedResponse::text(200, "", "application/json"),
                               {"İşlem Başarısız: Bir hata oluştu. Daha sonra tekrar deneyin"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CorporationPageTest, DeletingWithoutTheServerJournalsItAndTheCardGoes) {
    server.seed("/corporation", {corporationRow("c1", "Alfa"), corporationRow("c2", "Beta")});
    open();
    press(card(0), QStringLiteral("deleteButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Delete; }));
    // Stopped after the delete form is open, because getting there needs the server. From here on
    // the submit can get no answer.
    server.stop();
    press(QStringLiteral("submitButton"));

    // The stopped server cannot supply a new list, so the card has to go on the strength of the
    // queued delete.
    ASSERT_TRUE(waitUntil([this] { return cardNames() == QStringList{"Beta"}; }));
    const auto queued = commands(userJournal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->action(), "DELETE");
    EXPECT_EQ(queued[0]->entityType(), "Corporation");
    EXPECT_EQ(queued[0]->id(), "c1");
    EXPECT_TRUE(dialogs().isEmpty());
}

TEST_F(CorporationPageTest, ADeleteThatTimesOutLeavesTheCardMarkedPending) {
    // Shortens the write deadline until this object leaves its scope, so it has to live as long as
    // the test; the timeouts not named here keep their defaults.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    server.seed("/corporation", {corporationRow("c1", "Alfa")});
    open();
    // isHidden() tells whether the tag itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(card(0)->pendingTag()->isHidden());
    press(card(0), QStringLiteral("deleteButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Delete; }));
    // The status of the late answer does not decide the outcome, since the client has given up by
    // then. It cannot know whether the delete took place, so the command stays in the journal.
    server.script("DELETE", "/corporation/c1", late(ScriptedResponse::json(500, {})));
    press(QStringLiteral("submitButton"));

    // The server still lists it; the card says its delete is waiting.
    ASSERT_TRUE(waitUntil(
        [this] { return page->face() == RecordPage::Face::List && cards().size() == 1; }));
    ASSERT_TRUE(waitUntil([this] { return !card(0)->pendingTag()->isHidden(); }));
    EXPECT_EQ(card(0)->pendingTag()->text(), "Beklemede");
    ASSERT_EQ(commands(userJournal()).size(), 1u);

    // Once the journal no longer holds it, the tag goes.
    boxes->store().box<LocalCommand>(userJournal().toStdString()).clear();
    // The test triggers no reload here; the tag must follow the journal box itself.
    ASSERT_TRUE(waitUntil([this] { return card(0)->pendingTag()->isHidden(); }));
}

struct CorporationReopenCase {
    const char* name;
    PageMode leftIn;
    PageMode shows;
};

class CorporationReopens : public CorporationPageTest,
                           public ::testing::WithParamInterface<CorporationReopenCase> {};

TEST_P(CorporationReopens, ShowWhatThePageCanStillDo) {
    server.seed("/corporation", {corporationRow("c1", "Alfa")});
    // The mode is kept in the controller and outlives a page, so setting it before open() stands
    // for a page that was left with a form open.
    controller.pageMode.set(GetParam().leftIn);
    open();
    ASSERT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
    EXPECT_EQ(controller.pageMode(), GetParam().shows);
    if (GetParam().shows == PageMode::Create) {
        // The create form opens at once, empty, and a submit makes a new record.
        EXPECT_EQ(page->face(), RecordPage::Face::Form);
        EXPECT_TRUE(requestsTo("POST", "/corporation/grid").empty());
        EXPECT_EQ(field(QStringLiteral("Şirket Adı"))->text(), "");
        field(QStringLiteral("Şirket Adı"))->setText(QStringLiteral("Yeni"));
        press(QStringLiteral("submitButton"));
        ASSERT_TRUE(waitUntil([this] { return cardNames().contains("Yeni"); }));
    } else {
        // An update or delete form would have no record to send.
        EXPECT_EQ(page->face(), RecordPage::Face::List);
        EXPECT_EQ(cardNames(), QStringList{"Alfa"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corporations, CorporationReopens,
    ::testing::Values(CorporationReopenCase{"LeftInUpdate", PageMode::Update, PageMode::List},
                      CorporationReopenCase{"LeftInDelete", PageMode::Delete, PageMode::List},
                      CorporationReopenCase{"LeftInCreate", PageMode::Create, PageMode::Create}),
    [](const auto& row) { return std::string(row.param.name); });

// --- the screen-access dialog ---

QStringList allScreenKeys() {
    // Read from the configuration instead of written out, so the expected keys follow the table
    // and its order.
    return CorporationScreens::dialogKeys();
}

// What the server has switched off, what the user leaves ticked, and what must then be sent. The
// request lists the keys switched off while the boxes show the opposite: ticked means allowed.
struct ScreenAccessCase {
    const char* name;
    Json switchedOff;    // as the server holds it
    QStringList ticked;  // what the user leaves ticked; empty with `cancel`
    bool cancel;
    std::optional<Json> sent;  // the PUT body; none when nothing is sent
};

class CorporationScreenAccess : public CorporationPageTest,
                                public ::testing::WithParamInterface<ScreenAccessCase> {};

// The loop first checks that each box is ticked unless its key is switched off, then sets it as
// the row asks. Saving sends the unticked keys together with those that were switched off but have
// no box, so a save cannot switch such a screen on unnoticed.
TEST_P(CorporationScreenAccess, SavesTheUntickedKeysAndKeepsTheOnesNotOffered) {
    Json corporation = corporationRow("c1", "Alfa");
    corporation["disabledScreens"] = GetParam().switchedOff;
    server.seed("/corporation", {corporation});
    open();
    press(card(0), QStringLiteral("screenAccessButton"));
    // The screens are read from the server first, so the dialog appears some time after the press.
    ASSERT_TRUE(waitUntil([this] {
        return find<CorporationScreenAccessDialog>(QStringLiteral("screenAccessDialog")) != nullptr;
    }));
    auto* dialog = find<CorporationScreenAccessDialog>(QStringLiteral("screenAccessDialog"));
    EXPECT_EQ(dialog->titleLabel()->text(), "Ekran Yetkileri");
    EXPECT_EQ(dialog->checkBoxFor("INSURANCE")->text(), "Sıgortacılık");
    // Shown as "Varlık & Stok", not as a shortcut letter.
    EXPECT_EQ(dialog->checkBoxFor("ASSET_STOCK")->text(), "Varlık && Stok");
    // SALES has no box, which is what the row that must keep it relies on.
    EXPECT_EQ(dialog->checkBoxFor("SALES"), nullptr);
    for (const QString& key : allScreenKeys()) {
        const Json& switchedOff = GetParam().switchedOff;
        const bool off = std::find(switchedOff.begin(), switchedOff.end(),
                                   Json(key.toStdString())) != switchedOff.end();
        EXPECT_EQ(dialog->checkBoxFor(key)->isChecked(), !off) << key.toStdString();
        // Comes after the check, since it overwrites the state the dialog opened with.
        dialog->checkBoxFor(key)->setChecked(GetParam().ticked.contains(key));
    }
    press(dialog, GetParam().cancel ? QStringLiteral("screenAccessCancel")
                                    : QStringLiteral("screenAccessSave"));

    if (!GetParam().sent) {
        ASSERT_TRUE(waitUntil([this] { return DialogHost::of(&window)->top() == nullptr; }));
        // Gives anything queued by the closing dialog a chance to run, so that an empty log means
        // no request was made.
        QApplication::processEvents();
        EXPECT_TRUE(requestsTo("PUT", "/corporation/c1/screens").empty());
        return;
    }
    ASSERT_TRUE(
        waitUntil([this] { return currentBar().message == "Ekran yetkileri güncellendi."; }));
    const auto puts = requestsTo("PUT", "/corporation/c1/screens");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(Json::parse(puts[0].body), *GetParam().sent);
    // The list and the session are not reloaded for it.
    EXPECT_EQ(requestsTo("POST", "/corporation/grid").size(), 1u);
}

// The body expected when no box is ticked. Its order counts, because JSON arrays are compared
// element by element.
Json allKeysJson() {
    Json keys = Json::array();
    for (const QString& key : allScreenKeys()) {
        keys.push_back(key.toStdString());
    }
    return keys;
}

// Traced for the row that keeps a key: SALES and CMS are off and all boxes are ticked, so CMS is
// switched on again while SALES, having no box, stays, and the body is ["SALES"]. In the first row
// both keys have a box, so an empty list is sent, which is still a request.
INSTANTIATE_TEST_SUITE_P(
    Corporations, CorporationScreenAccess,
    ::testing::Values(
        ScreenAccessCase{"EveryBoxTickedSendsAnEmptyList", Json::array({"FINANCE", "AUDIT"}),
                         allScreenKeys(), false, Json::array()},
        ScreenAccessCase{
            "NoBoxTickedSendsTheElevenKeysInTableOrder", Json::array(), {}, false, allKeysJson()},
        ScreenAccessCase{"AKeyTheDialogDoesNotOfferIsKept", Json::array({"SALES", "CMS"}),
                         allScreenKeys(), false, Json::array({"SALES"})},
        ScreenAccessCase{"CancelSendsNothing", Json::array({"CMS"}), {}, true, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// The read fails before there is a dialog, so the message goes to the bar. A dialog opened without
// the server's list could overwrite that list on saving, hence the check that none appears.
TEST_F(CorporationPageTest, AFailedReadOfTheScreensShowsTheErrorInsteadOfTheDialog) {
    server.seed("/corporation", {corporationRow("c1", "Alfa")});
    open();
    server.script("GET", "/corporation/c1/screens", ScriptedResponse::json(500, {}));
    press(card(0), QStringLiteral("screenAccessButton"));
    ASSERT_TRUE(waitUntil(
        [this] { return currentBar().message == "Ekran yetkileri yüklenirken bir hata oluştu."; }));
    EXPECT_TRUE(currentBar().isError);
    EXPECT_EQ(find(QStringLiteral("screenAccessDialog")), nullptr);
    EXPECT_TRUE(requestsTo("PUT", "/corporation/c1/screens").empty());
}

// The read succeeds here and the save is refused with 403. Saving without a change still sends a
// request, which is why no box has to be touched first.
TEST_F(CorporationPageTest, AFailedSaveOfTheScreensSaysSo) {
    server.seed("/corporation", {corporationRow("c1", "Alfa")});
    open();
    server.script("PUT", "/corporation/c1/screens", ScriptedResponse::json(403, {}));
    press(card(0), QStringLiteral("screenAccessButton"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("screenAccessSave")) != nullptr; }));
    press(QStringLiteral("screenAccessSave"));
    ASSERT_TRUE(waitUntil([this] {
        return currentBar().message == "Ekran yetkileri güncellenirken bir hata oluştu.";
    }));
    EXPECT_TRUE(currentBar().isError);
}

}  // namespace

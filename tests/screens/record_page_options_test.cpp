// What a record page may choose of the kit: every text it shows, how a
// submit's outcome is told, a place in a host's tab instead of its own frame,
// editing the listed record when its service can't fetch one, and the check
// before a submit.

#include "widgets/records/record_crud_page.h"

#include <QTabWidget>

#include "controllers/admin/corporation_controller.h"
#include "record_page_fixture.h"
#include "support/gtest_printers.h"
#include "support/snack_bar_log.h"
#include "widgets/app_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/text_controller.h"

namespace {

// The id given here is the one the tests put into routes such as /corporation/c1, so a scripted
// answer or a counted request matches a seeded row only while the two agree.
Json kitRow(const char* id, const char* name) {
    return Json{{"id", id}, {"name", name}, {"passive", false}};
}

// Must stay an aggregate without constructors: tests name just the member they change, as in
// {.editsListed = true}, and the rest keep the defaults below. Designated initializers also have
// to follow the declaration order.
struct KitSetup {
    RecordPageTexts texts{.title = QStringLiteral("Deneme"),
                          .newButton = QStringLiteral("Yeni"),
                          .createTitle = QStringLiteral("Yeni Kayıt"),
                          .updateTitle = QStringLiteral("Kaydı Güncelle"),
                          .deleteTitle = QStringLiteral("Kaydı Sil")};
    RecordPageOptions options{};
    bool editsListed = false;  // a service without getById
};

// A record page with one required field, "Ad".
class KitFormPage : public RecordCrudPage<Corporation> {
public:
    // The base class is built before the members, so the texts and options are copied, not moved,
    // out of setup before editsListed is read from it.
    KitFormPage(CorporationController& controller, KitSetup setup)
        : RecordCrudPage(controller, setup.texts, setup.options)
        , m_editsListed(setup.editsListed)
        , m_name(formText()) {}

    int readinessAsked = 0;
    // What readyToSubmit answers. It is read at the time of the call, so a test sets it before
    // pressing the submit button.
    bool ready = true;

protected:
    QWidget* buildCard(const Corporation& corporation) override {
        // Captures the record by value because the buttons are pressed long after the reference
        // passed to buildCard may have gone. openListed gets that copy, so the form shows what the
        // list held when the card was built; openRecord gets just the id, or an empty string when
        // the record has none.
        const auto open = [this, corporation](PageMode mode) {
            return m_editsListed ? openListed(corporation, mode)
                                 : openRecord(corporation.id.value_or(QString()), mode);
        };
        return new RecordCard(RecordCardContent{
            .lines = {{QStringLiteral("Ad"), corporation.name}},
            .actions = {RecordCard::deleteButton([open] { return open(PageMode::Delete); }),
                        RecordCard::editButton([open] { return open(PageMode::Update); })},
        });
    }
    // Binds the field to m_name, which fillForm writes and applyForm reads, so the three must keep
    // using the same controller for an edit to reach the request.
    void buildForm(RecordFormBuilder& form) override {
        form.text(m_name, QStringLiteral("Ad"), notEmpty(QStringLiteral("Zorunlu alan")));
    }
    void fillForm(const Corporation& corporation) override {
        m_name->setText(corporation.name.value_or(QString()));
    }
    // Changes the name alone. The id stays as it was in the record handed in, which the
    // listed-edit test checks with the "c1" in the PUT body.
    void applyForm(Corporation& corporation) override { corporation.name = m_name->text(); }
    // Counts before answering, so a refused submit is counted too. The mode is ignored on purpose
    // of the count: a call in delete mode would raise it just as one in update mode does.
    QCoro::Task<bool> readyToSubmit(PageMode) override {
        ++readinessAsked;
        co_return ready;
    }

private:
    bool m_editsListed;
    TextController* m_name;
};

class RecordPageOptionsTest : public RecordPageTest {
protected:
    // Returns once the loader is gone, so rows have to be seeded before this call to be in the
    // first list.
    KitFormPage* open(KitSetup setup = {}) { return show(new KitFormPage(controller, setup)); }
    // An unchecked cast: valid only in tests whose page is a KitFormPage, and only after page has
    // been set.
    KitFormPage* kitPage() const { return static_cast<KitFormPage*>(page); }

    // The card is an index in list order, and it must exist: value() gives null past the end, and
    // press() uses its widget unchecked. The mode is waited for because opening may first have to
    // fetch the record. A failed assertion here ends this helper, not the test that called it.
    void openForm(int card, const QString& button, PageMode mode) {
        press(cards().value(card), button);
        ASSERT_TRUE(waitUntil([this, mode] { return controller.pageMode() == mode; }));
    }

    // Declared before the controller that is built from it, so it is constructed first and
    // destroyed last. The page is already deleted by then, in TearDown.
    CorporationService service;
    CorporationController controller{service};
};

TEST_F(RecordPageOptionsTest, EveryTextOfTheKitComesFromThePage) {
    KitSetup setup;
    setup.texts.cancelButton = QStringLiteral("Vazgeç");
    setup.texts.createButton = QStringLiteral("Oluştur");
    setup.texts.updateButton = QStringLiteral("Kaydet");
    setup.texts.deleteButton = QStringLiteral("Sil");
    setup.texts.refreshTooltip = QStringLiteral("Tazele");
    setup.texts.editFailedTitle = QStringLiteral("Açılamadı");
    setup.texts.recordChangedText = QStringLiteral("Kayıt artık yok.");
    setup.texts.submitFailedTitle = QStringLiteral("Olmadı");
    setup.texts.submitErrorLead = QStringLiteral("Sebep: ");
    setup.texts.submitFailedText = QStringLiteral("Sonra deneyin.");
    server.seed("/corporation", {kitRow("c1", "Alfa"), kitRow("c2", "Beta")});
    open(setup);
    EXPECT_EQ(find(QStringLiteral("refreshButton"))->toolTip(), "Tazele");

    press(QStringLiteral("newRecordButton"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("cancelButton"))->text(), "Vazgeç");
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("submitButton"))->text(), "Oluştur");
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());

    openForm(1, QStringLiteral("deleteButton"), PageMode::Delete);
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("submitButton"))->text(), "Sil");
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());

    // Just c1's fetch fails, so the edit of card 0 ends in a dialog while card 1, which is c2, can
    // still be opened afterwards.
    server.script("GET", "/corporation/c1", ScriptedResponse::json(404, {}));
    // Pressed directly and not through openForm, which would wait for an update mode that this
    // failed fetch does not bring.
    press(cards().value(0), QStringLiteral("editButton"));
    ASSERT_TRUE(waitForDialogs(1));
    EXPECT_EQ(dialogs(), QStringList{"Açılamadı: Kayıt artık yok."});
    // Removed so that the wait for two dialogs below counts those of the failed submit alone; left
    // open, it would make up the number after the first of them.
    delete DialogHost::of(&window)->dialogs().front();

    openForm(1, QStringLiteral("editButton"), PageMode::Update);
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("submitButton"))->text(), "Kaydet");
    server.script("PUT", "/corporation",
                  ScriptedResponse::json(500, Json{{"message", "Sunucu kapalı"}}));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForDialogs(2));
    // One failed submit opens two dialogs under the same title: below, submitErrorLead followed by
    // the exception's text with its status 500; on top, submitFailedText.
    EXPECT_EQ(dialogs(), (QStringList{"Olmadı: Sebep: ApiException(500): Sunucu kapalı",
                                      "Olmadı: Sonra deneyin."}));
}

struct MessageCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    PageMode mode;
    std::optional<ScriptedResponse> answer;  // nothing: the server's usual answer
    const char* bar;                         // an error's led by "!"
    // When false, the form must still be open in the row's mode after the bar has shown.
    bool backToList;
};

class SubmitMessages : public RecordPageOptionsTest,
                       public ::testing::WithParamInterface<MessageCase> {};

TEST_P(SubmitMessages, TellTheOutcomeInABarInsteadOfADialog) {
    const MessageCase& row = GetParam();
    server.seed("/corporation", {kitRow("c1", "Alfa")});
    open({.options = {.messages = RecordMessageStyle::Messages}});
    const bool updating = row.mode == PageMode::Update;
    // Scripted before the form opens, yet only for the write: an update is a PUT to the collection
    // path, a delete goes to the record's own path. The GET that opens the form keeps its usual
    // answer.
    if (row.answer) {
        server.script(updating ? "PUT" : "DELETE", updating ? "/corporation" : "/corporation/c1",
                      *row.answer);
    }
    openForm(0, updating ? QStringLiteral("editButton") : QStringLiteral("deleteButton"), row.mode);
    press(QStringLiteral("submitButton"));

    ASSERT_TRUE(waitUntil([this] { return !snackBarLog(&window).isEmpty(); }));
    // Compares the whole log, so a second bar would fail the test as well as a wrong text.
    EXPECT_EQ(snackBarLog(&window), QStringList{QString::fromUtf8(row.bar)});
    if (row.backToList) {
        EXPECT_TRUE(waitForList());
    } else {
        EXPECT_EQ(controller.pageMode(), row.mode);
    }
    EXPECT_TRUE(dialogs().isEmpty());
}

// The last row shows that a 200 is not enough for a delete: with an empty body in place of the
// record, the page tells a failure and stays on the form.
INSTANTIATE_TEST_SUITE_P(
    RecordPages, SubmitMessages,
    ::testing::Values(MessageCase{"Saved", PageMode::Update, std::nullopt, "İşlem başarılı.", true},
                      MessageCase{"RefusedWithTheServersMessage", PageMode::Update,
                                  ScriptedResponse::json(422, Json{{"message", "Ad kullanımda"}}),
                                  "!Ad kullanımda", false},
                      MessageCase{"DeletedWithoutARecordBack", PageMode::Delete,
                                  ScriptedResponse::text(200, "", "application/json"),
                                  "!İşlem başarısız.", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RecordPageOptionsTest, AHostedPageLivesInATabWithoutAFrameOfItsOwn) {
    server.seed("/corporation", {kitRow("c1", "Alfa")});
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("Genel"));
    auto* hosted = new KitFormPage(controller, {.options = {.frame = RecordPageFrame::Hosted}});
    // Set by hand because show() is not used here: it would put the page straight into the window
    // and wait for a load that a hidden tab does not start. waitForList() and TearDown both work
    // through this pointer.
    page = hosted;
    tabs->addTab(hosted, QStringLiteral("Kayıtlar"));
    window.layout()->addWidget(tabs);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(server.requestsTo("POST", "/corporation/grid").empty());  // not shown yet

    // Bringing the tab to the front is what starts the first load.
    tabs->setCurrentWidget(hosted);
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(hosted->scaffold(), nullptr);
    EXPECT_TRUE(hosted->findChildren<AppScreenScaffold*>().isEmpty());
    EXPECT_EQ(find(QStringLiteral("refreshButton")), nullptr);
    EXPECT_EQ(cardNames(), QStringList{"Alfa"});

    press(QStringLiteral("newRecordButton"));
    field(QStringLiteral("Ad"))->setText(QStringLiteral("Beta"));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return cardNames().contains("Beta"); }));
    EXPECT_EQ(tabs->currentWidget(), hosted);
}

TEST_F(RecordPageOptionsTest, APageWithoutGetByIdEditsTheRecordItListed) {
    server.seed("/corporation", {kitRow("c1", "Alfa")});
    open({.editsListed = true});
    // Reseeded after the list has loaded, so the server and the list now disagree on the name. The
    // form's text then tells its source: "Alfa" from the list, "Alfa (sunucuda)" from a fetch.
    server.seed("/corporation", {kitRow("c1", "Alfa (sunucuda)")});

    openForm(0, QStringLiteral("editButton"), PageMode::Update);
    EXPECT_TRUE(server.requestsTo("GET", "/corporation/c1").empty());
    EXPECT_EQ(field(QStringLiteral("Ad"))->text(), "Alfa");
    field(QStringLiteral("Ad"))->setText(QStringLiteral("Alfa 2"));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return cardNames() == QStringList{"Alfa 2"}; }));
    EXPECT_EQ(server.requestsTo("PUT", "/corporation").at(0).json()["id"], "c1");

    // The card was rebuilt after the save, so the delete form has to show "Alfa 2", not the record
    // first listed.
    openForm(0, QStringLiteral("deleteButton"), PageMode::Delete);
    EXPECT_EQ(field(QStringLiteral("Ad"))->text(), "Alfa 2");
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return cards().isEmpty(); }));
    EXPECT_TRUE(server.requestsTo("GET", "/corporation/c1").empty());
}

TEST_F(RecordPageOptionsTest, TheCheckBeforeASubmitIsNotAskedInDeleteMode) {
    server.seed("/corporation", {kitRow("c1", "Alfa")});
    open();
    kitPage()->ready = false;
    openForm(0, QStringLiteral("editButton"), PageMode::Update);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return kitPage()->readinessAsked == 1; }));
    EXPECT_TRUE(server.requestsTo("PUT", "/corporation").empty());
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());

    // ready is still false here. Were the check asked in delete mode, it would refuse the submit
    // and raise the count to 2; the card going and the count staying at 1 show that it was not.
    openForm(0, QStringLiteral("deleteButton"), PageMode::Delete);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return cards().isEmpty(); }));
    EXPECT_EQ(kitPage()->readinessAsked, 1);
    // A slow answer leaves the card once the write is journaled; the request still goes.
    EXPECT_TRUE(
        waitUntil([this] { return server.requestsTo("DELETE", "/corporation/c1").size() == 1u; }));
}

}  // namespace

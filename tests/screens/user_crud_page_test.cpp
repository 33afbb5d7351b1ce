// The user page against the test application server: the filtered list, the
// create form with its generated password and its username check (on a
// manual clock), cloning, the mobile-access switch and deactivation.

#include "screens/admin/user_crud_page.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include "config/app_config.h"
#include "controllers/admin/user_admin_session.h"
#include "controllers/reports/report_folder_controller.h"
#include "models/admin/temporary_password.h"
#include "record_page_fixture.h"
#include "services/core/user_service.h"
#include "services/reports/report_folder_service.h"
#include "support/fake_session_corporations.h"
#include "support/gtest_printers.h"
#include "support/snack_bar_recorder.h"
#include "util/clock.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/admin/corporation_assignment_dialog.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/admin/report_folder_role_assignment_dialog.h"
#include "widgets/admin/role_chip_row.h"
#include "widgets/admin/user_card.h"
#include "widgets/admin/username_check_mark.h"
#include "widgets/app_button.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_switch.h"
#include "widgets/network_image.h"
#include "widgets/records/pending_tag.h"

namespace {

// A session for the page that needs no sign-in: the signed-in user is fixed as "admin" on the
// configured base URL, and a refresh succeeds at once without a request.
class UserPageSession : public UserAdminSession {
public:
    std::optional<User> signedInUser() const override {
        return User{.id = "admin", .baseUrl = AppConfig::baseUrl()};
    }
    QCoro::Task<bool> refreshSession() override { co_return true; }
};

// Builds one user as the server would send it. A null `first` leaves the "name" key out altogether
// instead of sending null; the other arguments must not be null.
Json userPageRow(const char* id, const char* username, const char* first, const char* last,
                 const char* email) {
    Json row{{"id", id},
             {"username", username},
             {"lastName", last},
             {"email", email},
             {"baseUrl", AppConfig::baseUrl().toStdString()}};
    if (first) {
        row["name"] = first;
    }
    return row;
}

class UserPageTest : public RecordPageTest {
protected:
    void seedUsers() {
        // The rows differ where the filters need it: u2 has no first name and the only .org
        // address, and "ay" occurs in the names of u1 and u3 but not in that of u2.
        server.seed("/users", {userPageRow("u1", "ayse", "Ayşe", "Kaya", "ayse@example.com"),
                               userPageRow("u2", "veli", nullptr, "Demir", "veli@exa.org"),
                               userPageRow("u3", "mert", "Mert", "Ayaz", "mert@example.com")});
    }

    // Returns the page once its list is showing. The wait is an EXPECT because ASSERT needs a void
    // function, so after a timeout the test carries on with the page as it is. It can't be used
    // while an answer needed for the list is held back.
    UserCrudPage* open() {
        auto* shown = show(new UserCrudPage(controller));
        EXPECT_TRUE(waitForList());
        return shown;
    }

    // The server answers a create with the new id.
    void answerCreate() { server.script("POST", "/users", ScriptedResponse::text(200, "n-1")); }

    // Scripts the answer for whatever name is asked. `times` limits how often it is given; the
    // default of -1 is used where the number of checks doesn't matter.
    void answerUsername(bool available, int times = -1) {
        server.script("GET", "/users/username-available",
                      ScriptedResponse::json(200, Json{{"available", available}}), times);
    }

    // The names the username check asked for, in order.
    std::vector<std::string> usernameChecks() const {
        std::vector<std::string> names;
        for (const RecordedRequest& request : server.requests()) {
            if (request.path == "/users/username-available") {
                for (const auto& [key, value] : request.queryParameters()) {
                    if (key == "username") {
                        names.push_back(value);
                    }
                }
            }
        }
        return names;
    }

    // The path has to match as a whole: the clone test relies on "/users" not counting
    // "/users/u2/clone".
    std::vector<RecordedRequest> requestsTo(const std::string& method,
                                            const std::string& path) const {
        return server.requestsTo(method, path);
    }

    void type(const QString& label, const QString& text) {
        AppFormField* input = field(label);
        ASSERT_NE(input, nullptr) << label.toStdString();
        input->setText(text);
    }

    // Fills every field of the form. Without a password the field is left empty, which makes the
    // page generate one. The manual clock stands still meanwhile, so the delayed username check is
    // still pending when this returns.
    void fillNewUser(const QString& username, const QString& password = {}) {
        type(QStringLiteral("Ad"), QStringLiteral("Deniz"));
        type(QStringLiteral("Soyad"), QStringLiteral("Ak"));
        type(QStringLiteral("Email"), QStringLiteral("deniz@example.com"));
        type(QStringLiteral("Kullanıcı Adı"), username);
        type(QStringLiteral("Şifre"), password);
    }

    // A missing mark reads as None, so waits can poll this before the mark exists.
    UsernameCheckMark::State mark() const {
        auto* shownMark = page->findChild<UsernameCheckMark*>(QStringLiteral("usernameCheckMark"));
        return shownMark ? shownMark->state() : UsernameCheckMark::State::None;
    }

    // Reads the user ids from the "Id" row of each card, in card order, so comparing the result
    // checks both the filtering and the order.
    QStringList userCardNames() const {
        QStringList names;
        for (RecordCard* card : cards()) {
            for (AppInfoRow* row : card->findChildren<AppInfoRow*>()) {
                if (row->label() == QStringLiteral("Id")) {
                    names.append(row->shownValue());
                }
            }
        }
        return names;
    }

    QString formTitle() const {
        auto* title = find<ElidedLabel>(QStringLiteral("formTitle"));
        return title ? title->text() : QString();
    }

    // Presses the named button of the card showing that user id.
    void pressOnCard(const QString& id, const QString& button) {
        // An id's position serves as its card's index, which holds as long as each card has
        // exactly one "Id" row.
        const int index = int(userCardNames().indexOf(id));
        ASSERT_GE(index, 0) << id.toStdString();
        press(cards().at(index), button);
    }

    // Finds a button by its text instead of its object name and searches the whole window, so it
    // reaches dialogs too. Hidden buttons are passed over and the first match is clicked.
    void pressLabelled(const QString& label) {
        for (auto* button : window.findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(&window) && button->text() == label) {
                // Checked before the click because click() does nothing on a disabled button, and
                // the test would then fail later with a less telling message.
                EXPECT_TRUE(button->isEnabled()) << label.toStdString();
                button->click();
                QApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no button " << label.toStdString();
    }

    // Counts the questions for all users together: with the three seeded users, one full round
    // gives 3.
    size_t mobileAccessAsks() const {
        size_t asks = 0;
        for (const RecordedRequest& request : server.requests()) {
            asks += request.method == "GET" && request.path.ends_with("/mobile-access") ? 1 : 0;
        }
        return asks;
    }

    // The requests that change something, as "METHOD path".
    std::vector<std::string> changes() const {
        std::vector<std::string> sent;
        for (const RecordedRequest& request : server.requests()) {
            // Requests to a "/grid" path are left out although they are POSTs, because they only
            // read a list.
            if (request.method != "GET" && !request.path.ends_with("/grid")) {
                sent.push_back(request.method + " " + request.path);
            }
        }
        return sent;
    }

    // Returns the visible switch of that user, or null while there is none. Tests call it anew
    // each time instead of keeping the pointer, since a card may be rebuilt in between.
    AppSwitch* mobileSwitch(const QString& id) const {
        for (auto* toggle : page->findChildren<AppSwitch*>(QStringLiteral("mobileAccessSwitch"))) {
            if (toggle->isVisibleTo(&window) && toggle->property("userId").toString() == id) {
                return toggle;
            }
        }
        return nullptr;
    }

    // Counts in microseconds and moves only when a test advances it, so 500'000 is half a second.
    // The order of these members matters: the clock is in place before the service and the
    // controller are built, and it is still there when they are destroyed.
    ManualClock clock{SystemClock().microsecondsSinceEpoch()};
    ScopedClock clockScope{clock};
    SnackBarRecorder bars{&window};
    UserService service;
    // Takes over the session object but is handed the service declared above it, which therefore
    // has to be built first.
    UserController controller{service, std::make_unique<UserPageSession>()};
};

// One round of the three filter fields, with the ids expected afterwards in list order. An empty
// text leaves that field blank.
struct UserFilterCase {
    std::string name;
    QString byName;
    QString byUsername;
    QString byEmail;
    QStringList shown;
};

TEST_F(UserPageTest, FiltersTheListAsTypedAndClearsAllAtOnce) {
    seedUsers();
    open();
    ASSERT_EQ(userCardNames(), (QStringList{"u1", "u2", "u3"}));
    EXPECT_EQ(find(QStringLiteral("clearFiltersButton")), nullptr);
    const std::vector<UserFilterCase> cases = {
        {"NameJoinsFirstAndLast", QStringLiteral("ay"), {}, QStringLiteral("ex"), {"u1", "u3"}},
        {"NameAcrossTheSpace", QStringLiteral("şe ka"), {}, {}, {"u1"}},
        {"MissingFirstName", QStringLiteral("demir"), {}, {}, {"u2"}},
        {"TrimmedAndCaseFree", QStringLiteral("  AYAZ "), {}, {}, {"u3"}},
        {"AllThreeMustPass",
         QStringLiteral("ay"),
         QStringLiteral("mer"),
         QStringLiteral(".org"),
         {}},
        {"BlankIsNoFilter", QStringLiteral("   "), {}, {}, {"u1", "u2", "u3"}},
    };
    // Writes all three fields for every row, blank ones included, so that no filter of the row
    // before stays in force.
    const auto setFilters = [this](const UserFilterCase& row) {
        const QList<AppFormField*> filters = shown<AppFormField>(QString());
        for (AppFormField* filter : filters) {
            if (filter->label() == QStringLiteral("Ad / Soyad")) {
                filter->setText(row.byName);
            } else if (filter->label() == QStringLiteral("Kullanıcı adı")) {
                filter->setText(row.byUsername);
            } else if (filter->label() == QStringLiteral("E-posta")) {
                filter->setText(row.byEmail);
            }
        }
        QApplication::processEvents();
    };
    for (const UserFilterCase& row : cases) {
        SCOPED_TRACE(row.name);
        setFilters(row);
        EXPECT_EQ(userCardNames(), row.shown);
        auto* empty = find<AppEmptyState>(QStringLiteral("emptyState"));
        // The empty state must be there exactly when no card is expected, so the rows with results
        // check its absence.
        EXPECT_EQ(empty != nullptr, row.shown.isEmpty());
        if (empty) {
            EXPECT_EQ(empty->messageLabel()->text(),
                      QStringLiteral("Filtreye uyan kullanıcı bulunamadı."));
        }
    }
    // The last row left only a blank filter, so a real one is set again to bring back the button
    // that clears them.
    setFilters(cases.front());
    press(QStringLiteral("clearFiltersButton"));
    EXPECT_EQ(userCardNames(), (QStringList{"u1", "u2", "u3"}));
    EXPECT_EQ(find(QStringLiteral("clearFiltersButton")), nullptr);
}

TEST_F(UserPageTest, AnEmptyServerSaysNoUserIsRegistered) {
    open();
    auto* empty = find<AppEmptyState>(QStringLiteral("emptyState"));
    ASSERT_NE(empty, nullptr);
    // This text differs from the one for filters that match nobody, so the two kinds of empty list
    // can be told apart.
    EXPECT_EQ(empty->messageLabel()->text(), QStringLiteral("Kayıtlı kullanıcı bulunamadı."));
}

// `typed` goes into the password field; `generated` says whether the page has to make the password
// itself, which it does for an empty field.
struct UserPasswordCase {
    std::string name;
    QString typed;
    bool generated;
};

TEST_F(UserPageTest, CreatesWithTheTypedOrAGeneratedPasswordShownOnce) {
    const std::vector<UserPasswordCase> cases = {
        {"Generated", {}, true},
        {"Typed", QStringLiteral("Gizli-123"), false},
    };
    open();
    answerUsername(true);
    for (const UserPasswordCase& row : cases) {
        SCOPED_TRACE(row.name);
        server.clearLog();
        answerCreate();
        press(QStringLiteral("newRecordButton"));
        ASSERT_EQ(page->face(), RecordPage::Face::Form);
        EXPECT_EQ(formTitle(), QStringLiteral("Yeni Kullanıcı"));
        ASSERT_NE(find(QStringLiteral("passwordHelp")), nullptr);
        // The leading space and the capitals show which form goes where: the check asks for
        // "deniz.ak", while the create sends " Deniz.Ak".
        fillNewUser(QStringLiteral(" Deniz.Ak"), row.typed);
        press(QStringLiteral("submitButton"));
        // Checked trimmed and lower-cased, sent as typed.
        ASSERT_TRUE(waitUntil([this] { return !requestsTo("POST", "/users").empty(); }));
        // The clock has not moved, so this single check comes from pressing submit and not from
        // the delay after typing.
        EXPECT_EQ(usernameChecks(), std::vector<std::string>{"deniz.ak"});
        const Json sent = requestsTo("POST", "/users").front().json();
        EXPECT_EQ(sent.value("username", ""), " Deniz.Ak");
        // The request marks the password as temporary only when the page generated it.
        EXPECT_EQ(sent.value("temporaryPassword", Json()), Json(row.generated));
        const QString password = QString::fromStdString(sent.value("password", ""));
        if (!row.generated) {
            EXPECT_EQ(password, row.typed);
            EXPECT_TRUE(waitForList());
            EXPECT_EQ(find(QStringLiteral("generatedPassword")), nullptr);
            continue;
        }
        // An ASSERT, because an empty password would let the loop below pass without checking a
        // single character.
        ASSERT_EQ(password.size(), 12);
        for (QChar c : password) {
            EXPECT_NE(QString::fromLatin1(TemporaryPassword::kAlphabet).indexOf(c), -1)
                << int(c.unicode());
        }
        ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("generatedPassword")); }));
        EXPECT_EQ(find<QLabel>(QStringLiteral("generatedPassword"))->text(), password);
        EXPECT_EQ(page->face(), RecordPage::Face::Form);  // the list waits for the dialog
        pressLabelled(QStringLiteral("Kopyala"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), password);
        // Copying must leave the dialog open, as the password is shown only this once; the other
        // button closes it and lets the list come back.
        EXPECT_NE(find(QStringLiteral("generatedPassword")), nullptr);
        pressLabelled(QStringLiteral("Tamam"));
        EXPECT_TRUE(waitForList());
        EXPECT_EQ(find(QStringLiteral("generatedPassword")), nullptr);
    }
}

// The delay runs from the last change. "Ali" is typed at 0 ms and "ali " at 300 ms, so nothing may
// be asked at 799 ms, and the one request comes at 800 ms.
TEST_F(UserPageTest, ChecksTheUsernameHalfASecondAfterTheLastChangeAndDropsStaleAnswers) {
    open();
    press(QStringLiteral("newRecordButton"));
    // A held answer lets the request arrive but keeps the reply back until releaseHeld(), which
    // leaves time to change the field in between.
    server.script("GET", "/users/username-available",
                  ScriptedResponse::held(ScriptedResponse::json(200, Json{{"available", true}})));
    type(QStringLiteral("Kullanıcı Adı"), QStringLiteral("Ali"));
    clock.advance(300'000);
    type(QStringLiteral("Kullanıcı Adı"), QStringLiteral("ali "));
    EXPECT_EQ(mark(), UsernameCheckMark::State::Checking);
    // By now 799 ms have passed since the first change but only 499 ms since the second, so a
    // timer left over from "Ali" would have fired and been noticed.
    clock.advance(499'000);
    QApplication::processEvents();
    EXPECT_TRUE(usernameChecks().empty());
    clock.advance(1'000);
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    EXPECT_EQ(usernameChecks(), std::vector<std::string>{"ali"});

    // The field moves on before the answer for "ali" comes: it is dropped.
    type(QStringLiteral("Kullanıcı Adı"), QStringLiteral("veli"));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 0; }));
    // Releasing the reply doesn't mean the page has read it. That nothing changes can't be waited
    // for, so a number of event loop rounds gives the old answer its chance to show up wrongly.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    // The clock has not moved since "veli" was typed, so its own check is still to come. The mark
    // would read Free if the answer for "ali" had been applied.
    EXPECT_EQ(mark(), UsernameCheckMark::State::Checking);
    EXPECT_EQ(find(QStringLiteral("usernameFree")), nullptr);

    // Replaces the held answer for one request only, the one for "veli".
    answerUsername(false, 1);
    clock.advance(500'000);
    ASSERT_TRUE(waitUntil([this] { return mark() == UsernameCheckMark::State::Taken; }));
    EXPECT_EQ(usernameChecks(), (std::vector<std::string>{"ali", "veli"}));
    EXPECT_EQ(field(QStringLiteral("Kullanıcı Adı"))->errorText(),
              QStringLiteral("Bu kullanıcı adı kullanılıyor"));

    // Back to a name already answered: nothing is asked again.
    answerUsername(true);
    type(QStringLiteral("Kullanıcı Adı"), QStringLiteral("mert"));
    clock.advance(500'000);
    ASSERT_TRUE(waitUntil([this] { return mark() == UsernameCheckMark::State::Free; }));
    EXPECT_NE(find(QStringLiteral("usernameFree")), nullptr);
    // "ali", "veli" and "mert" have each been asked about once.
    EXPECT_EQ(usernameChecks().size(), 3U);
}

struct UserSubmitCheckCase {
    std::string name;
    std::optional<ScriptedResponse> answer;  // none: the check can't be reached
    bool created;
};

// Pressing submit doesn't wait for the delay but asks right away. Only a clear "taken" stops the
// create; a check that fails, here with a 503, lets it through.
TEST_F(UserPageTest, SubmitAsksAtOnceForAPendingNameAndStopsOnlyWhenItIsTaken) {
    const std::vector<UserSubmitCheckCase> cases = {
        {"Taken", ScriptedResponse::json(200, Json{{"available", false}}), false},
        {"Unknown", ScriptedResponse::json(503, Json::object()), true},
    };
    open();
    for (const UserSubmitCheckCase& row : cases) {
        SCOPED_TRACE(row.name);
        server.clearLog();
        server.script("GET", "/users/username-available", *row.answer);
        // The create is answered for the taken name as well, so the missing POST in that row is
        // the page's own decision.
        answerCreate();
        press(QStringLiteral("newRecordButton"));
        fillNewUser(QStringLiteral("dolu"), QStringLiteral("Gizli-123"));
        press(QStringLiteral("submitButton"));  // the 500 ms have not passed
        if (row.created) {
            ASSERT_TRUE(waitForList());
            EXPECT_EQ(requestsTo("POST", "/users").size(), 1U);
            continue;
        }
        ASSERT_TRUE(waitUntil(
            [this] { return bars.contains(QStringLiteral("Bu kullanıcı adı kullanılıyor.")); }));
        EXPECT_TRUE(bars.find(QStringLiteral("Bu kullanıcı adı kullanılıyor."))->isError);
        EXPECT_EQ(usernameChecks(), std::vector<std::string>{"dolu"});
        EXPECT_TRUE(requestsTo("POST", "/users").empty());
        EXPECT_EQ(page->face(), RecordPage::Face::Form);
        // The refusal is told by the snack bar alone, without a dialog on top of the form.
        EXPECT_TRUE(dialogs().isEmpty());
        // The refused form stays open, so it is left by hand; the next row needs the list to start
        // a new record.
        runCoroutine(page->returnToList());
    }
}

// `answer` is the server's report on the copied rights, and `message` and `isError` are the snack
// bar expected for it.
struct UserCloneCase {
    std::string name;
    Json answer;
    QString message;
    bool isError;
};

TEST_F(UserPageTest, ClonesWithTheSourcesRightsAndTellsWhatWasCopied) {
    // Null failures count as none. In the second row the two entries of the failure list give the
    // 2 in the message, and the copied roles and groups are no longer mentioned.
    const std::vector<UserCloneCase> cases = {
        {"AllCopied", Json{{"roleCount", 3}, {"groupCount", 2}, {"failures", nullptr}},
         QStringLiteral("Kullanıcı oluşturuldu: 3 rol, 2 grup kopyalandı."), false},
        {"TwoFailed", Json{{"roleCount", 3}, {"groupCount", 2}, {"failures", {"a", "b"}}},
         QStringLiteral("Kullanıcı oluşturuldu ancak 2 yetki kopyalanamadı."), true},
    };
    seedUsers();
    open();
    answerUsername(true);
    for (const UserCloneCase& row : cases) {
        SCOPED_TRACE(row.name);
        server.clearLog();
        server.script("POST", "/users/u2/clone", ScriptedResponse::json(200, row.answer));
        pressOnCard(QStringLiteral("u2"), QStringLiteral("cloneButton"));
        ASSERT_EQ(page->face(), RecordPage::Face::Form);
        // No first name: the username stands in.
        EXPECT_EQ(formTitle(), QStringLiteral("veli Yetkileriyle Yeni Kullanıcı"));
        auto* note = find<QLabel>(QStringLiteral("cloneNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(),
                  QStringLiteral("Yeni kullanıcı; \"veli\" kullanıcısının tüm rol, "
                                 "kurum ve işletme/modül gruplarıyla oluşturulacak."));
        fillNewUser(QStringLiteral("kopya"), QStringLiteral("Gizli-123"));
        press(QStringLiteral("submitButton"));
        ASSERT_TRUE(waitUntil([this, &row] { return bars.contains(row.message); }));
        EXPECT_EQ(bars.find(row.message)->isError, row.isError);
        EXPECT_TRUE(waitForList());
        ASSERT_EQ(requestsTo("POST", "/users/u2/clone").size(), 1U);
        EXPECT_EQ(requestsTo("POST", "/users/u2/clone").front().json().value("username", ""),
                  "kopya");
        // The clone request creates the user by itself; an ordinary create next to it would make a
        // second one.
        EXPECT_TRUE(requestsTo("POST", "/users").empty());
    }
    // Back from a clone, a new user is an ordinary create.
    press(QStringLiteral("newRecordButton"));
    // The source of the last clone must be forgotten, or this form would still carry its title and
    // its note.
    EXPECT_EQ(formTitle(), QStringLiteral("Yeni Kullanıcı"));
    EXPECT_EQ(find(QStringLiteral("cloneNote")), nullptr);
}

// `granted` is the state the server reports first, `status` its answer to the change, and `after`
// the state the switch must end in.
struct UserMobileCase {
    std::string name;
    bool granted;  // at the start
    int status;    // the server's answer to the change
    bool after;
    QString message;
};

TEST_F(UserPageTest, MobileAccessSwitchMovesOnlyAfterTheServerAgrees) {
    const std::vector<UserMobileCase> cases = {
        {"Grant", false, 200, true, QStringLiteral("Mobil erişim verildi.")},
        {"Revoke", true, 200, false, QStringLiteral("Mobil erişim kaldırıldı.")},
        {"Refused", false, 500, false, QStringLiteral("İşlem başarısız oldu.")},
    };
    for (const UserMobileCase& row : cases) {
        SCOPED_TRACE(row.name);
        seedUsers();
        server.script("GET", "/users/u1/mobile-access", ScriptedResponse::json(200, row.granted));
        auto* users = open();
        // First the page has to know the state, then the switch has to show it. Clicking earlier
        // could ask for the wrong change.
        ASSERT_TRUE(waitUntil([users, &row] { return users->mobileAccess("u1") == row.granted; }));
        ASSERT_TRUE(waitUntil([this, &row] {
            return mobileSwitch("u1") && mobileSwitch("u1")->isChecked() == row.granted;
        }));
        // Revoking sends DELETE and granting sends POST. The reply is held so that the state in
        // between can be looked at.
        server.script(row.granted ? "DELETE" : "POST", "/users/u1/mobile-access",
                      ScriptedResponse::held(ScriptedResponse::json(row.status, Json(true))));
        mobileSwitch("u1")->click();
        ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
        // The click alone must not move the switch: while the request is on its way it still shows
        // the old state.
        EXPECT_EQ(mobileSwitch("u1")->isChecked(), row.granted);
        server.releaseHeld();
        ASSERT_TRUE(waitUntil([this, &row] { return bars.contains(row.message); }));
        EXPECT_EQ(mobileSwitch("u1")->isChecked(), row.after);
        EXPECT_EQ(users->mobileAccess("u1"), row.after);
        EXPECT_EQ(bars.find(row.message)->isError, row.status != 200);
        // Each row needs a page that loads its own starting state. The pointer is cleared because
        // the helpers search through `page`.
        delete page;
        page = nullptr;
    }
}

// Without a `message` the row expects no snack bar, because the dialog is cancelled and nothing is
// sent.
struct UserDeactivateCase {
    std::string name;
    bool confirm;
    int status;
    std::optional<QString> message;
};

TEST_F(UserPageTest, DeactivatesOnlyAfterConfirmation) {
    const std::vector<UserDeactivateCase> cases = {
        {"Cancelled", false, 204, std::nullopt},
        {"Done", true, 204, QStringLiteral("Kullanıcı pasife alındı.")},
        {"Refused", true, 500, QStringLiteral("İşlem başarısız oldu.")},
    };
    seedUsers();
    open();
    for (const UserDeactivateCase& row : cases) {
        SCOPED_TRACE(row.name);
        server.clearLog();
        if (row.confirm) {
            server.script("POST", "/users/u1/deactivate", ScriptedResponse::json(row.status, {}));
        }
        pressOnCard(QStringLiteral("u1"), QStringLiteral("deactivateButton"));
        ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("confirmText")); }));
        // The question names the user by username, "ayse", not by first name.
        EXPECT_EQ(find<ElidedLabel>(QStringLiteral("confirmText"))->text(),
                  QStringLiteral("ayse giriş yapamaz hale gelecek. Kayıt silinmez."));
        EXPECT_EQ(find<AppButton>(QStringLiteral("confirmAccept"))->variant(),
                  AppButton::Variant::Warning);
        press(row.confirm ? QStringLiteral("confirmAccept") : QStringLiteral("confirmCancel"));
        if (row.message) {
            ASSERT_TRUE(waitUntil([this, &row] { return bars.contains(*row.message); }));
            EXPECT_EQ(bars.find(*row.message)->isError, row.status != 204);
        }
        EXPECT_TRUE(waitUntil([this] { return find(QStringLiteral("confirmText")) == nullptr; }));
        // Counted once the dialog is gone: one request after accepting, none after cancelling.
        EXPECT_EQ(requestsTo("POST", "/users/u1/deactivate").size(), row.confirm ? 1U : 0U);
        // The card stays after a successful deactivation as well, in keeping with the dialog's
        // promise that the record is not deleted.
        EXPECT_EQ(userCardNames(), (QStringList{"u1", "u2", "u3"}));
        // The button stays busy until its flow has ended.
        EXPECT_TRUE(waitUntil([this] {
            auto* button = find<QAbstractButton>(QStringLiteral("deactivateButton"));
            return button && button->isEnabled();
        }));
    }
}

// `shown` says whether the card has a picture at all. `settled` is the state it ends in and is
// compared only when there is one.
struct UserPictureCase {
    std::string name;
    QString url;
    bool shown;
    NetworkImage::State settled;
};

// Any address gives the card a picture, but a file address has to end as Failed, just like an HTTP
// one that nobody answers. The card keeps the picture in both cases.
TEST_F(UserPageTest, CardsShowAPictureOnlyForAnAddressAndLoadOnlyOverHttp) {
    const std::vector<UserPictureCase> cases = {
        {"None", {}, false, NetworkImage::State::Empty},
        {"LocalFile", QStringLiteral("file:///etc/passwd"), true, NetworkImage::State::Failed},
        {"Unreachable", QStringLiteral("http://127.0.0.1:1/p.png"), true,
         NetworkImage::State::Failed},
    };
    std::vector<Json> rows;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The case name doubles as the user id. Cards are matched to cases by position, so the
        // list has to keep the seeded order.
        Json row = userPageRow(cases[i].name.c_str(), "u", "Ad", "Soyad", "e@example.com");
        row["picture"] = cases[i].url.toStdString();
        rows.push_back(row);
    }
    server.seed("/users", rows);
    open();
    ASSERT_EQ(cards().size(), int(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto* card = qobject_cast<UserCard*>(cards().at(int(i)));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->picture() != nullptr, cases[i].shown);
        if (card->picture()) {
            EXPECT_EQ(card->picture()->size(), QSize(90, 90));
            EXPECT_TRUE(waitUntil(
                [card, &row = cases[i]] { return card->picture()->state() == row.settled; }));
        }
    }
}

// `reload` starts one way of loading the list again, and what happens next is checked the same way
// for each.
struct UserReloadCase {
    std::string name;
    std::function<void()> reload;
};

TEST_F(UserPageTest, TheLoaderWaitsForMobileAccessWhichOnlyAReturnToTheListAsksAgain) {
    seedUsers();
    // Held for the first request only, so that later loads are not blocked.
    server.script("GET", "/users/u1/mobile-access",
                  ScriptedResponse::held(ScriptedResponse::json(200, true)), 1);
    // The page is put into the window by hand because open() waits for the list, which can't
    // appear while an answer is held.
    page = new UserCrudPage(controller);
    window.layout()->addWidget(page);
    window.show();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    EXPECT_EQ(page->face(), RecordPage::Face::Loader);
    server.releaseHeld();
    ASSERT_TRUE(waitForList());
    ASSERT_NE(mobileSwitch("u1"), nullptr);
    EXPECT_TRUE(mobileSwitch("u1")->isChecked());

    const std::vector<UserReloadCase> reloads = {
        {"Yenile", [this] { press(QStringLiteral("refreshButton")); }},
        {"PullDown",
         [this] {
             auto* list = find<QScrollArea>(QStringLiteral("recordList"));
             ASSERT_NE(list, nullptr);
             // A wheel notch is 120 units of angle, so this sends as many upward notches as the
             // pull distance holds.
             for (int notch = 0; notch < PullToRefresh::kPullDistance / 120; ++notch) {
                 QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)),
                                   QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                   Qt::NoScrollPhase, false);
                 QApplication::sendEvent(list->viewport(), &wheel);
             }
         }},
    };
    for (const UserReloadCase& row : reloads) {
        SCOPED_TRACE(row.name);
        server.clearLog();
        row.reload();
        // Both conditions are needed: before the reload has begun the controller isn't loading
        // either, so that alone could end the wait too early.
        ASSERT_TRUE(waitUntil(
            [this] { return !requestsTo("GET", "/users").empty() && !controller.isLoading(); }));
        QApplication::processEvents();
        EXPECT_EQ(mobileAccessAsks(), 0U);
    }

    server.clearLog();
    press(QStringLiteral("newRecordButton"));
    press(QStringLiteral("cancelButton"));
    // Opening the form and cancelling it is a return to the list, which asks once for each of the
    // three users.
    ASSERT_TRUE(waitUntil([this] { return mobileAccessAsks() == 3U; }));
}

// `leave` closes the dialog in one particular way, and `changes` lists the changing requests that
// may have been sent by then.
struct UserCorporationFlowCase {
    std::string name;
    std::function<void(CorporationAssignmentDialog*)> leave;
    std::vector<std::string> changes;
};

TEST_F(UserPageTest, TheCorporationFlowShowsTheLoaderUntilItEnds) {
    FakeSessionCorporations corporations;
    // The session offers c1 and c3 while the user already has c1, so clicking the box of c3 always
    // means adding it.
    corporations.corporations.set(
        {Corporation{.id = "c1", .name = "Alfa"}, Corporation{.id = "c3", .name = "Gama"}});
    Registry::ScopedOverride<SessionCorporations> corporationsOverride{corporations};
    Registry::ScopedOverride<UserController> controllerOverride{controller};
    // Every row ticks c3 first, so the last two prove that an unsaved tick is thrown away. Saving
    // sends a request for c3 only, as c1 has not changed.
    const std::vector<UserCorporationFlowCase> cases = {
        {"Saved",
         [](CorporationAssignmentDialog* dialog) {
             dialog->checkBoxFor("c3")->click();
             press(dialog, QStringLiteral("corporationAssignmentSave"));
         },
         {"POST /users/u1/corporations/c3"}},
        {"Cancelled",
         [](CorporationAssignmentDialog* dialog) {
             dialog->checkBoxFor("c3")->click();
             press(dialog, QStringLiteral("corporationAssignmentCancel"));
         },
         {}},
        {"TapOutside",
         [](CorporationAssignmentDialog* dialog) {
             dialog->checkBoxFor("c3")->click();
             // The dialog widget reaches beyond its visible panel, so a point near its corner
             // counts as a tap outside.
             QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
         },
         {}},
    };
    seedUsers();
    open();
    for (const UserCorporationFlowCase& row : cases) {
        SCOPED_TRACE(row.name);
        server.clearLog();
        server.script("GET", "/users/u1/corporations", ScriptedResponse::json(200, Json{"c1"}));
        server.script("POST", "/users/u1/corporations/c3", ScriptedResponse::json(200, {}));
        pressOnCard(QStringLiteral("u1"), QStringLiteral("corporationRolesButton"));
        CorporationAssignmentDialog* dialog = nullptr;
        ASSERT_TRUE(waitUntil([this, &dialog] {
            DialogHost* host = DialogHost::of(&window);
            dialog = host ? qobject_cast<CorporationAssignmentDialog*>(host->top()) : nullptr;
            return dialog != nullptr;
        }));
        // The list is gone while the dialog is open, and it has to come back in all three cases,
        // including those that change nothing.
        EXPECT_EQ(page->face(), RecordPage::Face::Loader);
        EXPECT_TRUE(cards().isEmpty());
        row.leave(dialog);
        ASSERT_TRUE(waitForList());
        EXPECT_EQ(userCardNames(), (QStringList{"u1", "u2", "u3"}));
        EXPECT_EQ(changes(), row.changes);
    }
}

TEST_F(UserPageTest, TheReportFolderFlowOffersTheLoadedActiveFoldersByName) {
    ReportFolderService folderService;
    Registry::ScopedOverride<ReportFolderController> folders{
        std::make_unique<ReportFolderController>(folderService)};
    Registry::ScopedOverride<UserController> controllerOverride{controller};
    Registry::ScopedOverride<UserService> serviceOverride{service};
    // Offline, the box answers with every folder it holds, passive ones too.
    putStored(businessBox("report_folders"),
              {Json{{"id", "F1"}, {"passive", false}, {"name", "Satış"}},
               Json{{"id", "F2"}, {"passive", true}, {"name", "Arşiv"}},
               Json{{"id", "F3"}, {"name", "Finans"}}});
    // The failing grid request is what makes the controller fall back on the folders stored above.
    server.script("POST", "/report-folder/grid", ScriptedResponse::json(503, {}));
    server.script("GET", "/users/u1/group-paths",
                  ScriptedResponse::json(200, Json{"/REPORTFOLDER_F1/Editor"}));
    seedUsers();
    open();
    pressOnCard(QStringLiteral("u1"), QStringLiteral("reportFolderRolesButton"));
    ReportFolderRoleAssignmentDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([this, &dialog] {
        DialogHost* host = DialogHost::of(&window);
        dialog = host ? qobject_cast<ReportFolderRoleAssignmentDialog*>(host->top()) : nullptr;
        // The loaded face's buttons are shown by the event loop after the state turns.
        auto* cancel = dialog ? dialog->findChild<QAbstractButton*>(QStringLiteral("roleDialogCancel"))
                              : nullptr;
        return dialog && dialog->state() == RoleAssignmentDialog::State::Loaded && cancel &&
               cancel->isVisibleTo(dialog->window());
    }));
    QStringList offered;
    for (auto* chips : dialog->findChildren<RoleChipRow*>()) {
        offered << chips->parentWidget()->objectName();
    }
    // F2 is passive and drops out, while F3, which has no passive flag, counts as active. F3 comes
    // first because "Finans" sorts before "Satış", although F1 was stored first.
    EXPECT_EQ(offered, (QStringList{"reportFolderRow_F3", "reportFolderRow_F1"}));
    // A tap outside must not close this dialog, unlike the one for corporations.
    EXPECT_FALSE(dialog->isBarrierDismissible());
    EXPECT_EQ(server.requestsTo("POST", "/report-folder/grid").size(), 1u);
    press(dialog, QStringLiteral("roleDialogCancel"));
    ASSERT_TRUE(waitUntil([this] { return DialogHost::of(&window)->top() == nullptr; }));
    EXPECT_TRUE(changes().empty());
}

TEST_F(UserPageTest, ACreateWithoutTheServerIsJournaledAndItsPasswordStillShown) {
    open();
    press(QStringLiteral("newRecordButton"));
    fillNewUser(QStringLiteral("deniz"));
    // Stopped only now, so the page has loaded normally and it is the submit, with its username
    // check and its create, that finds no server.
    server.stop();
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("generatedPassword")); }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("generatedPassword"))->text().size(), 12);
    pressLabelled(QStringLiteral("Tamam"));
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(dialogs().isEmpty());
    // The create has to wait in the journal as exactly one command.
    const auto queued = commands(userBox("sync_journal"));
    ASSERT_EQ(queued.size(), 1U);
    EXPECT_EQ(queued[0]->entityType(), "User");
    EXPECT_EQ(queued[0]->action(), "CREATE");
    // The list comes from the box once the reload has given up on the server.
    ASSERT_TRUE(waitUntil([this] { return cards().size() == 1; }));
    // The list may be rebuilt between two polls, so the wait tests for a card again before reading
    // its tag. The server had no users, so this card can only be the one just created.
    ASSERT_TRUE(waitUntil(
        [this] { return !cards().isEmpty() && !cards()[0]->pendingTag()->isHidden(); }));
    EXPECT_EQ(cards()[0]->pendingTag()->text(), QStringLiteral("Beklemede"));
}

}  // namespace

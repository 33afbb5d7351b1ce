/*
 * Tests registering an account in three layers: the JSON body a request writes, the message read
 * from a refusal, and the whole screen posting to a test server. The screen tests share a fixture
 * that pushes the screen on a navigator in a shown window. A test that expects an exchange scripts
 * the server's answer first, fills the fields by position and clicks submit, then reads the
 * recorded requests, the snack bars or the success view. Waiting goes through the event loop,
 * since the answer arrives while the test runs.
 */
#include "screens/core/register_screen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "peers/test_app_server.h"
#include "screens/core/register_request.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_log.h"
#include "util/timeouts.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/app_form_field.h"
#include "widgets/app_navigator.h"
#include "widgets/app_page_route.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/busy_guard.h"
#include "widgets/core/register_success_view.h"
#include "widgets/core/themed_label.h"
#include "widgets/snack_bar.h"
#include "widgets/snack_bar_host.h"
#include "widgets/text_controller.h"

namespace {

struct BodyCase {
    const char* name;
    // The rows fill this in the order first name, last name, user name, email, password,
    // corporation, which is not the order of the keys in the body.
    RegisterRequest request;
    const char* body;
};

class RegisterBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RegisterBody, KeepsItsKeyOrderTrimsAllButThePasswordAndDropsAnEmptyCorporation) {
    // Comparing the dumped text rather than parsed objects makes the order of the keys part of the
    // check.
    EXPECT_EQ(GetParam().request.body().dump(), GetParam().body);
}

// In the first row " akaya " loses its spaces while the password " gizli 12 " keeps them, as a
// space may be part of a password. A corporation of three spaces is empty once trimmed, so its key
// is left out altogether instead of being sent as an empty text.
INSTANTIATE_TEST_SUITE_P(
    RegisterRequest, RegisterBody,
    ::testing::Values(
        BodyCase{"Everything",
                 {u" Ayşe "_qs, u"Kaya"_qs, u" akaya "_qs, u" ayse@ornek.com "_qs, u" gizli 12 "_qs,
                  u" Kaya Gıda "_qs},
                 R"({"username":"akaya","email":"ayse@ornek.com","password":" gizli 12 ",)"
                 R"("firstName":"Ayşe","lastName":"Kaya","corporationName":"Kaya Gıda"})"},
        BodyCase{"NoCorporation",
                 {u"A"_qs, u"K"_qs, u"ak"_qs, u"a@b.co"_qs, u"12345678"_qs, u""_qs},
                 R"({"username":"ak","email":"a@b.co","password":"12345678",)"
                 R"("firstName":"A","lastName":"K"})"},
        BodyCase{"CorporationOfSpacesCountsAsEmpty",
                 {u"A"_qs, u"K"_qs, u"ak"_qs, u"a@b.co"_qs, u"        "_qs, u"   "_qs},
                 R"({"username":"ak","email":"a@b.co","password":"        ",)"
                 R"("firstName":"A","lastName":"K"})"}),
    [](const auto& row) { return std::string(row.param.name); });

struct RefusalCase {
    const char* name;
    int status;
    const char* body;
    const char* message;
};

class RegisterRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RegisterRefusals, ReadTheServersMessageOrFallBackToTheStatus) {
    EXPECT_EQ(RegisterRequest::read(GetParam().status, GetParam().body).message,
              QString::fromUtf8(GetParam().message));
}

// A message that is there decides, even when it is empty: "" leads to the text with the status,
// not on to "error", while null counts as absent and lets "error" speak. The byte \xff is never
// valid in UTF-8, so that body cannot be read as JSON. Status 403 has a fixed text and its body is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    RegisterRequest, RegisterRefusals,
    ::testing::Values(
        RefusalCase{"Message", 409, R"({"message":"Kullanıcı adı alınmış","error":"x"})",
                    "Kullanıcı adı alınmış"},
        RefusalCase{"OnlyError", 400, R"({"error":"E-posta kayıtlı"})", "E-posta kayıtlı"},
        RefusalCase{"NullMessageFallsToError", 400, R"({"message":null,"error":"Hata"})", "Hata"},
        RefusalCase{"EmptyMessageDoesNotFallToError", 400, R"({"message":"","error":"Hata"})",
                    "Kayıt başarısız (400)."},
        RefusalCase{"MessageNotAText", 422, R"({"message":42})", "Kayıt başarısız (422)."},
        RefusalCase{"NotAnObject", 500, R"(["message"])", "Kayıt başarısız (500)."},
        RefusalCase{"NotJson", 502, "<html>Bad gateway</html>", "Kayıt başarısız (502)."},
        RefusalCase{"NotUtf8", 400, "{\"message\":\"\xff\"}", "Kayıt başarısız (400)."},
        RefusalCase{"ClosedWhateverTheBodySays", 403, R"({"message":"Yasak"})",
                    "Bu sunucuda açık kayıt kapalı. Hesabınızı yöneticiniz oluşturmalıdır."}),
    [](const auto& row) { return std::string(row.param.name); });

// The screen pushed on a navigator in a window, posting to the test server.
class RegisterScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a scale of 0 the animations take no time. The scale is set through a static call
        // and outlives the fixture, so TearDown puts it back to 1.
        AnimationTimeScale::set(0);
        window.resize(1000, 800);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The empty widget is the page at the bottom, so the pushed screen has something to return
        // to and a depth of 1 means that it has been left.
        navigator = new AppNavigator(new QWidget);
        layout->addWidget(navigator);
        screen = new RegisterScreen(QString::fromStdString(server.baseUrl()));
        navigator->pushRoute(new AppPageRoute(screen));
        window.show();
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        // Let go before the window is hidden, so that no request of a test that ended early stays
        // held in the server.
        server.releaseHeld();
        window.hide();
        AnimationTimeScale::set(1);
    }

    // Fills by position: 0 first name, 1 last name, 2 user name, 3 email, 4 password, 5 repeat, 6
    // corporation. A shorter list leaves the remaining fields as they are; a longer one would run
    // past the fields.
    void fill(const QStringList& texts) {
        for (int i = 0; i < texts.size(); ++i) {
            screen->fields()[i]->setText(texts[i]);
        }
    }
    // The email is typed with spaces around it on purpose: the sent body and the success text must
    // both show it trimmed.
    void fillValid() {
        fill({u"Ayşe"_qs, u"Kaya"_qs, u"akaya"_qs, u" ayse@ornek.com "_qs, u"gizli123"_qs,
              u"gizli123"_qs, u""_qs});
    }
    // The screen may be destroyed while waiting, so the null check has to come before the button
    // is asked. A failed ASSERT here returns from this helper only, and the calling test goes on.
    void submitAndWait() {
        screen->submitButton()->click();
        ASSERT_TRUE(waitUntil([this] { return !screen || !screen->submitButton()->isBusy(); }));
    }
    // A bar that reports an error starts with an exclamation mark in this list; barText() gives
    // the newest one, or a null text when there is none.
    QStringList bars() { return snackBarLog(&window); }
    QString barText() {
        const QStringList texts = bars();
        return texts.isEmpty() ? QString() : texts.last();
    }
    void clearBars() { clearSnackBars(&window); }
    QStringList shownErrors() const {
        QStringList errors;
        for (AppFormField* field : screen->fields()) {
            // A field without an error adds an empty text, so the list keeps one entry for each
            // field and can be compared by position.
            errors << field->errorText().value_or(QString());
        }
        return errors;
    }

    // Declared before the window, so it is destroyed after it and the widgets never outlive the
    // server they post to.
    TestAppServer server;
    QWidget window;
    AppNavigator* navigator = nullptr;
    // Turns null by itself when the navigator's pop leads to the screen's deletion, which the
    // closing test waits for.
    QPointer<RegisterScreen> screen;
};

TEST_F(RegisterScreenTest, AnEmptyFormShowsEachFieldsTextAndSendsNothing) {
    submitAndWait();
    EXPECT_EQ(shownErrors(),
              (QStringList{u"Bu alan zorunludur"_qs, u"Bu alan zorunludur"_qs,
                           u"Bu alan zorunludur"_qs, u"Bu alan zorunludur"_qs,
                           u"Şifre en az 8 karakter olmalı"_qs, QString(), QString()}));
    EXPECT_EQ(server.requestCount(), 0u);
    // Six texts leave the corporation untouched. The repeat differs from the password in the case
    // of one letter, so it is the field that must stop the form this time.
    fill({u"A"_qs, u"K"_qs, u"ak"_qs, u"a@b.co"_qs, u"gizli123"_qs, u"Gizli123"_qs});
    submitAndWait();
    EXPECT_EQ(shownErrors()[5], u"Şifreler eşleşmiyor"_qs);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RegisterScreenTest, SendsTheFormToTheServerWithoutATokenAndShowsTheSuccessView) {
    server.script("POST", "/auth/register", ScriptedResponse::json(200, Json::object()));
    fillValid();
    submitAndWait();
    ASSERT_EQ(server.requestCount(), 1u);
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/auth/register");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_FALSE(request.hasHeader("Authorization"));
    // The trimmed email and the missing corporationName show that the screen sends what
    // RegisterRequest writes, not the raw field texts.
    EXPECT_EQ(request.body, R"({"username":"akaya","email":"ayse@ornek.com","password":"gizli123",)"
                            R"("firstName":"Ayşe","lastName":"Kaya"})");
    ASSERT_TRUE(screen->isDone());
    auto* success = qobject_cast<RegisterSuccessView*>(screen->successView());
    ASSERT_NE(success, nullptr);
    EXPECT_TRUE(success->isVisible());
    EXPECT_TRUE(success->message()->text().startsWith(
        u"ayse@ornek.com adresine bir doğrulama e-postası gönderdik."_qs));
    EXPECT_EQ(bars(), QStringList());
    success->backButton()->click();
    // Going back pops the screen and leaves the empty page at the bottom.
    EXPECT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
}

struct AnswerCase {
    const char* name;
    int status;
    const char* body;
    const char* shown;
};

// The fixture is already a Test, so the parameters come through WithParamInterface; TestWithParam
// would bring in a second Test base.
class RegisterAnswers : public RegisterScreenTest,
                        public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RegisterAnswers, AreShownAsRedBarsAndTheFormKeepsItsTexts) {
    server.script("POST", "/auth/register",
                  ScriptedResponse::text(GetParam().status, GetParam().body, "application/json"));
    fillValid();
    submitAndWait();
    // Comparing the whole list also proves that a refusal brings exactly one bar.
    EXPECT_EQ(bars(), QStringList{u'!' + QString::fromUtf8(GetParam().shown)});
    EXPECT_FALSE(screen->isDone());
    EXPECT_EQ(screen->fields()[2]->text(), u"akaya"_qs);
}

// A 201 is a failure here although it lies in the 2xx range, and with "{}" as its body it falls
// back to the text with the status. So does a 500 without a body.
INSTANTIATE_TEST_SUITE_P(
    RegisterScreen, RegisterAnswers,
    ::testing::Values(
        AnswerCase{"Closed", 403, R"({"message":"Forbidden"})",
                   "Bu sunucuda açık kayıt kapalı. Hesabınızı yöneticiniz oluşturmalıdır."},
        AnswerCase{"Conflict", 409, R"({"message":"Bu kullanıcı adı zaten var"})",
                   "Bu kullanıcı adı zaten var"},
        AnswerCase{"CreatedIsNotSuccess", 201, "{}", "Kayıt başarısız (201)."},
        AnswerCase{"ServerError", 500, "", "Kayıt başarısız (500)."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(RegisterScreenTest, ARefusedConnectionAndATimeOutShowTheConnectionText) {
    // Shortens the request time limit to 300 ms for this scope, as the hanging answer would
    // otherwise keep the test waiting for the normal one.
    ScopedTimeouts quick(Timeouts{.httpRequest = std::chrono::milliseconds(300)});
    server.script("POST", "/auth/register", ScriptedResponse::hang());
    fillValid();
    submitAndWait();
    EXPECT_EQ(barText(), u"!Kayıt sırasında bağlantı hatası oluştu."_qs);
    server.releaseHeld();
    server.stop();
    // Both failures show the same text, so the bar of the time-out must go first; otherwise it
    // would satisfy the second check by itself.
    clearBars();
    submitAndWait();
    EXPECT_EQ(barText(), u"!Kayıt sırasında bağlantı hatası oluştu."_qs);
}

TEST_F(RegisterScreenTest, ClosingTheScreenBeforeTheAnswerShowsNothing) {
    server.script("POST", "/auth/register",
                  ScriptedResponse::held(ScriptedResponse::json(403, Json::object())));
    fillValid();
    screen->submitButton()->click();
    // The request has to reach the server before the screen is popped, or the test would not cover
    // an answer that comes after closing.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    navigator->pop();
    ASSERT_TRUE(waitUntil([this] { return screen.isNull(); }));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 0; }));
    // Gives a late answer the chance to be handled before the bars are read. A 403 would have
    // shown a bar on an open screen.
    QCoreApplication::processEvents();
    EXPECT_EQ(bars(), QStringList());
}

TEST_F(RegisterScreenTest, TheEyeShowsAndHidesBothPasswordsTogether) {
    QLineEdit* password = screen->fields()[4]->lineEdit();
    QLineEdit* repeat = screen->fields()[5]->lineEdit();
    EXPECT_TRUE(screen->passwordsHidden());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(repeat->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password->actions().contains(screen->revealAction()));
    screen->revealAction()->trigger();
    EXPECT_FALSE(screen->passwordsHidden());
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(repeat->echoMode(), QLineEdit::Normal);
    screen->revealAction()->trigger();
    EXPECT_EQ(repeat->echoMode(), QLineEdit::Password);
    // The eye must not touch other fields; the email stays readable throughout.
    EXPECT_EQ(screen->fields()[3]->lineEdit()->echoMode(), QLineEdit::Normal);
}

// The colour of the fully opaque pixels of an icon's drawing.
QColor registerIconInk(const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(20, 20)).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Smoothed edges are partly transparent, so the search takes the first pixel of full
            // opacity.
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() == 255) {
                return pixel;
            }
        }
    }
    // An icon without such a pixel gives an invalid colour, which fails the comparison with the
    // theme's colour.
    return {};
}

TEST_F(RegisterScreenTest, TheEyeAndTheStarterTagTakeTheColoursOfTheThemeShown) {
    // Goes through all badges of that name and takes the one that is not hidden. If none is shown,
    // the invalid colour makes the check fail.
    const auto starterTag = [this] {
        for (auto* tag : screen->findChildren<AppTagBadge*>(QStringLiteral("planStarterBadge"))) {
            if (!tag->isHidden()) {
                return tag->color();
            }
        }
        return QColor();
    };
    EXPECT_EQ(registerIconInk(screen->revealAction()->icon()), AppTokens::textSecondary(true));
    EXPECT_EQ(starterTag(), AppTokens::accentReadable(true));
    // The resolver answers false for the light theme, matching the false passed to AppTokens
    // below. It is replaced before the light theme is installed, so both agree when the widgets
    // react.
    setThemeResolver([] { return false; });
    installAppTheme(getAppLightTheme());
    QCoreApplication::processEvents();
    const QColor light = registerIconInk(screen->revealAction()->icon());
    const QColor lightTag = starterTag();
    // The click swaps the icon while the light theme is on, so the newly drawn one has to take the
    // light colour too.
    screen->revealAction()->trigger();
    const QColor shownLight = registerIconInk(screen->revealAction()->icon());
    // The light colours are already stored in locals, so the default theme can return before the
    // checks, and the last two checks read the widgets after that return.
    resetThemeResolver();
    installAppTheme(getAppTheme());
    QCoreApplication::processEvents();
    EXPECT_EQ(light, AppTokens::textSecondary(false));
    EXPECT_EQ(lightTag, AppTokens::accentReadable(false));
    EXPECT_EQ(shownLight, AppTokens::textSecondary(false));
    EXPECT_EQ(registerIconInk(screen->revealAction()->icon()), AppTokens::textSecondary(true));
    EXPECT_EQ(starterTag(), AppTokens::accentReadable(true));
}

}  // namespace

// The QR check-in screen: who sees the token card, the token drawn as a code
// that reads back, the rotation on the clock and how a failure ends it, and
// the scan: scanner page, type dialog, the token as one path segment.

#include "screens/personnel/attendance_qr_screen.h"

#include <gtest/gtest.h>

#include "config/app_modules.h"
#include "platform/barcode_source.h"
#include "screens/sales/barcode_scanner_screen.h"
#include "support/fake_barcode_source.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "support/test_server_fixture.h"
#include "util/clock.h"
#include "util/clock_timer.h"
#include "util/console.h"
#include "widgets/alert_dialog.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/app_card.h"
#include "widgets/app_navigator.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/qr_code_view.h"

namespace {

using std::chrono::milliseconds;

const std::string kQrTokens = "/attendance-qr";
// 2026-03-02 09:00:00 UTC.
constexpr int64_t kQrStart = 1772442000LL * 1000000;

// The session is a signed-in user of corporation c1 with business b1 selected, which is the
// business the groups in the permission tables are matched against. The constructor grants no
// permissions; tests that need some call grant() before open().
class AttendanceQrScreenTest : public TestServerFixture {
protected:
    // The animation scale is set through a static call and so outlives the test; zero keeps pages
    // and dialogs from taking time to move while the manual clock stands still.
    AttendanceQrScreenTest() {
        AnimationTimeScale::set(0);
        session.token = QStringLiteral("t0k");
        session.corporationId = QStringLiteral("c1");
        session.businessId = QStringLiteral("b1");
        window.resize(1000, 800);
        window.show();
    }
    // Puts the animation scale back to normal, because later tests in the same process would
    // otherwise inherit the zero.
    ~AttendanceQrScreenTest() override {
        window.hide();
        AnimationTimeScale::set(1.0);
    }

    // Replaces the permissions as a whole, so a second call does not add to the first.
    void grant(const QStringList& groups, const QStringList& roles = {}) {
        session.currentPermissions = UserPermissions::fromClaims(groups, roles);
    }

    // The screen becomes the root page of a new navigator that fills the window. The navigator is
    // kept as well, because tests ask it for the current page or delete it to close the screen.
    AttendanceQrScreen* open() {
        auto* screen = new AttendanceQrScreen;
        navigator = showFilling(window, new AppNavigator(screen));
        return screen;
    }

    // Writes a moment relative to the start of the clock as the server would send it:
    // inSeconds(60) is 09:01:00 UTC on the starting day.
    static std::string inSeconds(int64_t seconds) {
        return DateTime::fromMicrosecondsSinceEpoch(kQrStart + seconds * 1000000, true)
            .toIso8601()
            .toStdString();
    }

    // Messages shown so far; in the expected texts a leading "!" marks a failure.
    QStringList bars() { return snackBarLog(&window); }
    size_t tokenRequests() const { return server.requestsTo("POST", kQrTokens).size(); }

    // The clock counts in microseconds and moves only through advance(). It is declared before the
    // scope that refers to it, and both come before the window, so the screens and their timers
    // are destroyed while the manual clock is still installed.
    ManualClock clock{kQrStart};
    ScopedClock clockScope{clock};
    QWidget window;
    AppNavigator* navigator = nullptr;
};

struct QrDelayCase {
    const char* name;
    // Distance from now to the expiry; negative means it has already passed, and no value stands
    // for an answer without an expiry.
    std::optional<int64_t> expiryInSeconds;
    milliseconds delay;
};

class RefreshDelay : public ::testing::TestWithParam<QrDelayCase> {};

// The expiry is handed over in UTC and the present moment in local time, so the delay has to come
// from the instants and not from the hours as written.
TEST_P(RefreshDelay, FollowsTheExpiry) {
    const DateTime now = DateTime::fromMicrosecondsSinceEpoch(kQrStart);
    std::optional<DateTime> expiry;
    if (GetParam().expiryInSeconds) {
        expiry = now.addMicroseconds(*GetParam().expiryInSeconds * 1000000).toUtc();
    }
    EXPECT_EQ(AttendanceQrScreen::refreshDelay(expiry, now), GetParam().delay);
}

// The refresh comes ten seconds before the expiry but never sooner than five seconds from now: 60
// gives 50, 16 gives 6 and 15 gives exactly 5, while 12 would give 2 and is raised to 5, as is an
// expiry in the past. Without an expiry the delay is 30 seconds.
INSTANTIATE_TEST_SUITE_P(
    Expiries, RefreshDelay,
    ::testing::Values(QrDelayCase{"NoExpiry", std::nullopt, milliseconds(30'000)},
                      QrDelayCase{"TwelveSecondsAway", 12, milliseconds(5'000)},
                      QrDelayCase{"SixtySecondsAway", 60, milliseconds(50'000)},
                      QrDelayCase{"FifteenSecondsAway", 15, milliseconds(5'000)},
                      QrDelayCase{"SixteenSecondsAway", 16, milliseconds(6'000)},
                      QrDelayCase{"AlreadyExpired", -30, milliseconds(5'000)}),
    [](const auto& row) { return std::string(row.param.name); });

struct QrRoleCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    bool businessSelected;
    bool sees;
};

class AttendanceQrRoles : public AttendanceQrScreenTest,
                          public ::testing::WithParamInterface<QrRoleCase> {};

// Only the token card depends on permissions; the staff card is expected in every row.
// isVisibleTo() asks about the card relative to the screen, so the state of the window around it
// does not matter.
TEST_P(AttendanceQrRoles, TheAuthorisedCardNeedsAdministratorOrAPdksRoleInThisBusiness) {
    grant(GetParam().groups, GetParam().roles);
    if (!GetParam().businessSelected) {
        session.businessId.reset();
    }
    AttendanceQrScreen* screen = open();
    EXPECT_EQ(screen->authorisedCard()->isVisibleTo(screen), GetParam().sees);
    EXPECT_TRUE(screen->findChild<AppCard*>(u"qrStaffCard"_qs)->isVisibleTo(screen));
}

// The admin role is enough by itself, even with no business selected. A group counts only if it
// names the selected business, the PdksManager module and Admin or Editor, so each refused row
// breaks one of these conditions. NoBusinessSelected uses the same group as PdksAdmin but leaves
// no business to match it with.
INSTANTIATE_TEST_SUITE_P(
    Permissions, AttendanceQrRoles,
    ::testing::Values(
        QrRoleCase{"Administrator", {}, {u"admin"_qs}, true, true},
        QrRoleCase{"AdministratorWithoutBusiness", {}, {u"admin"_qs}, false, true},
        QrRoleCase{"PdksAdmin", {u"/BUSINESS_b1/PdksManager/Admin"_qs}, {}, true, true},
        QrRoleCase{"PdksEditor", {u"/BUSINESS_b1/PdksManager/Editor"_qs}, {}, true, true},
        QrRoleCase{"PdksViewer", {u"/BUSINESS_b1/PdksManager/Viewer"_qs}, {}, true, false},
        QrRoleCase{
            "PdksAdminOfAnotherBusiness", {u"/BUSINESS_b2/PdksManager/Admin"_qs}, {}, true, false},
        QrRoleCase{
            "AdminOfAnotherModule", {u"/BUSINESS_b1/EmployeeManager/Admin"_qs}, {}, true, false},
        QrRoleCase{"NoBusinessSelected", {u"/BUSINESS_b1/PdksManager/Admin"_qs}, {}, false, false},
        QrRoleCase{"Nobody", {}, {}, true, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AttendanceQrScreenTest, TheCodeReadsBackAndIsReplacedBeforeItExpiresUntilStopped) {
    grant({u"/BUSINESS_b1/PdksManager/Editor"_qs});
    // The two answers are used in the order they are scripted: the first carries an expiry, the
    // second does not, so one test goes through both ways of choosing the delay.
    server.script("POST", kQrTokens,
                  ScriptedResponse::json(200, {{"id", "tok-1"}, {"expiresAt", inSeconds(60)}}));
    server.script("POST", kQrTokens, ScriptedResponse::json(200, {{"id", "tok-2"}}));
    AttendanceQrScreen* screen = open();
    EXPECT_TRUE(screen->generateButton()->isVisibleTo(screen));
    EXPECT_FALSE(screen->code()->isVisibleTo(screen));

    screen->generateButton()->click();
    // Waits for the token and for the end of the busy state together, since the buttons checked
    // below depend on both.
    ASSERT_TRUE(waitUntil([&] { return screen->token() && !screen->isBusy(); }));
    EXPECT_EQ(*screen->token(), u"tok-1"_qs);
    EXPECT_FALSE(screen->generateButton()->isVisibleTo(screen));
    EXPECT_TRUE(screen->stopButton()->isVisibleTo(screen));
    // The widget is painted into an image and decoded again, so the check holds for what a phone
    // would read and not for how the code is drawn.
    const BarcodeCapture read = decodeBarcodes(screen->code()->grab().toImage());
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.front().rawText, u"tok-1"_qs);
    // The server's expiry is in UTC but the label shows local time. The expected text is computed
    // in the machine's own zone, so the test passes wherever it runs.
    const QString local = DateTime::fromMicrosecondsSinceEpoch(kQrStart + 60'000'000)
                              .toQDateTime()
                              .toString(u"HH:mm:ss"_qs);
    EXPECT_TRUE(screen->validity()->isVisibleTo(screen));
    EXPECT_EQ(screen->validity()->text(), u"Geçerlilik: "_qs + local + u" (otomatik yenilenir)"_qs);

    // Sixty seconds of validity: the next one is asked for ten seconds early.
    clock.advance(49'999'000);
    // The clock is now one millisecond short of the 50 second delay. Events are processed so that
    // a timer set too early would get its chance to fire and raise the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(tokenRequests(), 1u);
    clock.advance(1'000);
    ASSERT_TRUE(waitUntil([&] { return screen->token() == u"tok-2"_qs && !screen->isBusy(); }));
    // tok-2 came without an expiry, so there is no time to show and the rotation falls back to the
    // 30 second interval.
    EXPECT_FALSE(screen->validity()->isVisibleTo(screen));
    EXPECT_TRUE(screen->refreshTimer()->isActive());
    EXPECT_EQ(screen->refreshTimer()->interval(), milliseconds(30'000));

    screen->stopButton()->click();
    EXPECT_FALSE(screen->token());
    EXPECT_FALSE(screen->refreshTimer()->isActive());
    EXPECT_TRUE(screen->generateButton()->isVisibleTo(screen));
    EXPECT_EQ(screen->generateButton()->text(), u"QR Göster"_qs);
    // Two minutes cover four of the 30 second intervals, so a timer that survived the stop would
    // show up as a third request.
    clock.advance(120'000'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(tokenRequests(), 2u);
    EXPECT_TRUE(bars().isEmpty());
}

TEST_F(AttendanceQrScreenTest, WhileATokenIsAskedForTheButtonWaits) {
    grant({}, {u"admin"_qs});
    // The answer is held back so that the state between request and answer can be looked at for as
    // long as the test needs.
    server.script("POST", kQrTokens,
                  ScriptedResponse::held(ScriptedResponse::json(200, {{"id", "tok-1"}})));
    AttendanceQrScreen* screen = open();
    // A QCoro task starts running when it is called, up to its first wait, so the busy state can
    // be checked at once without turning the event loop.
    QCoro::Task<> asking = screen->generate();
    EXPECT_TRUE(screen->isBusy());
    EXPECT_EQ(screen->generateButton()->text(), u"Üretiliyor…"_qs);
    EXPECT_FALSE(screen->generateButton()->isEnabled());
    // The release has to wait until the request has reached the server and its answer is being
    // held.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1u; }));
    server.releaseHeld();
    runCoroutine(std::move(asking));
    EXPECT_EQ(screen->token(), u"tok-1"_qs);
}

// The body is raw text, because some rows send something that is no JSON at all. The bar is
// written without the leading "!", which the test adds itself.
struct QrFailureCase {
    const char* name;
    int status;
    std::string body;
    QString bar;
};

class AttendanceQrFailures : public AttendanceQrScreenTest,
                             public ::testing::WithParamInterface<QrFailureCase> {};

TEST_P(AttendanceQrFailures, AFailedRefreshStopsTheRotationAndKeepsTheCode) {
    grant({}, {u"admin"_qs});
    // The first token has no expiry, so the refresh that meets the failing answer is due after
    // exactly 30 seconds.
    server.script("POST", kQrTokens, ScriptedResponse::json(200, {{"id", "tok-1"}}));
    server.script("POST", kQrTokens, ScriptedResponse::text(GetParam().status, GetParam().body));
    AttendanceQrScreen* screen = open();
    runCoroutine(screen->generate());
    clock.advance(30'000'000);
    ASSERT_TRUE(waitUntil([&] { return tokenRequests() == 2u && !screen->isBusy(); }));
    EXPECT_EQ(bars(), QStringList{u"!"_qs + GetParam().bar});
    // A failed refresh leaves the old token on display, but the rotation ends: the two minutes
    // that follow bring no further attempt.
    EXPECT_EQ(screen->token(), u"tok-1"_qs);
    EXPECT_TRUE(screen->code()->isVisibleTo(screen));
    EXPECT_FALSE(screen->refreshTimer()->isActive());
    clock.advance(120'000'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(tokenRequests(), 2u);
}

// A reason given by the server is shown as it stands, and an empty 500 gets the general text.
// Status 200 is not enough for success: a page that is no JSON and an object without an id both
// count as failures.
INSTANTIATE_TEST_SUITE_P(
    Answers, AttendanceQrFailures,
    ::testing::Values(QrFailureCase{"ServerError", 500, "",
                                    u"Sunucu hatası oluştu. Lütfen daha sonra tekrar deneyin."_qs},
                      QrFailureCase{"ServerReason", 403,
                                    R"({"message":"Bu işletmede yetkiniz yok."})",
                                    u"Bu işletmede yetkiniz yok."_qs},
                      QrFailureCase{"NotAToken", 200, "<html>proxy</html>", u"QR üretilemedi."_qs},
                      QrFailureCase{"NoId", 200, R"({"expiresAt":"2026-03-02T09:01:00Z"})",
                                    u"QR üretilemedi."_qs}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AttendanceQrScreenTest, AnAnswerForAClosedScreenStartsNoTimer) {
    grant({}, {u"admin"_qs});
    server.script("POST", kQrTokens,
                  ScriptedResponse::held(ScriptedResponse::json(200, {{"id", "tok-1"}})));
    AttendanceQrScreen* screen = open();
    QCoro::Task<> asking = screen->generate();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1u; }));
    // Deleting the navigator takes the screen with it while its request is still open. `screen`
    // dangles from here on, so the remaining checks use only the server and the clock.
    delete navigator;
    server.releaseHeld();
    // The coroutine must still run to its end although its screen is gone. The clock then moves
    // far beyond the 30 second fallback, where a timer started by the late answer would ask again.
    runCoroutine(std::move(asking));
    clock.advance(120'000'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(tokenRequests(), 1u);
}

// Replaces the camera with a fake source for the scan tests. None of them calls grant(), so
// scanning is tested without any attendance role.
class AttendanceQrScan : public AttendanceQrScreenTest {
protected:
    // Opens the scanner from the screen and reads `text` with it.
    QCoro::Task<> scanned(AttendanceQrScreen* screen, const QString& text) {
        // This helper is no coroutine itself but passes on the task of scan(). The task is still
        // waiting for the type dialog when it is returned, so the caller answers the dialog first
        // and only then runs the task to its end.
        QCoro::Task<> scanning = screen->scan();
        EXPECT_TRUE(waitUntil([&] { return sources.latest() != nullptr; }));
        sources.latest()->capture({text});
        return scanning;
    }

    // Declared before the override that refers to it, so that it is destroyed after it.
    FakeBarcodeSourceFactory sources;
    Registry::ScopedOverride<BarcodeSourceFactory> sourcesOverride{sources};
};

struct QrScanCase {
    const char* name;
    QString text;
    // Object name of the dialog button to press; the expected log type is derived from it.
    const char* button;
    std::optional<std::string> target;  // none: nothing is sent
    // Without a value no answer is scripted. Together with a target this means the request is sent
    // and refused.
    std::optional<ScriptedResponse> answer;
    QString bar;
};

class AttendanceQrScans : public AttendanceQrScan,
                          public ::testing::WithParamInterface<QrScanCase> {};

TEST_P(AttendanceQrScans, TheChosenTypeIsPostedWithTheScannedTextAsOneSegment) {
    const QrScanCase& scan = GetParam();
    if (scan.answer) {
        // The script names the path with the text unescaped, while the recorded target is compared
        // further down in its escaped form.
        server.script("POST", "/attendance-qr/" + scan.text.toStdString() + "/scan", *scan.answer);
    }
    // Capturing starts before the screen opens, so everything written during the scan is searched
    // for the token.
    ScopedConsoleCapture console;
    AttendanceQrScreen* screen = open();
    QCoro::Task<> scanning = scanned(screen, scan.text);
    AlertDialog* dialog = waitForDialogOn<AlertDialog>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), u"Kayıt türü"_qs);
    dialog->findChild<QPushButton*>(QString::fromLatin1(scan.button))->click();
    runCoroutine(std::move(scanning));
    const std::vector<RecordedRequest> sent = server.requests();
    if (scan.target) {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent.front().method, "POST");
        EXPECT_EQ(sent.front().target, *scan.target);
        const std::string type = std::string(scan.button) == "qrLogIn" ? "IN" : "OUT";
        EXPECT_EQ(sent.front().json(), Json({{"logType", type}}));
    } else {
        EXPECT_TRUE(sent.empty());
    }
    EXPECT_EQ(bars(), QStringList{scan.bar});
    // The token is a credential: it never reaches the console.
    EXPECT_TRUE(console.lines().filter(scan.text).isEmpty())
        << console.lines().join(u'\n').toStdString();
}

// The slash and the blank must be escaped for the token to remain one segment: "a/b c" becomes
// "a%2Fb%20c". Escaping does not help with "..", since dots stay as they are and would step up in
// the path, so this text ends in an error before anything is sent.
INSTANTIATE_TEST_SUITE_P(
    Choices, AttendanceQrScans,
    ::testing::Values(
        QrScanCase{"SlashAndBlank", u"a/b c"_qs, "qrLogIn", "/attendance-qr/a%2Fb%20c/scan",
                   ScriptedResponse::json(200, Json::object()), u"Giriş kaydedildi"_qs},
        QrScanCase{"Out", u"tok-9"_qs, "qrLogOut", "/attendance-qr/tok-9/scan",
                   ScriptedResponse::json(200, Json::object()), u"Çıkış kaydedildi"_qs},
        QrScanCase{"RefusedByTheServer", u"old-token"_qs, "qrLogIn",
                   "/attendance-qr/old-token/scan", std::nullopt,
                   u"!QR kodu geçersiz veya süresi dolmuş."_qs},
        QrScanCase{"DotsThatWouldMoveThePath", u".."_qs, "qrLogOut", std::nullopt, std::nullopt,
                   u"!QR okutma başarısız."_qs}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AttendanceQrScan, CancellingOrDismissingTheTypeDialogSendsNothing) {
    AttendanceQrScreen* screen = open();
    QCoro::Task<> first = scanned(screen, u"tok-1"_qs);
    AlertDialog* dialog = waitForDialogOn<AlertDialog>(window);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(u"qrLogCancel"_qs)->click();
    // The first scan has to finish before the second begins. Cancelling and dismissing both end
    // the task quietly, with neither a request nor a message.
    runCoroutine(std::move(first));

    QCoro::Task<> second = scanned(screen, u"tok-1"_qs);
    dialog = waitForDialogOn<AlertDialog>(window);
    ASSERT_NE(dialog, nullptr);
    dialog->dismiss();
    runCoroutine(std::move(second));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(bars().isEmpty());
}

TEST_F(AttendanceQrScan, LeavingTheScannerOpensNoDialog) {
    AttendanceQrScreen* screen = open();
    QCoro::Task<> scanning = screen->scan();
    ASSERT_TRUE(waitUntil([&] { return sources.latest() != nullptr; }));
    auto* scanner = qobject_cast<BarcodeScannerScreen*>(navigator->currentPage());
    ASSERT_NE(scanner, nullptr);
    // Leaves through the scanner's own back button without any capture. The task must still end,
    // and it must not go on to ask for a type.
    scanner->scaffold()->leadingButton()->click();
    runCoroutine(std::move(scanning));
    EXPECT_EQ(topDialogOf<AlertDialog>(window), nullptr);
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace

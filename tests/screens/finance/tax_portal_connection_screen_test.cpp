// The tax portal connections page under the offscreen platform against the
// test server: what the status answers show, connecting and what it sends
// (and never logs), the administrator's controls, the outgoing list, the
// import and the debt query with their messages.

#include "screens/finance/tax_portal_connection_screen.h"

#include <gtest/gtest.h>

#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_recorder.h"
#include "util/console.h"
#include "widgets/admin/admin_dialog.h"
#include "widgets/app_form_field.h"
#include "widgets/elided_label.h"
#include "widgets/finance/tax_portal_connect_dialog.h"

namespace {

// Serves as the answer for both connections; tests read the user and the time back from the
// portal's card.
const Json kPortalConnected{{"connected", true}, {"userId", "u1"}, {"connectedAt", "2024-03-01T10:00"}};

// Each test starts as an administrator with both connections in place. Tests that need another
// state call admin() or status() before the page is opened, because the statuses are read when it
// loads.
class TaxPortalPage : public OfflineFixture, public ScreenTestWindow {
protected:
    TaxPortalPage() : ScreenTestWindow(900, 1000) {}

    void SetUp() override {
        signIn();
        admin(true);
        status(kPortalConnected, kPortalConnected);
    }
    void TearDown() override {
        // Removes the pages while the fixture's members still exist. Direct children are enough,
        // because each deletes its own children.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        waitForBackgroundWork();
    }
    // The right comes from the second list given to fromClaims(), not from a business group; the
    // group list stays empty in both cases.
    void admin(bool yes) {
        session.currentPermissions =
            UserPermissions::fromClaims({}, yes ? QStringList{u"admin"_qs} : QStringList{});
    }
    // Takes copies because an id is added to each, so the shared constant stays as it is.
    void status(Json portal, Json office) {
        portal["id"] = "state";
        office["id"] = "state";
        server.seed("/gib-portal/status", {portal});
        server.seed("/ivd/status", {office});
    }
    TaxPortalConnectionScreen* open() {
        auto* page = show(new TaxPortalConnectionScreen);
        // Waits until loading has ended, so callers may look for cards and labels at once.
        EXPECT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        return page;
    }
    // Widgets of a rebuilt page go later: only the current ones count.
    QList<QWidget*> named(const char* name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.findChildren<QWidget*>(QString::fromLatin1(name));
    }
    QString textOf(const char* name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* label = window.findChild<ElidedLabel*>(QString::fromLatin1(name));
        // A missing label gives a text of its own, so a test can tell it from a label that is
        // there but empty.
        return label ? label->text() : u"<none>"_qs;
    }
    // Connects through the dialog with what is typed; true when it was sent.
    bool connectWith(TaxPortalConnectionScreen* page, const QString& user, const QString& password,
                     bool confirm = true) {
        // The server keeps the requests of the whole test, so only a count that has grown shows
        // that this call sent something.
        const size_t before = server.requestsTo("POST", "/gib-portal/connection").size();
        QCoro::Task<> connecting =
            page->connectTo(TaxPortalConnectionScreen::kPortalPath, u"GİB e-Arşiv Portal"_qs);
        auto* dialog = waitForDialog<TaxPortalConnectDialog>();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) {
            return false;
        }
        dialog->userField()->setText(user);
        dialog->passwordField()->setText(password);
        // Closes the dialog directly with the answer: true stands for confirming, false for
        // cancelling.
        dialog->dismiss(confirm);
        runCoroutine(std::move(connecting));
        // The old dialog must be gone before the next call, which would otherwise find it in place
        // of its own. The page must also have finished loading its statuses again.
        waitUntil([this] { return topDialog<TaxPortalConnectDialog>() == nullptr; });
        waitUntil([page] { return !page->isLoading(); });
        return server.requestsTo("POST", "/gib-portal/connection").size() > before;
    }

    SnackBarRecorder bars{&window};
};

TEST_F(TaxPortalPage, ConnectedCardsShowTheUserAndTheConnectionsExtras) {
    open();
    EXPECT_EQ(textOf("portalState"), u"Bağlı"_qs);
    EXPECT_EQ(textOf("taxOfficeState"), u"Bağlı"_qs);
    // The invoices card belongs to the portal's connection and the debt query to the tax office's.
    // The connect button remains although a connection exists.
    EXPECT_EQ(named("portalInvoicesCard").size(), 1);
    EXPECT_EQ(named("debtQueryButton").size(), 1);
    EXPECT_EQ(named("portalConnectButton").size(), 1);
    EXPECT_EQ(named("portalDisconnectButton").size(), 1);
    EXPECT_EQ(textOf("portalUserLine"), u"Kullanıcı: u1"_qs);
    // The time arrives as 2024-03-01T10:00 and is shown as day, month, year and then the hour.
    EXPECT_EQ(textOf("portalConnectedAtLine"), u"Bağlanma: 01.03.2024 10:00"_qs);
}

TEST_F(TaxPortalPage, OnlyATrueConnectedFlagCountsAsConnected) {
    // The portal answers with a text instead of a boolean and the tax office with no flag at all.
    // Neither may be read as connected.
    status(Json{{"connected", "yes"}}, Json::object());
    open();
    EXPECT_EQ(textOf("portalState"), u"Bağlı değil"_qs);
    EXPECT_EQ(textOf("taxOfficeState"), u"Bağlı değil"_qs);
    EXPECT_TRUE(named("portalInvoicesCard").isEmpty());
    EXPECT_TRUE(named("debtQueryButton").isEmpty());
    EXPECT_TRUE(named("portalDisconnectButton").isEmpty());
}

// Using a connection and changing it are separate rights: import and debt query stay, while the
// buttons for connecting and disconnecting are not created and a sentence explains why.
TEST_F(TaxPortalPage, ANonAdministratorUsesTheConnectionsButCannotChangeThem) {
    admin(false);
    open();
    EXPECT_TRUE(named("portalConnectButton").isEmpty());
    EXPECT_TRUE(named("portalDisconnectButton").isEmpty());
    EXPECT_TRUE(named("taxOfficeConnectButton").isEmpty());
    EXPECT_EQ(textOf("portalAdminOnly"), u"Bağlantıyı yalnızca sistem yöneticisi değiştirebilir."_qs);
    EXPECT_EQ(named("portalImportButton").size(), 1);
    EXPECT_EQ(named("debtQueryButton").size(), 1);
}

// serverUp chooses the kind of failure: a server that answers with an error and a message, or one
// that doesn't answer at all.
struct PortalStatusFailure {
    const char* name;
    bool serverUp;
    QString shown;
};

class TaxPortalStatusFailure : public TaxPortalPage,
                               public testing::WithParamInterface<PortalStatusFailure> {};

TEST_P(TaxPortalStatusFailure, IsShownAndLeavesTheCardsUnconnected) {
    if (GetParam().serverUp) {
        server.script("GET", "/gib-portal/status",
                      ScriptedResponse::json(500, {{"message", "Portal yanıt vermiyor"}}));
    } else {
        server.stop();
    }
    // Not opened through open(), because the thing to wait for here is the message and not merely
    // the end of loading.
    show(new TaxPortalConnectionScreen);
    EXPECT_TRUE(waitUntil([this] { return !bars.messages().isEmpty(); }));
    // The whole list is compared. With the server stopped neither status can be read, yet the user
    // must get one message and not one for each connection.
    EXPECT_EQ(bars.messages(), QStringList{GetParam().shown});
    EXPECT_EQ(textOf("portalState"), u"Bağlı değil"_qs);
}

// A message sent by the server is shown as it is; the fixed sentence is for the case in which
// there is no answer to take one from.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaxPortalStatusFailure,
    testing::Values(PortalStatusFailure{"ServerMessage", true, u"Portal yanıt vermiyor"_qs},
                    PortalStatusFailure{"NoServer", false, u"Bağlantı durumu alınamadı."_qs}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(TaxPortalPage, ConnectSendsTheTrimmedCodeAndThePasswordAsTypedOrNothing) {
    // Starting without connections matters for the end of the test: the invoices card can then
    // appear only through the new connection.
    status(Json::object(), Json::object());
    auto* page = open();
    struct Typed {
        QString user;
        QString password;
        bool confirm;
        bool sent;
    };
    // Of the five attempts only the last is sent. An empty or blank user, an empty password and a
    // cancelled dialog send nothing. The user " u1 " goes out as "u1", but the password of two
    // blanks is kept, because blanks may be part of a password.
    const Typed cases[] = {
        {u""_qs, u"p"_qs, true, false},   {u"   "_qs, u"p"_qs, true, false},
        {u"u1"_qs, u""_qs, true, false},  {u"u1"_qs, u"p"_qs, false, false},
        {u" u1 "_qs, u"  "_qs, true, true},
    };
    for (const Typed& typed : cases) {
        EXPECT_EQ(connectWith(page, typed.user, typed.password, typed.confirm), typed.sent)
            << typed.user.toStdString() << "/" << typed.password.toStdString();
    }
    const auto posts = server.requestsTo("POST", "/gib-portal/connection");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].json(), (Json{{"userId", "u1"}, {"password", "  "}}));
    EXPECT_TRUE(bars.contains(u"Bağlantı kuruldu"_qs));
    // The statuses are loaded again: the portal now shows its invoices card.
    EXPECT_TRUE(waitUntil([this] { return !named("portalInvoicesCard").isEmpty(); }));
    // No status with this user was seeded here, so the line has to come from the connection just
    // made.
    EXPECT_EQ(textOf("portalUserLine"), u"Kullanıcı: u1"_qs);
}

TEST_F(TaxPortalPage, ThePasswordIsInNoConsoleLineAndNoFieldKeepsIt) {
    // The login is refused, so the path that handles and reports an error is the one being
    // searched for the password.
    server.script("POST", "/gib-portal/connection",
                  ScriptedResponse::json(422, {{"message", "Giriş reddedildi"}}));
    auto* page = open();
    // Capturing starts before the password is typed, so all lines written from then on are
    // checked.
    ScopedConsoleCapture console;
    const QString password = u"S3cret-parola!"_qs;
    QCoro::Task<> connecting =
        page->connectTo(TaxPortalConnectionScreen::kPortalPath, u"GİB e-Arşiv Portal"_qs);
    auto* dialog = waitForDialog<TaxPortalConnectDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->userField()->setText(u"u1"_qs);
    dialog->passwordField()->setText(password);
    // Dismissing may delete the dialog, and the pointer then becomes null. The field is looked at
    // only if the dialog is still there, in which case it must already be empty.
    QPointer<TaxPortalConnectDialog> kept(dialog);
    dialog->dismiss(true);
    if (kept) {
        EXPECT_TRUE(kept->passwordField()->text().isEmpty());
    }
    runCoroutine(std::move(connecting));
    EXPECT_TRUE(bars.contains(u"Giriş reddedildi"_qs));
    for (const QString& line : console.lines()) {
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
    }
    // The messages shown to the user are searched as well, since the refusal is reported there.
    for (const QString& message : bars.messages()) {
        EXPECT_FALSE(message.contains(password));
    }
}

TEST_F(TaxPortalPage, AnImportShowsItsCountAndTheLastImportLine) {
    auto* page = open();
    // Only the number of entries counts, so plain numbers can stand for invoices. An empty list
    // has a sentence of its own, but the line below it still reports 0 records.
    const std::pair<Json, QString> answers[] = {
        {Json::array(), u"Yeni gelen fatura yok"_qs},
        {Json::array({1, 2, 3}), u"3 gelen fatura gider olarak aktarıldı"_qs},
    };
    for (const auto& [list, message] : answers) {
        server.script("POST", "/invoice/gib-portal-import-expenses",
                      ScriptedResponse::json(200, list));
        runCoroutine(page->importIncoming());
        EXPECT_TRUE(bars.contains(message));
        EXPECT_EQ(textOf("portalLastImport"),
                  QStringLiteral("Son aktarım: %1 kayıt").arg(list.size()));
    }
    const std::string target = server.lastRequest().target;
    // Only the presence of both dates in the query is checked, not their values.
    EXPECT_NE(target.find("startDate="), std::string::npos) << target;
    EXPECT_NE(target.find("&endDate="), std::string::npos) << target;
}

TEST_F(TaxPortalPage, OutgoingInvoicesAreListedAsTheyComeAndAFailureKeepsThem) {
    auto* page = open();
    server.script("GET", "/invoice/gib-portal-outgoing",
                  ScriptedResponse::json(200, Json::array({Json{{"counterpartyName", "Ada"},
                                                                 {"date", "2024-03-05"},
                                                                 {"ettn", "e-1"},
                                                                 {"amount", 120.5}},
                                                            Json::object()})));
    runCoroutine(page->listOutgoing());
    // named() has just destroyed the widgets that were waiting for deletion, so the direct
    // searches below meet only current rows.
    ASSERT_EQ(named("portalInvoiceRow").size(), 2);
    QStringList titles;
    QStringList subtitles;
    for (auto* label : window.findChildren<ElidedLabel*>(u"portalInvoiceTitle"_qs)) {
        titles << label->text();
    }
    for (auto* label : window.findChildren<ElidedLabel*>(u"portalInvoiceSubtitle"_qs)) {
        subtitles << label->text();
    }
    // The second invoice is an empty object: its title becomes a dash, while its subtitle keeps
    // the separator and the ETTN label around empty values.
    EXPECT_EQ(titles, (QStringList{u"Ada"_qs, u"-"_qs}));
    EXPECT_EQ(subtitles, (QStringList{u"05.03.2024  •  ETTN e-1"_qs, u"  •  ETTN "_qs}));
    // Reads the first row's amount, where 120.5 is shown with a comma and two decimals.
    EXPECT_EQ(textOf("portalInvoiceAmount"), u"120,50 ₺"_qs);

    // The failed answer must not clear the list: the two rows of the earlier answer stay.
    server.script("GET", "/invoice/gib-portal-outgoing", ScriptedResponse::json(503, {}));
    runCoroutine(page->listOutgoing());
    EXPECT_EQ(named("portalInvoiceRow").size(), 2);
}

TEST_F(TaxPortalPage, DisconnectingAfterConfirmationHidesTheConnectionsExtras) {
    auto* page = open();
    QCoro::Task<> cutting =
        page->disconnectFrom(TaxPortalConnectionScreen::kTaxOfficePath, u"İVD"_qs);
    // The coroutine waits for this confirmation, and the DELETE is sent only after it.
    auto* dialog = waitForDialog<AdminDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), u"İVD bağlantısını kes"_qs);
    dialog->dismiss(true);
    runCoroutine(std::move(cutting));
    EXPECT_EQ(server.requestsTo("DELETE", "/ivd/connection").size(), 1u);
    EXPECT_TRUE(waitUntil([this] { return named("debtQueryButton").isEmpty(); }));
    EXPECT_EQ(textOf("taxOfficeState"), u"Bağlı değil"_qs);
    // Only the tax office was disconnected, so the portal has to stay connected after the statuses
    // are loaded again.
    EXPECT_EQ(textOf("portalState"), u"Bağlı"_qs);
}

TEST_F(TaxPortalPage, TheDebtLineFollowsTheAnswer) {
    auto* page = open();
    // A null and a missing flag both mean that the state is unknown, and neither may be shown as
    // having no debt. The answers are loaded into the same page, so each has to replace the line
    // before it.
    const std::pair<Json, QString> answers[] = {
        {Json{{"hasDebt", nullptr}}, u"Borç durumu belirlenemedi."_qs},
        {Json::object(), u"Borç durumu belirlenemedi."_qs},
        {Json{{"hasDebt", true}}, u"Vergi borcu VAR."_qs},
        {Json{{"hasDebt", false}}, u"Vergi borcu yok."_qs},
    };
    for (const auto& [answer, line] : answers) {
        server.script("GET", "/ivd/debt-status", ScriptedResponse::json(200, answer));
        runCoroutine(page->loadDebt());
        EXPECT_EQ(textOf("debtLine"), line) << answer.dump();
    }
    // No answer at all is a different case from an unknown state and is reported as a message.
    server.stop();
    runCoroutine(page->loadDebt());
    EXPECT_TRUE(bars.contains(u"Borç durumu alınamadı."_qs));
}

}  // namespace

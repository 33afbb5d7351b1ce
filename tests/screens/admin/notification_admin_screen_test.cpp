// The notification console against the test server: validation, targets and
// their remembered choices, the confirmation, the send body and result, the
// setup and the senders.

#include "screens/admin/notification_admin_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "admin_screen_fixture.h"
#include "support/gtest_printers.h"
#include "widgets/admin/add_sender_dialog.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/admin/removable_chip.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

namespace {

// These tests work the notification console through its fields, buttons and dialogs, then compare
// what it shows with the requests the test server logged. The constructor seeds the people and the
// group that searches find, and open() returns once the opening requests are logged. A typical
// test composes a message, picks a target and its recipients, answers the confirmation and
// inspects the request body or the message bar. Scripted replies stand in for the server's
// ordinary answer where a failure, a delay or a particular setup is needed.
class NotificationConsoleTest : public AdminScreenTest {
protected:
    NotificationConsoleTest() {
        // The number and order of these users matter: a send to everybody reports three, and an
        // unfiltered search lists u1, u2 and u3 at indexes 0, 1 and 2.
        server.seed(
            "/users",
            {
                Json{{"id", "u1"},
                     {"firstName", "Ayşe"},
                     {"lastName", "Kaya"},
                     {"username", "ayse"}},
                Json{{"id", "u2"}, {"firstName", "Ali"}, {"lastName", "Can"}, {"username", "ali"}},
                Json{{"id", "u3"}, {"firstName", "Ece"}, {"lastName", "Su"}, {"username", "ece"}},
            });
        server.seed("/groups",
                    {Json{{"id", "g1"}, {"label", "Muhasebe"}, {"path", "/BUSINESS_b1/Finans"}}});
    }

    NotificationAdminScreen* open() {
        NotificationAdminScreen* screen = show(new NotificationAdminScreen);
        // The opening loads (the senders for an administrator only) are
        // logged before a test's own requests, which it then finds as the last.
        waitUntil([this, screen] {
            return requestsTo("GET", "/notifications/status") == 1 &&
                   (!screen->isAdmin() || requestsTo("GET", "/notifications/senders") == 1);
        });
        return screen;
    }

    static void compose(NotificationAdminScreen* screen, const QString& title,
                        const QString& message) {
        screen->titleText()->setText(title);
        screen->messageText()->setText(message);
    }

    // Presses "Gönder" and answers the confirmation; the question asked.
    QString sendAnswering(NotificationAdminScreen* screen, bool yes) {
        press(screen->sendButton());
        // If no dialog appears, the marker text returned below matches no expected question, so a
        // caller that compares it fails with a readable message instead of using a null dialog.
        auto* dialog = waitForDialog<ConfirmDialog>();
        if (!dialog) {
            return QStringLiteral("<no confirmation>");
        }
        // The question is copied before the button is pressed, while the dialog is certain to
        // exist.
        const QString question = dialog->textLabel()->text();
        press(yes ? dialog->confirmButton() : dialog->cancelButton());
        return question;
    }

    // Ticks whatever the search returns for the current target, so setTarget() has to come first.
    // The search runs to its end before the candidates are read.
    void searchAndTickAll(NotificationAdminScreen* screen) {
        runCoroutine(screen->searchCandidates());
        for (const Json& candidate : screen->candidates()) {
            screen->setChosen(candidate, true);
        }
    }
};

TEST_F(NotificationConsoleTest, ToEverybodyTheListsAreSentAsNullAndTheResultIsShown) {
    NotificationAdminScreen* screen = open();
    compose(screen, u"  Bakım duyurusu "_qs, u"Sistem 22:00'de kapanacak."_qs);
    EXPECT_EQ(sendAnswering(screen, true), u"Bildirim TÜM kullanıcılara gönderilecek."_qs);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("POST", "/notifications/send") == 1; }));
    // Comparing the raw text pins down the details: the title is trimmed, and both lists are
    // present as null rather than left out or sent empty.
    EXPECT_EQ(
        server.lastRequest().body,
        R"({"title":"Bakım duyurusu","body":"Sistem 22:00'de kapanacak.","target":"ALL","userIds":null,"groupIds":null})");
    ElidedLabel* result = nullptr;
    // The result label does not exist until the send is answered, so each poll looks for it again
    // and the found pointer serves as the condition.
    ASSERT_TRUE(waitUntil([&] {
        return (result = screen->findChild<ElidedLabel*>(QStringLiteral("sendResultText")));
    }));
    // The three are the seeded users. None has a push token, so the push figures stay at 0 while
    // the WebSocket figure is 3.
    EXPECT_EQ(result->text(),
              u"Hedef: 3 kullanıcı, token'lı: 0\nFCM gönderilen: 0, başarısız: 0, "
              u"silinen geçersiz token: 0\nAnlık (WebSocket): 3"_qs);
    // The form stays filled, ready to send again.
    EXPECT_EQ(screen->titleText()->text(), u"  Bakım duyurusu "_qs);
    // The button is disabled during a send, so its label is read only after it becomes usable
    // again.
    ASSERT_TRUE(waitUntil([screen] { return screen->sendButton()->isEnabled(); }));
    EXPECT_EQ(screen->sendButton()->text(), u"Gönder"_qs);
}

TEST_F(NotificationConsoleTest, EachTargetKeepsItsOwnChoices) {
    NotificationAdminScreen* screen = open();
    compose(screen, u"Toplantı"_qs, u"Saat 15:00"_qs);
    screen->setTarget(NotificationTarget::Users);
    searchAndTickAll(screen);
    ASSERT_EQ(screen->selection(NotificationTarget::Users).size(), 3);

    screen->setTarget(NotificationTarget::Groups);
    // Changing the target clears the found candidates, while the three chosen users stay stored
    // under their own target.
    EXPECT_TRUE(screen->candidates().empty());
    // The press is refused because the Groups target has no choice of its own; the users chosen
    // earlier do not count towards it.
    press(screen->sendButton());
    ASSERT_TRUE(waitUntil([this] { return bars.contains(u"Hedef seçilmedi"_qs); }));
    EXPECT_TRUE(bars.find(u"Hedef seçilmedi"_qs)->isError);

    screen->setTarget(NotificationTarget::Users);
    QCoreApplication::processEvents();
    QStringList chips;
    for (RemovableChip* chip : screen->findChildren<RemovableChip*>()) {
        // Only visible chips are compared, since the screen may still own chips that it no longer
        // shows.
        if (chip->isVisible()) {
            chips.append(chip->label());
        }
    }
    EXPECT_EQ(chips,
              (QStringList{u"Ayşe Kaya (ayse)"_qs, u"Ali Can (ali)"_qs, u"Ece Su (ece)"_qs}));
    ASSERT_TRUE(waitUntil([screen] { return screen->sendButton()->isEnabled(); }));
    EXPECT_EQ(sendAnswering(screen, false), u"Bildirim 3 hedefe gönderilecek."_qs);
    // A send that must not happen gives nothing to wait for, so the loop is turned a few times
    // before the requests are counted.
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(requestsTo("POST", "/notifications/send"), 0u);
}

TEST_F(NotificationConsoleTest, ChosenUsersAreSentInTheOrderChosenAndGroupsAsNull) {
    NotificationAdminScreen* screen = open();
    compose(screen, u"Toplantı"_qs, u"Saat 15:00"_qs);
    screen->setTarget(NotificationTarget::Groups);
    // This chooses a group as well, so the null groupIds at the end proves that choices under
    // another target are left out of the request.
    searchAndTickAll(screen);
    screen->setTarget(NotificationTarget::Users);
    runCoroutine(screen->searchCandidates());
    // Ticking indexes 2, 0 and 1 gives u3, u1, u2. Removing u1 leaves u3, u2, an order that
    // differs from the list's and so shows that the order of choosing is kept.
    screen->setChosen(screen->candidates()[2], true);
    screen->setChosen(screen->candidates()[0], true);
    screen->setChosen(screen->candidates()[1], true);
    screen->removeChosen(u"u1"_qs);  // a chip deleted
    EXPECT_EQ(sendAnswering(screen, true), u"Bildirim 2 hedefe gönderilecek."_qs);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("POST", "/notifications/send") == 1; }));
    const Json body = server.lastRequest().json();
    EXPECT_EQ(body["userIds"], Json::array({"u3", "u2"}));
    EXPECT_EQ(body["groupIds"], nullptr);
}

TEST_F(NotificationConsoleTest, TheCandidateRowsAreTickedByTheCurrentTargetsChoices) {
    NotificationAdminScreen* screen = open();
    screen->setTarget(NotificationTarget::Users);
    screen->searchText()->setText(u"  ali "_qs);
    runCoroutine(screen->searchCandidates());
    // The spaces around the search text are trimmed before it goes into the query.
    EXPECT_EQ(server.lastRequest().target, "/notifications/recipients?search=ali");
    ASSERT_EQ(screen->candidates().size(), 1u);
    QCheckBox* row = screen->findChild<QCheckBox*>(QStringLiteral("candidateRow"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isChecked());
    // A real click tests the link from the checkbox to the selection, which a direct call to
    // setChosen() would bypass.
    row->click();
    ASSERT_TRUE(
        waitUntil([screen] { return screen->selection(NotificationTarget::Users).size() == 1; }));
    // The selection keeps the label beside the choice, so a chip can still be named after a later
    // search has replaced the candidates.
    EXPECT_EQ(screen->selection(NotificationTarget::Users).first().second, u"Ali Can (ali)"_qs);
    // A new search keeps the choice.
    screen->searchText()->setText(u"e"_qs);
    runCoroutine(screen->searchCandidates());
    EXPECT_EQ(screen->selection(NotificationTarget::Users).size(), 1);

    // The reply carries no message of its own, so the bar shows the general server error text.
    server.script("GET", "/notifications/recipients", ScriptedResponse::json(500, {}));
    runCoroutine(screen->searchCandidates());
    EXPECT_FALSE(screen->candidates().empty());  // the old candidates stay
    EXPECT_TRUE(bars.contains(u"Sunucu hatası oluştu. Lütfen daha sonra tekrar deneyin."_qs));
}

TEST_F(NotificationConsoleTest, AUserSearchAnsweredAfterSwitchingToGroupsAddsNoRows) {
    NotificationAdminScreen* screen = open();
    screen->setTarget(NotificationTarget::Users);
    server.script("GET", "/notifications/recipients",
                  ScriptedResponse::held(ScriptedResponse::json(
                      200, Json::array({Json{{"id", "u1"}, {"username", "ayse"}}}))));
    // The task is kept without being awaited, so the test can switch the target while the search
    // is suspended on its held reply.
    QCoro::Task<> search = screen->searchCandidates();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    screen->setTarget(NotificationTarget::Groups);
    server.releaseHeld();
    // Running the task to its end makes the checks below conclusive: the late answer has been
    // handled and still added no rows.
    runCoroutine(std::move(search));
    EXPECT_TRUE(screen->candidates().empty());
    EXPECT_EQ(screen->findChild<QCheckBox*>(QStringLiteral("candidateRow")), nullptr);
}

// One invalid draft. The name becomes the test's suffix, so GoogleTest needs it to be unique and
// free of spaces and punctuation.
struct ConsoleInvalidRow {
    std::string name;
    QString title;
    QString message;
};

class ConsoleInvalidDrafts : public NotificationConsoleTest,
                             public ::testing::WithParamInterface<ConsoleInvalidRow> {};

TEST_P(ConsoleInvalidDrafts, AreRefusedBeforeAnyQuestion) {
    NotificationAdminScreen* screen = open();
    compose(screen, GetParam().title, GetParam().message);
    press(screen->sendButton());
    ASSERT_TRUE(waitUntil([this] { return bars.contains(u"Başlık ve mesaj zorunlu"_qs); }));
    // The refusal comes before the confirmation, so no dialog may be open once the message has
    // appeared.
    EXPECT_EQ(topDialog<ConfirmDialog>(), nullptr);
    EXPECT_EQ(requestsTo("POST", "/notifications/send"), 0u);
}

// The rows cover a title of spaces, an empty message and one made only of newlines, so the check
// has to ignore whitespace of either kind and not just look for empty text.
INSTANTIATE_TEST_SUITE_P(
    Drafts, ConsoleInvalidDrafts,
    ::testing::Values(ConsoleInvalidRow{"titleOfSpaces", u"   "_qs, u"Metin"_qs},
                      ConsoleInvalidRow{"noMessage", u"Başlık"_qs, u""_qs},
                      ConsoleInvalidRow{"messageOfNewlines", u"Başlık"_qs, u"\n\n"_qs}),
    [](const auto& row) { return row.param.name; });

TEST_F(NotificationConsoleTest, AFailedSendLeavesTheFormAndSaysWhy) {
    // The reply carries its own message, and that text is shown as it is.
    server.script("POST", "/notifications/send",
                  ScriptedResponse::json(422, Json{{"message", "Başlık çok uzun."}}));
    NotificationAdminScreen* screen = open();
    compose(screen, u"Başlık"_qs, u"Mesaj"_qs);
    sendAnswering(screen, true);
    ASSERT_TRUE(waitUntil([this] { return bars.contains(u"Başlık çok uzun."_qs); }));
    EXPECT_EQ(screen->findChild<ElidedLabel*>(QStringLiteral("sendResultText")), nullptr);
    // The sending state has to end after a failure too, or the form could not be sent again.
    ASSERT_TRUE(waitUntil([screen] { return !screen->isSending(); }));
}

TEST_F(NotificationConsoleTest, WithoutPushTheWarningShowsAndSetupErrorsAreCounted) {
    // An empty object has no fcmConfigured entry, and the console treats that as push not being
    // configured.
    server.script("GET", "/notifications/status", ScriptedResponse::json(200, Json::object()));
    NotificationAdminScreen* screen = open();
    ASSERT_TRUE(waitUntil([screen] { return !screen->pushWarning()->isHidden(); }));

    server.script("POST", "/notifications/setup",
                  ScriptedResponse::json(200, Json{{"errors", Json::array({"a", "b"})}}));
    runCoroutine(screen->runSetup());
    // The request itself succeeded with status 200; the two entries in its errors list are what
    // turn the message into an error.
    EXPECT_TRUE(bars.find(u"Kurulum 2 hata ile bitti"_qs)->isError);
    // The scripted reply was used up by the first run, so this one gets the server's ordinary
    // answer, which reports no errors.
    runCoroutine(screen->runSetup());
    EXPECT_FALSE(bars.find(u"Kurulum tamamlandı"_qs)->isError);
}

TEST_F(NotificationConsoleTest, WithPushConfiguredThereIsNoWarning) {
    server.script("GET", "/notifications/status",
                  ScriptedResponse::json(200, Json{{"fcmConfigured", true}}));
    NotificationAdminScreen* screen = open();
    // open() waits only until the status request is logged, so these turns give the answer time to
    // be applied before the warning is checked.
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(screen->pushWarning()->isHidden());
}

TEST_F(NotificationConsoleTest, SendersAreAddedFromTheDialogAndRevokedAtOnce) {
    // The right is granted on the server before the screen opens, so the first list already holds
    // one sender.
    server.admin().grantSender("u1");
    NotificationAdminScreen* screen = open();
    ASSERT_TRUE(waitUntil([screen] { return screen->senders().size() == 1; }));

    press(screen->findChild<AppButton*>(QStringLiteral("notificationAddSender")));
    auto* dialog = waitForDialog<AddSenderDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->found().empty());
    runCoroutine(dialog->search());
    ASSERT_EQ(dialog->found().size(), 3u);
    // Index 2 is u3, the third seeded user, who is not a sender yet; the list therefore grows from
    // one to two.
    dialog->choose(2);
    ASSERT_TRUE(waitUntil([screen] { return screen->senders().size() == 2; }));
    // The last request is for the senders themselves, so the new row comes from a fresh list and
    // is not just added on the screen.
    EXPECT_EQ(server.requests().back().path, "/notifications/senders");

    server.script("DELETE", "/users/u3/notification-sender",
                  ScriptedResponse::json(500, Json{{"message", "Keycloak yanıt vermedi."}}));
    runCoroutine(screen->setSender(u"u3"_qs, false));
    EXPECT_TRUE(bars.contains(u"Keycloak yanıt vermedi."_qs));
    // A refused removal leaves the list as it was, with u3 still in it.
    EXPECT_EQ(screen->senders().size(), 2u);

    // The rows of a list shown before go with the deferred deletes.
    const auto removes = [screen] {
        // Objects marked for later deletion can outlive a polling wait, so they are flushed here;
        // otherwise buttons of a replaced list could be counted too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return screen->findChildren<AppIconAction*>(QStringLiteral("senderRemove"));
    };
    ASSERT_TRUE(waitUntil([&] { return removes().size() == 2; })) << removes().size();
    // One click is enough to remove a sender; unlike a send, no confirmation is answered here.
    removes().first()->click();
    ASSERT_TRUE(waitUntil([screen] { return screen->senders().size() == 1; }));
}

TEST_F(NotificationConsoleTest, ASenderWhoIsNoAdministratorSeesOnlyTheComposer) {
    // The rights are replaced before open(), so the screen is built for a sender who is not an
    // administrator.
    session.currentPermissions = UserPermissions::fromClaims({}, {u"notification-sender"_qs});
    EXPECT_TRUE(NotificationAdminScreen::canAccess(false, {u"notification-sender"_qs}));
    EXPECT_FALSE(NotificationAdminScreen::canAccess(false, {u"Viewer"_qs}));
    // An administrator needs no role, while anyone else needs the sender role; Viewer alone is not
    // enough.
    EXPECT_TRUE(NotificationAdminScreen::canAccess(true, {}));
    NotificationAdminScreen* screen = open();
    EXPECT_FALSE(screen->isAdmin());
    // The administration part is not created at all, rather than created and hidden.
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("notificationAdministration")), nullptr);
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(requestsTo("GET", "/notifications/senders"), 0u);
}

}  // namespace

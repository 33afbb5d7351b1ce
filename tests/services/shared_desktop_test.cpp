// Writes made offline against the whole life of a session on one desktop
// account: signing out and in, restarts, other users, other spellings of the
// server. A write the user saw as pending reaches the server once, with its
// author's token, or stays where it can be seen.
#include <gtest/gtest.h>

#include <QDir>

#include "auth_fixture.h"
#include "config/app_config.h"
#include "services/finance/business_revenue_hour_service.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/boxes/box_folder.h"
#include "util/boxes/quorv_json.h"

namespace {

// A port nothing listens on: the application server cannot be reached.
const QString kNoServer = u"http://127.0.0.1:1"_qs;

class SharedDesktop : public AuthFixture {
protected:
    void SetUp() override { seedTenant(); }

    // Someone else who signs in on this desktop account, with roles only in
    // the given businesses.
    void setOtherUser(const char* sub, const char* username, const QStringList& businesses) {
        Json groups = Json::array();
        for (const QString& id : businesses) {
            groups.push_back("/BUSINESS_" + id.toStdString() + "/FinanceManager/Editor");
        }
        identity.setUser({{"sub", sub},
                          {"preferred_username", username},
                          {"name", username},
                          {"baseUrl", server.baseUrl()},
                          {"roles", Json::array({"user"})},
                          {"groups", groups}});
    }
    void setAyse(const QStringList& businesses) { setOtherUser(kUserId, "ayse", businesses); }

    // A revenue hour of the selected business written while the server cannot
    // be reached: journaled.
    QString writeHourOffline() {
        AppConfig::setBaseUrl(kNoServer);
        auto hour = BusinessRevenueHour::create(auth->selectedBusinessId(), std::nullopt);
        hour.hour = 9;
        const auto saved = runCoroutine(hours.post(hour));
        AppConfig::setBaseUrl(appServerUrl());
        return saved && saved->id ? *saved->id : QString();
    }
    size_t journaled(const QString& businessId) const {
        const std::string name = businessBox("sync_journal", businessId).toStdString();
        return boxes->store().isBoxOpen(name)
                   ? boxes->store().box<LocalCommand>(name).values().size()
                   : 0;
    }
    std::vector<std::string> bearersOf(const std::string& method, const std::string& path) const {
        std::vector<std::string> tokens;
        for (const RecordedRequest& request : server.requestsTo(method, path)) {
            tokens.push_back(request.header("Authorization").value_or(""));
        }
        return tokens;
    }
    std::string bearer() const {
        return "Bearer " + secureStore.entries().value(u"access_token"_qs).toStdString();
    }
    size_t errorsEntries(const QString& box) const {
        return boxes->store().isBoxOpen(box.toStdString())
                   ? boxes->store().box(box.toStdString())->length()
                   : 0;
    }

    BusinessRevenueHourService hours;
};

// The steps a user took: sign in, sign out and in again without closing the
// program, create a corporation offline, close and start the program offline,
// and let the server come back.
TEST_F(SharedDesktop, AnOfflineWriteAfterSigningOutAndInSurvivesARestartAndIsSentOnce) {
    ASSERT_TRUE(signIn());
    EXPECT_EQ(userCommandCount(), 0u);
    runCoroutine(auth->logout());
    ASSERT_TRUE(signIn());

    AppConfig::setBaseUrl(kNoServer);
    auto& corporations = Registry::global().find<CorporationService>();
    const auto created =
        runCoroutine(corporations.post(Corporation{.passive = false, .name = u"Yeni A.Ş."_qs}));
    ASSERT_TRUE(created && created->id);
    sync->updatePendingCount();
    EXPECT_EQ(sync->pendingCount(), 1);

    endProgram();
    server.stop();  // still offline at the next start
    console.clear();
    startProgram();
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_TRUE(console.linesStartingWith(u"Recovering corrupted box."_qs).isEmpty());
    EXPECT_FALSE(boxes->pendingRecordsUnreadable());
    ASSERT_EQ(userCommandCount(), 1u);
    sync->updatePendingCount();
    EXPECT_EQ(sync->pendingCount(), 1);

    TestAppServer back("127.0.0.1", server.port());
    runCoroutine(sync->synchronize());
    runCoroutine(sync->synchronize());
    const auto posts = back.requestsTo("POST", "/corporation");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].json()["id"], created->id->toStdString());
    EXPECT_EQ(userCommandCount(), 0u);
}

TEST_F(SharedDesktop, ASignOutWithNothingPendingTakesEveryEncryptedBoxWithTheKey) {
    ASSERT_TRUE(signIn());
    putRecord(userBox("users"), {{"id", "u9"}});
    runCoroutine(auth->logout());

    EXPECT_FALSE(secureStore.entries().contains(u"quorv_financial_box_key"_qs));
    for (const BoxFolder::File& file : BoxFolder::boxFiles(folder.path().toStdString())) {
        EXPECT_FALSE(BoxFolder::isEncrypted(file.stem)) << file.stem;
    }
    EXPECT_FALSE(boxes->store().isBoxOpen(userBox("users").toStdString()));
    EXPECT_FALSE(boxes->store().isBoxOpen(userBox("sync_journal").toStdString()));
    EXPECT_TRUE(boxes->store().isBoxOpen(userBox("corporations").toStdString()));

    ASSERT_TRUE(signIn());
    queueUserCommand(u"after"_qs);
    restartProgram();
    EXPECT_EQ(userCommandCount(), 1u);
    EXPECT_TRUE(console.linesStartingWith(u"Recovering corrupted box."_qs).isEmpty());
    EXPECT_FALSE(boxes->pendingRecordsUnreadable());
}

TEST_F(SharedDesktop, AFailedSignInAndAnotherUserLeaveTheKeyAndTheOpenBoxesAlone) {
    ASSERT_TRUE(signIn());
    const QString key = secureStore.entries().value(u"quorv_financial_box_key"_qs);
    queueUserCommand(u"pending"_qs);
    AppConfig::setBaseUrl(kNoServer);
    runCoroutine(auth->logout());
    identity.script("POST", identity.tokenPath(), ScriptedResponse::json(500, {}));
    EXPECT_FALSE(signIn());
    setOtherUser("u-bora", "bora", {u"b2"_qs});
    ASSERT_TRUE(signIn());
    EXPECT_EQ(secureStore.entries().value(u"quorv_financial_box_key"_qs), key);
    EXPECT_EQ(userCommandCount(), 1u) << "Ayşe's journal is still open and whole";
    restartProgram();
    EXPECT_EQ(secureStore.entries().value(u"quorv_financial_box_key"_qs), key);
    EXPECT_FALSE(boxes->pendingRecordsUnreadable());
}

// The server the token names, against the one the last session stored: the
// same server spelt another way is no change.
struct Spelling {
    const char* name;
    std::function<QString(const QString& url)> persisted;
    bool wipes;
};

class ServerSpellings : public SharedDesktop, public ::testing::WithParamInterface<Spelling> {};

TEST_P(ServerSpellings, WipeNothingUnlessTheServerReallyChanged) {
    server.script("POST", "/corporation", ScriptedResponse::json(503, {}), -1);
    ASSERT_TRUE(signIn());
    queueUserCommand(u"pending"_qs);
    runCoroutine(auth->logout());  // the command stays: the server refuses it for now
    preferences.setText(u"persisted_base_url"_qs, GetParam().persisted(appServerUrl()));

    ASSERT_TRUE(signIn());
    ASSERT_TRUE(runCoroutine(auth->refreshToken()));
    EXPECT_EQ(console.linesStartingWith(u"Sunucu değişikliği algılandı"_qs).size(),
              GetParam().wipes ? 1 : 0)
        << console.lines().join(u'\n').toStdString();
    EXPECT_EQ(userCommandCount(), GetParam().wipes ? 0u : 1u);
    const auto errors = boxes->store().box(userBox("sync_errors").toStdString());
    EXPECT_EQ(errors->keys(),
              GetParam().wipes ? std::vector<quorv::Key>{"pending"} : std::vector<quorv::Key>{});
    if (GetParam().wipes) {
        EXPECT_EQ(QuorvJson::toJson(errors->get("pending"))["error"],
                  "Sunucu değiştiği için gönderilemedi — elle kontrol edilmeli.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    , ServerSpellings,
    ::testing::Values(
        Spelling{"TrailingSlash", [](const QString& url) -> QString { return url + u"/"_qs; },
                 false},
        Spelling{"CapitalScheme", [](const QString& url) { return url.toUpper(); }, false},
        Spelling{"AnotherServer",
                 [](const QString&) { return QStringLiteral("https://old.example.com"); }, true}),
    [](const auto& row) { return std::string(row.param.name); });

// Ayşe writes offline for b1 and signs out before the server is back; Bora
// signs in on the same desktop account.
struct SecondUser {
    const char* name;
    QStringList boraBusinesses;
};

class SecondUsers : public SharedDesktop, public ::testing::WithParamInterface<SecondUser> {};

TEST_P(SecondUsers, NeitherSendNorTakeTheFirstUsersWrites) {
    setAyse({u"b1"_qs});
    ASSERT_TRUE(signIn());
    ASSERT_EQ(auth->selectedBusinessId(), u"b1"_qs);
    const QString hourId = writeHourOffline();
    ASSERT_EQ(journaled(u"b1"_qs), 1u);
    AppConfig::setBaseUrl(kNoServer);
    runCoroutine(auth->logout());
    ASSERT_EQ(journaled(u"b1"_qs), 1u);

    setOtherUser("u-bora", "bora", GetParam().boraBusinesses);
    ASSERT_TRUE(signIn());
    runCoroutine(sync->synchronize());
    sync->updatePendingCount();
    EXPECT_EQ(sync->pendingCount(), 0) << "not Bora's to send";
    EXPECT_TRUE(server.requestsTo("POST", "/business-revenue-hour").empty());
    EXPECT_EQ(journaled(u"b1"_qs), 1u) << "left where it is";
    EXPECT_EQ(errorsEntries(boxes->userScopedName(u"sync_errors"_qs, u"u-bora"_qs)), 0u);
    EXPECT_TRUE(boxes->knownBusinessIds().contains(u"b1"_qs));
    runCoroutine(auth->logout());

    setAyse({u"b1"_qs});
    ASSERT_TRUE(signIn());
    runCoroutine(sync->synchronize());
    EXPECT_EQ(bearersOf("POST", "/business-revenue-hour"), std::vector<std::string>{bearer()});
    EXPECT_EQ(server.requestsTo("POST", "/business-revenue-hour")[0].json()["id"],
              hourId.toStdString());
    EXPECT_EQ(journaled(u"b1"_qs), 0u);
}

INSTANTIATE_TEST_SUITE_P(, SecondUsers,
                         ::testing::Values(SecondUser{"WithoutTheBusiness", {u"b2"_qs}},
                                           SecondUser{"WithTheBusiness", {u"b1"_qs, u"b2"_qs}}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

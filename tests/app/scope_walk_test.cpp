// What one user or business loaded never shows to another, over every screen
// the program registers: the whole program is started as velkora2 starts it
// (every service and controller of the table, every screen of the menu's
// factories), a user signs in through the identity peer, every screen is
// opened and let load against the application peer seeded with the demo
// world, whose free texts carry a mark. Then the scope changes (another user
// of another corporation signs in, or the same user picks another business),
// the server answers every request with 500, and every screen is opened
// again: no text anywhere on the window may carry the mark. A screen added to
// the factories or the menu is walked without a change here.

#include "app_start_fixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "config/app_config.h"
#include "config/app_modules.h"
#include "config/menu_tree.h"
#include "config/screen_keys.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "peers/test_identity_server.h"
#include "platform/qsettings_preferences.h"
#include "screens/core/main_layout.h"
#include "screens/screen_factories.h"
#include "services/core/auth_service.h"
#include "support/background_work.h"
#include "support/browser_session.h"
#include "support/recording_url_opener.h"
#include "support/run_coroutine.h"
#include "support/visible_texts.h"

namespace {

// The mark put before the free texts of the records a scope owns; searched
// for in any letter case (some views write names in capitals).
const QString kWalkMark = QStringLiteral("ZQX");
const char* const kWalkMarkPrefix = "ZQX ";

// Keys whose texts people read and nothing parses (names, titles, notes).
bool isWalkFreeText(const std::string& key) {
    static const std::set<std::string> keys{
        "name", "title", "description", "firstName", "lastName", "label", "note", "notes",
        "message", "content", "summary", "detail", "issueDescription", "technicianNote",
        "deviceName", "originalName", "fileName", "siteName", "contactName",
        "counterpartyName", "vendorName", "vendor", "bankName", "aiComment", "aiCommentary",
        "aiDescription", "question", "answer", "legalName", "address", "department", "brand",
        "model", "category", "errorMessage", "stdoutText", "approvalNote", "rejectReason",
        "receiveNote", "correctionNote", "location", "longTitle", "requiredRole", "reason",
        "systemUserName", "author", "defaultAuthor", "copyrightText", "externalServiceCompany",
        "policyType"};
    return keys.contains(key);
}

void markWalkTexts(Json& value) {
    if (value.is_object()) {
        for (auto& [key, inner] : value.items()) {
            if (inner.is_string() && isWalkFreeText(key)) {
                inner = kWalkMarkPrefix + inner.get<std::string>();
            } else {
                markWalkTexts(inner);
            }
        }
    } else if (value.is_array()) {
        for (Json& inner : value) {
            markWalkTexts(inner);
        }
    }
}

// Whether the record (at any depth) names the business as its own or as a
// party of it, or is the business's own report (keyed by its id).
bool walkRecordOfBusiness(const Json& value, const std::string& business, bool top = true) {
    if (value.is_object()) {
        for (const auto& [key, inner] : value.items()) {
            const bool names = key == "businessId" || key == "requesterBusinessId" ||
                               key == "supplierBusinessId" || (top && key == "id");
            if (names && inner.is_string() && inner.get<std::string>() == business) {
                return true;
            }
            if (key == "business" && inner.is_object() && inner.value("id", Json()) == business) {
                return true;
            }
            if (walkRecordOfBusiness(inner, business, false)) {
                return true;
            }
        }
    } else if (value.is_array()) {
        for (const Json& inner : value) {
            if (walkRecordOfBusiness(inner, business, false)) {
                return true;
            }
        }
    }
    return false;
}

struct WalkSight {
    QString screen;
    QStringList marked;
};

QString walkReport(const std::vector<WalkSight>& sights) {
    QStringList lines;
    for (const WalkSight& sight : sights) {
        if (!sight.marked.isEmpty()) {
            lines.append(sight.screen + u": " + sight.marked.mid(0, 5).join(u" | "));
        }
    }
    return lines.join(u'\n');
}

QStringList walkScreensWithMarks(const std::vector<WalkSight>& sights) {
    QStringList screens;
    for (const WalkSight& sight : sights) {
        if (!sight.marked.isEmpty()) {
            screens.append(sight.screen);
        }
    }
    return screens;
}

// Anadolu Gıda's administrator (the first user) and Karadeniz Lojistik's
// manager of every module in its two businesses (the second).
constexpr const char* kWalkCorporationA = "c-anadolu";
constexpr const char* kWalkBusinessA = "b-kadikoy";
constexpr const char* kWalkOtherBusinessOfA = "b-kizilay";
constexpr const char* kWalkCorporationB = "c-karadeniz";

class ScopeWalk : public AppStartTest {
protected:
    void SetUp() override {
        AppStartTest::SetUp();
        m_previousBaseUrl = AppConfig::baseUrl();
        identity.setLifetimes(std::chrono::hours(8), std::chrono::hours(24));
        root.resize(1600, 1100);
        host.plugins.urlOpener = &browser;
    }

    void TearDown() override {
        waitForBackgroundWork();
        AppStartTest::TearDown();
        AppConfig::setBaseUrl(m_previousBaseUrl);
    }

    // The demo world, with `marked` deciding which records carry the mark.
    // Karadeniz Lojistik shows every screen.
    void seedWorld(const std::function<bool(const std::string&, const Json&)>& marked) {
        const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
        Json world = DevSeed::withDatesNear(DevSeed::loadCollections(DevSeed::folder()),
                                            DevSeed::writtenFor(DevSeed::folder()), today);
        for (auto& [path, records] : world.items()) {
            for (Json& record : records) {
                if (record.is_object() && record.value("id", Json()) == kWalkCorporationB) {
                    record["disabledScreens"] = Json::array();
                }
                if (record.is_object() && marked(path, record)) {
                    markWalkTexts(record);
                }
            }
        }
        server.seedAll(world);
    }

    // The names in the window's header are left unmarked: they are on every
    // screen and would let a screen that listed nothing pass for one that did.
    static bool isWalkSessionList(const std::string& path) {
        return path == "/corporation" || path == "/business";
    }

    static bool isRecordOfB(const std::string& path, const Json& record) {
        return (path == "/corporation" && record.value("id", Json()) == kWalkCorporationB) ||
               (path == "/business" && record.value("corporationId", Json()) == kWalkCorporationB);
    }

    // The program as velkora2 starts it, with the session pointed at the peers.
    void startProgram() {
        AuthSettings settings{QString::fromStdString(identity.baseUrl()),
                              QString::fromStdString(identity.options().realm),
                              QString::fromStdString(identity.options().clientId),
                              QString::fromStdString(server.baseUrl())};
        m_session = &AuthService::registerIn(
            Registry::global(),
            std::make_unique<AuthService>(secureStore, m_preferences, std::move(settings)));
        root.show();
        ASSERT_EQ(AppStart::start(&host, options), AppStart::kStarted);
        ASSERT_TRUE(waitUntil([] { return Registry::global().has<ScreenFactories>(); }));
        settle();
    }

    void signIn(Json claims) {
        claims["baseUrl"] = server.baseUrl();
        identity.setUser(std::move(claims));
        browser.opened.clear();
        runCoroutine(m_session->login());
        ASSERT_FALSE(browser.opened.isEmpty());
        BrowserSession person(u"walker"_qs, u"unused"_qs);
        const QString link =
            runCoroutine(person.signIn(browser.opened.back().toString(QUrl::FullyEncoded)));
        runCoroutine(m_session->exchangeCodeForToken(QUrl(link)));
        ASSERT_TRUE(m_session->isLoggedIn());
        settle();
    }

    void signOut() {
        runCoroutine(m_session->logout());
        settle();
    }

    void select(const char* corporationId, const char* businessId) {
        for (const Corporation& corporation : m_session->corporations()) {
            if (corporation.id == QLatin1String(corporationId)) {
                m_session->selectCorporation(corporation);
            }
        }
        for (const Business& business : m_session->businesses()) {
            if (business.id == QLatin1String(businessId)) {
                m_session->selectBusiness(business);
            }
        }
        ASSERT_EQ(m_session->selectedBusinessId().value_or(QString()), QLatin1String(businessId));
        settle();
    }

    // From here on every request is answered with 500, but the session's
    // own two lists when `sessionLists` gives them.
    void failEveryRequest(const std::vector<std::pair<std::string, Json>>& sessionLists = {}) {
        for (const auto& [path, answer] : sessionLists) {
            server.script("POST", path, ScriptedResponse::json(200, answer), -1);
        }
        server.script("*", "*", ScriptedResponse::json(500, Json{{"message", "kapalı"}}), -1);
    }

    MainLayout* layout() {
        for (MainLayout* found : root.findChildren<MainLayout*>()) {
            if (found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }

    QStringList everyRegisteredScreen() const {
        return QStringList{ScreenKeys::kMainPanel} +
               Registry::global().find<ScreenFactories>().keys();
    }

    QStringList everyScreenOfTheMenu() {
        QStringList keys = MenuTree::screenKeys(layout()->menuItems()).values();
        keys.sort();
        keys.removeAll(ScreenKeys::kMainPanel);
        return QStringList{ScreenKeys::kMainPanel} + keys;
    }

    // Opens each screen in turn, lets it load and reads the whole window.
    std::vector<WalkSight> walk(const QStringList& screens) {
        std::vector<WalkSight> sights;
        MainLayout* shell = layout();
        if (!shell) {
            ADD_FAILURE() << "no signed-in layout";
            return sights;
        }
        for (const QString& screen : screens) {
            shell->openScreen(screen);
            WalkSight sight{screen, {}};
            for (const QString& text : settledTexts()) {
                if (text.contains(kWalkMark, Qt::CaseInsensitive)) {
                    sight.marked.append(text);
                }
            }
            sights.push_back(std::move(sight));
        }
        shell->openScreen(ScreenKeys::kMainPanel);
        settle();
        return sights;
    }

    // The walk of the first scope must have met its marks, or the second one
    // proves nothing.
    static void expectTheMarksWereShown(const std::vector<WalkSight>& sights,
                                        const QStringList& screens) {
        const QStringList shown = walkScreensWithMarks(sights);
        for (const QString& screen : screens) {
            EXPECT_TRUE(shown.contains(screen))
                << screen.toStdString() << " showed no marked record; marked screens: "
                << shown.join(u", ").toStdString();
        }
    }

    // The window's texts once a screen has loaded: a load may start only as
    // an earlier one ends (a page's first list, then its pickers), so the
    // event loop turns until no work is left and the texts stay the same.
    QStringList settledTexts() {
        QStringList last;
        for (int round = 0; round < 20; ++round) {
            settle();
            QStringList now = visibleTexts(&root);
            if (round > 0 && now == last) {
                break;
            }
            last = std::move(now);
        }
        return last;
    }

    static void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            waitForBackgroundWork();
        }
    }

    static Json administratorA() {
        return {{"sub", "u-elif-aydin"},  {"preferred_username", "elif.aydin"},
                {"name", "Elif"},         {"lastName", "Aydın"},
                {"email", "elif@x.test"}, {"roles", {"admin", "offline_access"}},
                {"groups", Json::array()}};
    }

    static Json managerB() {
        Json groups = Json::array();
        for (const char* business : {"b-samsun", "b-trabzon"}) {
            for (const QString& module : AppModules::all()) {
                const char* role = module == AppModules::kTargetManager ? "Editor" : "Admin";
                groups.push_back(std::string("/BUSINESS_") + business + "/" +
                                 module.toStdString() + "/" + role);
            }
        }
        return {{"sub", "u-can-ozturk"},
                {"preferred_username", "can.ozturk"},
                {"name", "Can"},
                {"lastName", "Öztürk"},
                {"email", "can@x.test"},
                {"roles", {std::string("CORP_") + kWalkCorporationB, "offline_access"}},
                {"groups", groups}};
    }

    // What the server answers B's session: its corporation and businesses.
    std::vector<std::pair<std::string, Json>> sessionListsOfB() const {
        Json corporations = Json::array();
        Json businesses = Json::array();
        for (const Json& corporation : server.records("/corporation")) {
            if (corporation.value("id", Json()) == kWalkCorporationB) {
                corporations.push_back(corporation);
            }
        }
        for (const Json& business : server.records("/business")) {
            if (business.value("corporationId", Json()) == kWalkCorporationB) {
                businesses.push_back(business);
            }
        }
        return {{"/corporation/grid", corporations}, {"/business/grid", businesses}};
    }

    AuthService& session() { return *m_session; }

    TestAppServer server;
    TestIdentityServer identity;
    RecordingUrlOpener browser;

private:
    QTemporaryDir m_sessionFolder;
    QSettingsPreferences m_preferences{m_sessionFolder.filePath(u"session.ini"_qs)};
    AuthService* m_session = nullptr;
    QString m_previousBaseUrl;
};

// Screens that list records of their own as they open: the first walk must
// have seen the mark on each (the file library lists the user's own files,
// which name no business).
const QStringList kWalkScreensWithBusinessRecords{
    ScreenKeys::kAttendanceReportScreen,
    ScreenKeys::kBusinessRevenueTrackingCrudPage, ScreenKeys::kCustomerPage,
    ScreenKeys::kInsurancePolicyPage,       ScreenKeys::kPdksDeviceScreen,
    ScreenKeys::kEmployeeCrudPage,          ScreenKeys::kAssetPage};

TEST_F(ScopeWalk, NothingTheSignedOutUserSawShowsToAUserOfAnotherCorporation) {
    seedWorld([](const std::string& path, const Json& record) {
        return !isWalkSessionList(path) && !isRecordOfB(path, record);
    });
    startProgram();
    signIn(administratorA());
    select(kWalkCorporationA, kWalkBusinessA);
    const std::vector<WalkSight> seenByA = walk(everyRegisteredScreen());
    expectTheMarksWereShown(seenByA, QStringList{ScreenKeys::kMediaLibraryScreen} +
                                         kWalkScreensWithBusinessRecords);

    signOut();
    failEveryRequest(sessionListsOfB());
    signIn(managerB());
    ASSERT_EQ(session().selectedCorporationId().value_or(QString()),
              QLatin1String(kWalkCorporationB));
    const QStringList screensOfB = everyScreenOfTheMenu();
    EXPECT_GT(screensOfB.size(), 30) << "B opens nearly every screen";
    const std::vector<WalkSight> seenByB = walk(screensOfB);
    EXPECT_EQ(walkReport(seenByB), QString()) << "texts of the user who signed out";
}

TEST_F(ScopeWalk, NothingOfTheBusinessLeftShowsInTheNextOne) {
    seedWorld([](const std::string& path, const Json& record) {
        return !isWalkSessionList(path) && walkRecordOfBusiness(record, kWalkBusinessA);
    });
    startProgram();
    signIn(administratorA());
    select(kWalkCorporationA, kWalkBusinessA);
    const std::vector<WalkSight> seenInFirst = walk(everyRegisteredScreen());
    expectTheMarksWereShown(seenInFirst, kWalkScreensWithBusinessRecords);

    failEveryRequest();
    select(kWalkCorporationA, kWalkOtherBusinessOfA);
    const std::vector<WalkSight> seenInSecond = walk(everyRegisteredScreen());
    EXPECT_EQ(walkReport(seenInSecond), QString()) << "texts of the business left";
}

}  // namespace

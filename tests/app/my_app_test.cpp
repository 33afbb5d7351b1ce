/*
 * Checks how the application frame is put together from session flags, page factories and a source
 * of links. The fixture fills the global Registry with the connectivity services, and start() then
 * builds MyApp around flags, lists and counters that the tests set or read directly. Links pushed
 * through the fake source come back as codes in one list, and a sign-in shows up as a replay
 * count.
 */
#include "app/my_app.h"

#include <gtest/gtest.h>

#include "app/session_home.h"
#include "app_start_fixture.h"
#include "platform/deep_link_source.h"
#include "services/core/connectivity_service.h"
#include "services/core/server_connectivity_service.h"
#include "widgets/app_navigator.h"
#include "widgets/core/connectivity_overlay.h"

namespace {

class MyAppLinks : public DeepLinkSource {
public:
    std::optional<QString> initial;
    std::optional<QString> takeInitialLink() override {
        // Hands the link over once: the exchange leaves nullopt behind, so a second call finds no
        // initial link.
        return std::exchange(initial, std::nullopt);
    }
    void forward(const QString& link) { Q_EMIT linkReceived(link); }
};

// The frame with its services' flags played by plain values.
class MyAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::global().clear();
        Registry::global().put<ConnectivityService>(
            std::make_unique<ConnectivityService>(std::make_unique<FakeConnectivity>()));
        Registry::global().put<ServerConnectivityService>(
            std::make_unique<ServerConnectivityService>());
    }
    void TearDown() override {
        // The frame goes first, while the services in the registry and the fixture's fields its
        // callbacks write to still exist.
        app.reset();
        Registry::global().clear();
    }

    void start(bool refuseRegistration) {
        MyApp::Session session{isLoggedIn,
                               isLoading,
                               isCheckingSession,
                               [this](const QString&, const QString& code) { codes << code; },
                               [this] { ++replays; },
                               {},
                               {}};
        MyApp::Pages pages{[] { return new QWidget; }, [] { return new QWidget; }};
        MyApp::Links links{source,
                           std::make_unique<RecordingSchemeRegistrar>(written, refuseRegistration),
                           u"/opt/velkora/velkora2"_qs};
        app = std::make_unique<MyApp>(std::move(session), std::move(pages), std::move(links));
    }

    Rx<bool> isLoggedIn{false};
    Rx<bool> isLoading{false};
    Rx<bool> isCheckingSession{false};
    MyAppLinks source;
    QStringList codes;
    QStringList written;
    int replays = 0;
    std::unique_ptr<MyApp> app;
};

TEST_F(MyAppTest, ListensForLinksBeforeWritingTheSchemeSoAFailedWriteStopsNothing) {
    source.initial = u"velkora://callback?code=cold"_qs;
    start(true);
    EXPECT_EQ(written, QStringList{u"/opt/velkora/velkora2"_qs});
    source.forward(u"velkora://callback?code=warm"_qs);
    source.forward(u"velkora://other?code=x"_qs);
    // The cold link was waiting before the frame existed and the warm one came after the refused
    // write. The link to "other" adds no code, so the list is cold, then warm.
    EXPECT_EQ(codes, (QStringList{u"cold"_qs, u"warm"_qs}));
}

TEST_F(MyAppTest, WrapsTheNavigatorWithItsHomeInTheConnectivityOverlay) {
    start(false);
    EXPECT_EQ(app->windowTitle(), u"Velkora"_qs);
    EXPECT_EQ(app->overlay()->child(), app->navigator());
    EXPECT_EQ(app->navigator()->currentPage(), app->home());
    EXPECT_EQ(MyApp::navigatorKey(), app->navigator());
    isLoggedIn.set(true);
    // One change of the flag to true gives one replay, without waiting for an interval.
    EXPECT_EQ(replays, 1);
}

}  // namespace

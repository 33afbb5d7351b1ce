// The stored-picture view against a real server: when it resolves (first
// shown, once per id, once per view), what each outcome shows, and that an
// address other than a web address is never loaded.

#include "widgets/media/media_image.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

#include "../component_test_fixture.h"
#include "config/app_config.h"
#include "peers/test_app_server.h"
#include "services/core/server_connectivity_service.h"
#include "support/fake_session.h"
#include "support/private_image_cache.h"
#include "support/run_coroutine.h"
#include "util/registry.h"
#include "widgets/app_loader.h"
#include "widgets/network_image.h"

namespace {

using State = MediaImage::State;

// Encodes a small red picture in memory, so the server can answer with bytes that really decode. A
// buffer has no file name to infer a format from, hence the explicit "PNG".
std::string pngBytes() {
    QImage image(QSize(30, 20), QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Runs the views against a local server. SetUp() points the base address at it and scripts one
// picture; a test then scripts the address of an id, creates views, shows the window and waits
// until they have settled.
class MediaImageTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        ASSERT_TRUE(imageCache.isValid());
        // The base address is shared static state, so the old value is saved before it is replaced
        // and put back in TearDown().
        previousBaseUrl = AppConfig::baseUrl();
        AppConfig::setBaseUrl(QString::fromStdString(server.baseUrl()));
        session.token = u"t0k"_qs;
        server.script("GET", "/dosya/resim.png", ScriptedResponse::text(200, pngBytes(), "image/png"),
                      -1);
    }

    void TearDown() override {
        // The views go first, while the server and session they use still exist. Held answers are
        // then let go, and objects waiting in deleteLater() are deleted here, before the server
        // stops.
        views.clear();
        server.releaseHeld();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.stop();
        AppConfig::setBaseUrl(previousBaseUrl);
        ComponentTest::TearDown();
    }

    // The id's address redirects to the picture on the same server.
    void scriptPicture(const std::string& id) {
        server.script("GET", "/media/" + id + "/url",
                      ScriptedResponse::redirect(302, server.baseUrl() + "/dosya/resim.png"), -1);
    }

    // Creates a view inside the window and keeps ownership in the list; callers get a plain
    // pointer that stays valid as the list grows, until TearDown() clears it. Without a callback
    // the view is not tappable.
    MediaImage* view(std::optional<QString> id, int height = MediaImage::kPreviewHeight,
                     std::function<void()> onTap = {}) {
        views.push_back(std::make_unique<MediaImage>(std::move(id), height, std::move(onTap),
                                                     &window));
        // Places the views below one another in steps of 130: the first at y = 10, the second at
        // 140.
        views.back()->setGeometry(10, 10 + 130 * int(views.size() - 1), 300, height);
        return views.back().get();
    }

    // Counts how often the server was asked for the address of this id, apart from requests for
    // the picture itself.
    size_t resolutions(const std::string& id) const {
        return server.requestsTo("GET", "/media/" + id + "/url").size();
    }

    // Tells whether a view has finished. The Picture state means just that the address is known,
    // so the inner image must have left Loading too, whether it loaded or failed. A view without
    // an id does not settle, so do not wait for one.
    static bool settled(const MediaImage* image) {
        return image->state() == State::Broken ||
               (image->state() == State::Picture &&
                image->picture()->state() != NetworkImage::State::Loading);
    }

    TestAppServer server;
    FakeSession session;
    ServerConnectivityService reachability;
    // The overrides come after the objects they refer to, so they are undone before those objects
    // are destroyed.
    Registry::ScopedOverride<SessionContext> sessionOverride{session};
    Registry::ScopedOverride<ServerConnectivityService> reachabilityOverride{reachability};
    PrivateImageCache imageCache;
    QString previousBaseUrl;
    std::vector<std::unique_ptr<MediaImage>> views;
};

TEST_F(MediaImageTest, WithoutAnIdNothingIsAskedAndTheAddIconShows) {
    // A missing id and an empty one are treated alike: both end in NoId, and the getter reports no
    // id for either.
    for (const std::optional<QString>& id : {std::optional<QString>(), std::optional(QString())}) {
        MediaImage* image = view(id);
        EXPECT_EQ(image->state(), State::NoId);
        EXPECT_EQ(image->mediaFileId(), std::nullopt);
    }
    // Resolving begins when a view is shown, so the zero count means something only after the
    // window is visible.
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0u);
    for (const auto& image : views) {
        EXPECT_FALSE(image->loader()->isVisible());
        EXPECT_FALSE(image->picture()->isVisible());
    }
}

TEST_F(MediaImageTest, ResolvesOnceShownAndOnlyAgainForADifferentId) {
    scriptPicture("m1");
    // This request stays open until releaseHeld(), which lets the test change the id while an
    // answer is still due.
    server.script("GET", "/media/m2/url", ScriptedResponse::hang(), -1);
    MediaImage* image = view(u"m1"_qs);
    EXPECT_EQ(image->state(), State::Resolving);
    QCoreApplication::processEvents();
    EXPECT_EQ(resolutions("m1"), 0u) << "a view not yet shown resolves nothing";

    window.show();
    // The loader is already there before the server has answered, as no events have been waited
    // for yet.
    EXPECT_TRUE(image->loader()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return settled(image); }));
    EXPECT_EQ(image->state(), State::Picture);
    EXPECT_EQ(image->address(), QString::fromStdString(server.baseUrl() + "/dosya/resim.png"));
    EXPECT_EQ(image->picture()->state(), NetworkImage::State::Loaded);
    EXPECT_EQ(image->picture()->fit(), NetworkImage::Fit::Inside);
    EXPECT_FALSE(image->loader()->isVisible());

    // Neither setting the same id again nor hiding and showing the view may start a second
    // request; the count below stays at 1.
    image->setMediaFileId(u"m1"_qs);
    image->hide();
    image->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(image->state(), State::Picture);
    EXPECT_EQ(resolutions("m1"), 1u);

    image->setMediaFileId(u"m2"_qs);
    EXPECT_EQ(image->state(), State::Resolving);
    EXPECT_TRUE(image->loader()->isVisible());
    EXPECT_FALSE(image->picture()->isVisible());
    // Waits until the request has reached the server, so that it is truly under way when the id
    // changes back.
    ASSERT_TRUE(waitUntil([&] { return resolutions("m2") == 1; }));

    // Back to the first id while the second never answers: the late answer
    // must not overwrite it.
    image->setMediaFileId(u"m1"_qs);
    ASSERT_TRUE(waitUntil([&] { return settled(image); }));
    // Returning to an earlier id asks the server again; the view does not keep the address of an
    // id it has left.
    EXPECT_EQ(resolutions("m1"), 2u);
    server.releaseHeld();
    QCoreApplication::processEvents();
    EXPECT_EQ(image->state(), State::Picture);
}

// Ten views of one id make ten address requests: a result found by one view is not shared with the
// others.
TEST_F(MediaImageTest, EveryViewResolvesOnItsOwn) {
    scriptPicture("m1");
    for (int i = 0; i < 10; ++i) {
        view(u"m1"_qs, MediaImage::kThumbnailHeight);
    }
    window.show();
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(views.begin(), views.end(), [](const auto& v) { return settled(v.get()); });
    }));
    EXPECT_EQ(resolutions("m1"), 10u);
    for (const auto& image : views) {
        EXPECT_EQ(image->state(), State::Picture);
        // The loaded picture is 30 by 20, yet the box keeps the height it was given.
        EXPECT_EQ(image->height(), MediaImage::kThumbnailHeight);
    }
}

// An answer to the address request that yields no usable web address.
struct NoAddressRow {
    std::string name;
    ScriptedResponse answer;
};

class MediaImageWithoutAddress : public MediaImageTest,
                                 public ::testing::WithParamInterface<NoAddressRow> {};

TEST_P(MediaImageWithoutAddress, ShowsTheBrokenIconAndLoadsNothing) {
    server.script("GET", "/media/m1/url", GetParam().answer);
    MediaImage* image = view(u"m1"_qs);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return settled(image); }));
    EXPECT_EQ(image->state(), State::Broken);
    EXPECT_TRUE(image->address().isEmpty());
    EXPECT_FALSE(image->picture()->isVisible());
    EXPECT_FALSE(image->loader()->isVisible());
    // The inner image was not even given an address, which is stronger than a load that was tried
    // and failed.
    EXPECT_EQ(image->picture()->url(), QString());
    // Only the address was asked for (Qt may ask again over a dropped connection).
    EXPECT_GE(resolutions("m1"), 1u);
    EXPECT_EQ(server.requestCount(), resolutions("m1"));
}

// The two redirects are valid 302 answers whose targets are not web addresses, so they must end
// like the missing file and the dropped connection.
INSTANTIATE_TEST_SUITE_P(
    , MediaImageWithoutAddress,
    ::testing::Values(NoAddressRow{"UnknownFile", ScriptedResponse::json(404, {{"message", "yok"}})},
                      NoAddressRow{"RedirectToAFile",
                                   ScriptedResponse::redirect(302, "file:///etc/hostname")},
                      NoAddressRow{"RedirectToAScript",
                                   ScriptedResponse::redirect(302, "javascript:alert(1)")},
                      NoAddressRow{"ConnectionDropped", ScriptedResponse::closeConnection()}),
    RowName());

TEST_F(MediaImageTest, APictureThatFailsToLoadLeavesTheBoxEmpty) {
    server.script("GET", "/media/m1/url",
                  ScriptedResponse::redirect(302, server.baseUrl() + "/dosya/bozuk.png"));
    // The header promises a PNG but the body is plain text, so the download succeeds and the
    // decoding fails.
    server.script("GET", "/dosya/bozuk.png", ScriptedResponse::text(200, "resim değil", "image/png"));
    MediaImage* image = view(u"m1"_qs, MediaImage::kLargePreviewHeight);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return settled(image); }));
    // The outer state stays Picture because the address was found; the failure shows in the inner
    // image alone.
    EXPECT_EQ(image->state(), State::Picture);
    EXPECT_EQ(image->picture()->state(), NetworkImage::State::Failed);
    // Nothing but the box's own surface: no icon in the middle.
    const QImage shot = image->grab().toImage();
    // A point near the left edge at half height gives the surface colour. An icon drawn in the
    // middle would make the centre pixel differ from it.
    const QRgb surface = shot.pixel(20, image->height() / 2);
    EXPECT_EQ(shot.pixel(image->width() / 2, image->height() / 2), surface);
}

TEST_F(MediaImageTest, TheWholeBoxRunsTheTapActionWhenGiven) {
    int taps = 0;
    // No id is needed for a tap, so the empty box with the add icon can serve as a button.
    MediaImage* tappable = view(std::nullopt, MediaImage::kPreviewHeight, [&taps] { ++taps; });
    MediaImage* still = view(std::nullopt);
    window.show();
    EXPECT_TRUE(tappable->isTappable());
    EXPECT_FALSE(still->isTappable());
    // The click falls in the corner, far from the icon in the centre, to show that the whole area
    // reacts.
    QTest::mouseClick(tappable, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(still, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(taps, 1);
}

}  // namespace

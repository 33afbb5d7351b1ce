/*
 * Runs the avatar and its image loader against a test server that answers with scripted PNG
 * replies. The fixture points the shared loader at its own temporary directory before each test,
 * so pictures come from the server and not from files an earlier test left on disk. One test takes
 * the widget from no address to a loaded picture and back; the other calls the loader directly to
 * check its size cap.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "../component_test_fixture.h"
#include "peers/test_app_server.h"
#include "support/run_coroutine.h"
#include "widgets/core/user_avatar.h"
#include "widgets/network_image.h"
#include "widgets/network_image_loader.h"

namespace {

std::string avatarPng() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Copied by length, so the zero bytes inside a PNG survive.
    return bytes.toStdString();
}

class AvatarPicture : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        NetworkImageLoader::instance().setCacheDirectory(cache.path());
    }
    QString url(const char* path) const {
        return QString::fromStdString(server.baseUrl()) + QString::fromLatin1(path);
    }

    QTemporaryDir cache;
    TestAppServer server;
};

TEST_F(AvatarPicture, ShowsThePictureOfAnAddressAndTheGlyphWithoutOne) {
    server.script("GET", "/ben.png", ScriptedResponse::text(200, avatarPng(), "image/png"));
    UserAvatar avatar;
    EXPECT_FALSE(avatar.showsPicture());
    // The avatar is never shown, so isVisible() would be false throughout; isVisibleTo() asks
    // whether the image would appear along with it.
    EXPECT_FALSE(avatar.image()->isVisibleTo(&avatar));
    avatar.setPictureUrl(url("/ben.png"));
    EXPECT_TRUE(avatar.image()->isVisibleTo(&avatar));
    ASSERT_TRUE(waitUntil([&] { return avatar.image()->state() == NetworkImage::State::Loaded; }));
    avatar.setPictureUrl(QString());
    EXPECT_FALSE(avatar.image()->isVisibleTo(&avatar));
}

TEST_F(AvatarPicture, APictureLargerThanTheCapIsNotKept) {
    // A real picture followed by padding past the cap: readable if it were kept.
    std::string padded = avatarPng();
    padded.append(size_t(NetworkImageLoader::kMaxDownloadBytes) + 1024, '\0');
    server.script("GET", "/dev.png", ScriptedResponse::text(200, padded, "image/png"));
    server.script("GET", "/ok.png", ScriptedResponse::text(200, avatarPng(), "image/png"));
    NetworkImageLoader& loader = NetworkImageLoader::instance();
    EXPECT_TRUE(runCoroutine(loader.load(QUrl(url("/dev.png")))).isNull());
    // A normal picture still loads afterwards, so the null result above comes from the size and
    // not from the server or the PNG.
    EXPECT_EQ(runCoroutine(loader.load(QUrl(url("/ok.png")))).size(), QSize(4, 4));
}

}  // namespace

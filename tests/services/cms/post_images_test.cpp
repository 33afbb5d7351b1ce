// Post images: which pictures go out as they are, how the others are made
// web-sized, and the site builder's calls against the test server.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "services/cms/post_images.h"
#include "services/cms/post_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

// A picture of the size in the format, padded with zeros after its end to
// `bytes` when given (decoders stop at the picture's end).
QByteArray picture(int width, int height, const char* format, qint64 bytes = 0) {
    // A single flat colour compresses to very little, so a picture's weight in these tests comes
    // from the padding and not from its content.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    // With bytes at 0, or below the encoded size, nothing is appended and the picture keeps its
    // natural length.
    if (bytes > out.size()) {
        out.append(QByteArray(bytes - out.size(), '\0'));
    }
    return out;
}

// Content that can't be decoded leaves a null image, whose size is 0 by 0. That matches no
// expected size, so a broken upload fails the comparison.
QSize sizeOf(const std::string& content) {
    QImage image;
    image.loadFromData(QByteArray::fromStdString(content), "JPEG");
    return image.size();
}

// The token is set on top of the sign-in because the header test expects it as the bearer value.
// The temporary folder belongs to the fixture and is removed with it after each test.
class PostImagesTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        session.token = u"tok"_qs;
    }

    // The file object goes out of scope on return, which flushes and closes it, so the service
    // reads complete content from the returned path.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    QTemporaryDir files;
    PostService posts;
};

struct UploadCase {
    std::string name;
    QString file;
    int width;
    int height;
    const char* format;
    qint64 bytes;
    std::optional<QSize> reencoded;  // none: sent as it is
};

class UploadedPicture : public PostImagesTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(UploadedPicture, GoesOutAsItIsOrWebSized) {
    const UploadCase& c = GetParam();
    // The bytes are kept so that they can be compared with what the server received: equal means
    // the file was passed through, different means it was encoded again.
    const QByteArray content = picture(c.width, c.height, c.format, c.bytes);
    runCoroutine(posts.uploadImages({write(c.file, content)}, u"S1"_qs));
    const RecordedRequest sent = server.lastRequest();
    ASSERT_EQ(sent.files.size(), 1u);
    if (!c.reencoded) {
        EXPECT_EQ(sent.files[0].content, content.toStdString());
        return;
    }
    EXPECT_NE(sent.files[0].content, content.toStdString());
    EXPECT_EQ(sizeOf(sent.files[0].content), *c.reencoded);
    // The limit is 750 KiB, which is 768000 bytes.
    EXPECT_LE(sent.files[0].content.size(), 750u * 1024);
}

// HeavyJpeg has acceptable sides but 900000 bytes, over the 768000 allowed, so its weight alone
// forces a new encoding at the same size. The larger side is brought down to 1440 and the other
// follows: 4000x3000 is scaled by 0.36 to 1440x1080, and 800x2000 by 0.72 to 576x1440. A side of
// exactly 1440 passes. A real JPEG whose name ends in .txt is encoded again because the name
// counts too.
INSTANTIATE_TEST_SUITE_P(
    , UploadedPicture,
    ::testing::Values(
        UploadCase{"SmallJpeg", u"a.jpg"_qs, 1200, 800, "JPEG", 500000, std::nullopt},
        UploadCase{"HeavyJpeg", u"b.jpg"_qs, 1200, 800, "JPEG", 900000, QSize(1200, 800)},
        UploadCase{"Png", u"c.png"_qs, 300, 200, "PNG", 0, QSize(300, 200)},
        UploadCase{"JpegNamedOtherwise", u"d.JPEG.txt"_qs, 300, 200, "JPEG", 0, QSize(300, 200)},
        UploadCase{"WideJpeg", u"e.jpeg"_qs, 4000, 3000, "JPEG", 0, QSize(1440, 1080)},
        UploadCase{"TallJpeg", u"f.JPG"_qs, 800, 2000, "JPEG", 0, QSize(576, 1440)},
        UploadCase{"SideLimitJpeg", u"g.jpg"_qs, 1440, 1440, "JPEG", 0, std::nullopt}),
    [](const auto& row) { return row.param.name; });

// Both slash and backslash end a folder, whatever system the test runs on. Only the text after the
// last dot is dropped, so IMG.01.JPG keeps its 01, and a name without a dot just gets the suffix.
TEST(PostImageName, KeepsAllButTheLastExtensionWithoutTheFolder) {
    EXPECT_EQ(PostImages::partFileName(u"C:\\d\\IMG.01.JPG"_qs), u"IMG.01_resized.jpg"_qs);
    EXPECT_EQ(PostImages::partFileName(u"a.b.c.png"_qs), u"a.b.c_resized.jpg"_qs);
    EXPECT_EQ(PostImages::partFileName(u"noext"_qs), u"noext_resized.jpg"_qs);
    EXPECT_EQ(PostImages::partFileName(u"/home/ayse/Resimler/kahve.jpeg"_qs),
              u"kahve_resized.jpg"_qs);
}

TEST(PostImageQuality, BisectsFromTheMiddleTowardsTheBestFit) {
    const QByteArray input = picture(40, 30, "PNG");
    std::vector<int> asked;
    const auto fitting = [&asked](const QImage&, int quality) {
        asked.push_back(quality);
        return QByteArray(1, char(quality));
    };
    EXPECT_EQ(PostImages::optimizeJpeg(input, 1440, 750, fitting), QByteArray(1, char(95)));
    // The search covers 10 to 95 and rounds down: (10 + 95) / 2 is 52. Each fit moves the lower
    // end past the tried value, so (53 + 95) / 2 gives 74, then 85, and so on up to 95. The last
    // fitting result is the best one.
    EXPECT_EQ(asked, (std::vector<int>{52, 74, 85, 90, 93, 94, 95}));

    asked.clear();
    const auto tooLarge = [&asked](const QImage&, int quality) {
        asked.push_back(quality);
        // One byte over the limit is already too large. The upper end then drops below each tried
        // value: (10 + 51) / 2 is 30, then 19, down to 10. When nothing fits, the input comes back
        // untouched.
        return QByteArray(750 * 1024 + 1, 'x');
    };
    EXPECT_EQ(PostImages::optimizeJpeg(input, 1440, 750, tooLarge), input);
    EXPECT_EQ(asked, (std::vector<int>{52, 30, 19, 14, 11, 10}));

    asked.clear();
    // Input that can't be decoded is returned as it is, and the encoder isn't asked at all.
    EXPECT_EQ(PostImages::optimizeJpeg("no picture", 1440, 750, fitting), "no picture");
    EXPECT_TRUE(asked.empty());
}

// Three conditions must hold together: a JPEG extension in any case, JPEG content, and sides up to
// and including 1440. The pair 1440 and 1441 pins that edge, and the last two rows break the name
// and the content one at a time.
TEST(PostImageFormat, IsReadFromTheHeaderAndTheName) {
    EXPECT_TRUE(PostImages::checkIfFormatIsCorrect(u"x.JPEG"_qs, picture(1440, 10, "JPEG")));
    EXPECT_FALSE(PostImages::checkIfFormatIsCorrect(u"x.jpg"_qs, picture(1441, 10, "JPEG")));
    EXPECT_FALSE(PostImages::checkIfFormatIsCorrect(u"x.png"_qs, picture(10, 10, "JPEG")));
    EXPECT_FALSE(PostImages::checkIfFormatIsCorrect(u"x.jpg"_qs, "no picture"));
}

TEST_F(PostImagesTest, AnUploadSendsEveryPartWithTheSessionsHeaders) {
    // The names are given out of alphabetical order, so the checks on files[0] and files[1] show
    // that the parts follow the caller's list. The second picture needs no new encoding, yet its
    // part is still named with the _resized suffix.
    const QString first = write(u"b.png"_qs, picture(20, 10, "PNG"));
    const QString second = write(u"a.jpg"_qs, picture(20, 10, "JPEG"));
    const QStringList stored = runCoroutine(posts.uploadImages({first, second}, u"S 1"_qs));
    EXPECT_EQ(stored, (QStringList{u"/images/S 1/b_resized.jpg"_qs, u"/images/S 1/a_resized.jpg"_qs}));

    const RecordedRequest sent = server.lastRequest();
    // The blank in the site id is percent-encoded in the request target but comes back plain in
    // the stored paths.
    EXPECT_EQ(sent.target, "/cms-client-static-site-generator/upload-files/S%201");
    EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
    EXPECT_EQ(sent.header("corporationId"), "c1");
    EXPECT_EQ(sent.header("businessId"), "b1");
    EXPECT_TRUE(sent.formFields().empty());
    ASSERT_EQ(sent.files.size(), 2u);
    for (const UploadedFile& part : sent.files) {
        EXPECT_EQ(part.fieldName, "file");
        EXPECT_EQ(part.contentType, "image/jpeg");
    }
    EXPECT_EQ(sent.files[0].fileName, "b_resized.jpg");
    EXPECT_EQ(sent.files[1].fileName, "a_resized.jpg");

    // With an empty token the Authorization header is left out altogether, not sent with an empty
    // value. The 413 gives an empty list here instead of an exception.
    session.token.clear();
    server.script("POST", "/cms-client-static-site-generator/upload-files/S1",
                  ScriptedResponse::json(413, Json::object()));
    EXPECT_TRUE(runCoroutine(posts.uploadImages({second}, u"S1"_qs)).isEmpty());
    EXPECT_FALSE(server.lastRequest().hasHeader("Authorization"));
}

// The readable file comes first on purpose: if files were sent or streamed as they were read, a
// request would already have gone out. All of them must be read before the upload starts.
TEST_F(PostImagesTest, AFileThatCannotBeReadStopsTheUploadBeforeAnythingIsSent) {
    const QString readable = write(u"a.jpg"_qs, picture(20, 10, "JPEG"));
    EXPECT_ANY_THROW(runCoroutine(posts.uploadImages({readable, files.filePath(u"yok.jpg"_qs)},
                                                     u"S1"_qs)));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(PostImagesTest, ImagesAreListedInDescendingOrderAndFailuresGiveNone) {
    // The seed is in neither ascending nor descending order, so the result can't pass without
    // sorting.
    server.seed("/cms-images/S1", {"a.jpg", "c.jpg", "b.jpg"});
    EXPECT_EQ(runCoroutine(posts.fetchImages(u"S1"_qs)),
              (QStringList{u"c.jpg"_qs, u"b.jpg"_qs, u"a.jpg"_qs}));
    const std::string path = "/cms-client-static-site-generator/list-images/S1";
    server.script("GET", path, ScriptedResponse::json(500, Json::object()));
    EXPECT_TRUE(runCoroutine(posts.fetchImages(u"S1"_qs)).isEmpty());
    // A 200 whose body is an object and not a list counts as a failure too. The caller sees the
    // same empty list for this, for a 500 and for a stopped server.
    server.script("GET", path, ScriptedResponse::json(200, Json::object()));
    EXPECT_TRUE(runCoroutine(posts.fetchImages(u"S1"_qs)).isEmpty());
    server.stop();
    EXPECT_TRUE(runCoroutine(posts.fetchImages(u"S1"_qs)).isEmpty());
}

// The generator screen's rule: any 2xx is a rebuild the server took.
TEST_F(PostImagesTest, ARebuildIsAcceptedWithAny2xx) {
    const std::string path = "/cms-client-static-site-generator/generate-site/S1";
    EXPECT_TRUE(runCoroutine(posts.rebuildWebSite(u"S1"_qs)));
    EXPECT_EQ(server.lastRequest().method, "PUT");
    // A 204 has no body, so acceptance has to be read from the status alone.
    server.script("PUT", path, ScriptedResponse::text(204, ""));
    EXPECT_TRUE(runCoroutine(posts.rebuildWebSite(u"S1"_qs)));
    for (const ScriptedResponse& answer : {ScriptedResponse::json(400, Json::object()),
                                           ScriptedResponse::json(500, Json::object())}) {
        server.script("PUT", path, answer);
        EXPECT_FALSE(runCoroutine(posts.rebuildWebSite(u"S1"_qs)));
    }
    server.stop();
    // An unreachable server gives false, the same answer as a refusal, and no exception leaves the
    // call.
    EXPECT_FALSE(runCoroutine(posts.rebuildWebSite(u"S1"_qs)));
}

}  // namespace

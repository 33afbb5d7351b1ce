// The test server's file store routes driven by the client: paging of a seeded
// listing, an upload joining the user's files, visibility, delete, the
// download address and the maintenance answers.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "services/media/media_service.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"

namespace {

const std::string kMine = "/media/files/my";

// Rows are numbered from f0, so an id tells a row's place in the listing: the 31st is f30. The
// names hold the id too, which the search test uses.
std::vector<Json> seededFiles(int count) {
    std::vector<Json> rows;
    for (int i = 0; i < count; ++i) {
        const std::string id = "f" + std::to_string(i);
        rows.push_back({{"id", id}, {"originalName", "Rapor " + id + ".pdf"},
                        {"seafilePath", "/c1/" + id}, {"visibility", "PRIVATE"}});
    }
    return rows;
}

QStringList ids(const std::vector<MediaFile>& files) {
    QStringList shown;
    for (const MediaFile& file : files) {
        // A file without an id shows as an empty string, so the list keeps its length and a
        // missing id fails the comparison.
        shown.append(file.id.value_or(QString()));
    }
    return shown;
}

class MediaRoutesTest : public TestServerFixture {
protected:
    MediaRoutesTest() {
        session.token = u"t0k"_qs;
        session.businessId = u"b1"_qs;
        // 31 rows are one more than a page holds, which leaves exactly one for the second page.
        server.seed(kMine, seededFiles(31));
    }

    MediaService media{session};
};

TEST_F(MediaRoutesTest, ListingsComeInPagesOfThirty) {
    // Pages count from 0: page 0 holds f0 to f29 and page 1 starts at f30.
    const MediaFileListing first = runCoroutine(media.getMyFiles(0));
    const MediaFileListing second = runCoroutine(media.getMyFiles(1));
    EXPECT_FALSE(first.failed() || second.failed());
    EXPECT_EQ(first.files.size(), 30u);
    EXPECT_EQ(ids(second.files), QStringList{u"f30"_qs});
}

TEST_F(MediaRoutesTest, AnUploadJoinsTheOwnFilesAndChangesAndDeletesReachEveryListing) {
    // This listing has an f0 as well, so one id stands in two listings and a change or delete must
    // reach both.
    server.seed("/media/files/business/b1", seededFiles(1));
    QTemporaryDir dir;
    QFile file(dir.filePath(u"fis.jpg"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("picture");
    // Closing writes out the buffer; the upload opens the file by its path and must find all 7
    // bytes.
    file.close();
    const std::optional<MediaFile> stored =
        runCoroutine(media.uploadSingle(u"fis.jpg"_qs, file.fileName(), u"PUBLIC"_qs));
    ASSERT_TRUE(stored && stored->id);
    EXPECT_EQ(stored->originalName, u"fis.jpg"_qs);
    EXPECT_EQ(stored->fileSize, int64_t(7));
    // A new file goes to the end of the listing, behind the seeded rows.
    EXPECT_EQ(server.records(kMine).back().value("id", ""), stored->id->toStdString());

    const std::optional<MediaFile> changed =
        runCoroutine(media.updateVisibility(u"f0"_qs, u"BUSINESS"_qs));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->visibility, u"BUSINESS"_qs);
    EXPECT_EQ(server.records("/media/files/business/b1").front().value("visibility", ""),
              "BUSINESS");

    EXPECT_TRUE(runCoroutine(media.deleteFile(u"f0"_qs)));
    EXPECT_TRUE(server.records("/media/files/business/b1").empty());
    // The record is gone by now, so a repeated delete reports false and does not throw.
    EXPECT_FALSE(runCoroutine(media.deleteFile(u"f0"_qs)));
}

TEST_F(MediaRoutesTest, TheDownloadAddressLeadsToTheStoredFileOrToNothing) {
    const std::optional<QString> address = runCoroutine(media.getDownloadUrl(u"f3"_qs));
    ASSERT_TRUE(address);
    EXPECT_EQ(*address, QString::fromStdString(server.baseUrl()) + u"/media/content/f3"_qs);
    EXPECT_FALSE(runCoroutine(media.getDownloadUrl(u"missing"_qs)));
}

TEST_F(MediaRoutesTest, SearchFindsNamesInAnyCaseAndTheCheckFindsEverythingSound) {
    // The stored name is "Rapor f30.pdf"; the query differs in case and still finds that one row.
    const std::vector<MediaSearchHit> hits = runCoroutine(media.searchContent(u"b1"_qs, u"RAPOR F30"_qs));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().fileId, u"f30"_qs);
    const MediaIntegrityReport report = runCoroutine(media.integrity());
    EXPECT_EQ(report.checked, 31);
    EXPECT_EQ(report.problems, 0);
    EXPECT_TRUE(report.problemList.empty());
}

}  // namespace

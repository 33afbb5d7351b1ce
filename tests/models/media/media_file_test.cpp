// The stored-file record: its defaults, strict reading, full writing, type
// groups, size labels and the visibility labels.

#include "models/media/media_file.h"

#include <gtest/gtest.h>

#include "models/media/media_visibility.h"
#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// Checks how a stored-file record is read, created and written, and then the labels derived from
// it. Reading and creating fill gaps from the signed-in user and the current time, so this fixture
// puts a fake session and a hand-set clock in their place, which makes the filled-in authors and
// times predictable. The tables for type groups and sizes set single fields on a bare record and
// need neither of the two.
class MediaFileJson : public ::testing::Test {
protected:
    // The body runs after the members are built, so the name is set when the override is already
    // in place. That works because the override refers to this very session and not to a copy.
    MediaFileJson() { session.username = u"ayse"_qs; }

    // Declared before its override, since members are destroyed in reverse order: the override
    // must go before the session it refers to. The clock and its scope below follow the same rule.
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
    // A clock that stands still lets the tests compare a record's times with a later call of
    // DateTime::now() for equality.
    ManualClock clock{DateTime::utc(2024, 3, 15, 6, 30).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
};

TEST_F(MediaFileJson, AnObjectWithoutIdTimesOrPassiveGetsTheDefaults) {
    const MediaFile file = MediaFile::fromJson(Json::parse(R"({"originalName":"fatura.pdf"})"));
    // An ASSERT, because the next line dereferences the id.
    ASSERT_TRUE(file.id.has_value());
    // 36 characters is the length of a UUID written with its hyphens.
    EXPECT_EQ(file.id->size(), 36);
    // A second read without an id must make up a different one.
    EXPECT_NE(MediaFile::fromJson(Json::object()).id, file.id);
    EXPECT_EQ(file.createTime, DateTime::now());
    // The filled-in time is local, even though the clock was set from a UTC time.
    EXPECT_FALSE(file.createTime->isUtc());
    EXPECT_EQ(file.updateTime, DateTime::now());
    // The field is optional, so this fails for an empty value too: the default is a real false,
    // not none.
    EXPECT_EQ(file.passive, false);
    EXPECT_EQ(file.createdBy, u"ayse"_qs);
    EXPECT_EQ(file.updatedBy, u"ayse"_qs);
    EXPECT_EQ(file.originalName, u"fatura.pdf"_qs);
}

TEST_F(MediaFileJson, WithNobodySignedInTheAuthorsStayNone) {
    // Clearing the name here takes effect at once, because the session is asked when the record is
    // created.
    session.username.reset();
    const MediaFile file = MediaFile::create({});
    EXPECT_EQ(file.createdBy, std::nullopt);
    EXPECT_TRUE(file.toJson()["createdBy"].is_null());
}

// Given values win over the defaults, but a null updateTime or updatedBy counts as missing and is
// filled from the clock and the session. The unknown key "extra" is ignored.
TEST_F(MediaFileJson, ReadsEveryKeyAndKeepsWhatWasGiven) {
    const Json json = Json::parse(R"({"id":"f1","corporationId":"c1","businessId":"b1",
        "userId":"u1","seafileRepoId":"r1","seafilePath":"/a/fatura.PDF","originalName":"fatura.pdf",
        "contentType":"application/pdf","fileSize":2048,"checksum":"abc","visibility":"BUSINESS",
        "downloadUrl":"https://files.example.com/f1","downloadUrlExpiresAt":"2024-03-16T10:00:00Z",
        "passive":true,"createTime":"2024-01-02T03:04:05.123","updateTime":null,
        "createdBy":"ali","updatedBy":null,"extra":[1,2]})");
    const MediaFile file = MediaFile::fromJson(json);
    EXPECT_EQ(file.id, u"f1"_qs);
    EXPECT_EQ(file.fileSize, 2048);
    EXPECT_EQ(file.downloadUrlExpiresAt, DateTime::utc(2024, 3, 16, 10));
    EXPECT_EQ(file.passive, true);
    // A text without a zone is read as local time and keeps its milliseconds, whereas the Z in the
    // expiry date above makes it UTC.
    EXPECT_EQ(file.createTime, DateTime::local(2024, 1, 2, 3, 4, 5, 123));
    EXPECT_EQ(file.updateTime, DateTime::now());
    EXPECT_EQ(file.createdBy, u"ali"_qs);
    EXPECT_EQ(file.updatedBy, u"ayse"_qs);
    EXPECT_EQ(file.typeGroup(), u"pdf"_qs);
    // The round trip holds only because the filled-in values are written as well; otherwise the
    // second read would need defaults again.
    EXPECT_EQ(MediaFile::fromJson(file.toJson()), file);
}

// Unlike the byte counts of a download job, a fractional file size is refused and not cut. A null
// date would get a default, but a date that cannot be parsed fails the read.
TEST_F(MediaFileJson, AValueOfTheWrongKindOrADateThatDoesNotParseFailsTheRead) {
    for (const char* text :
         {R"({"fileSize":1.5})", R"({"fileSize":"2048"})", R"({"passive":"false"})",
          R"({"id":7})", R"({"createTime":"dün"})", R"({"updateTime":1710000000})",
          R"({"downloadUrlExpiresAt":true})", R"([])"}) {
        EXPECT_THROW(MediaFile::fromJson(Json::parse(text)), JsonError) << text;
    }
}

TEST_F(MediaFileJson, WritesAllEighteenKeysInOrderWithNoneAsNull) {
    const MediaFile file = MediaFile::create({.id = u"f1"_qs, .fileSize = 10});
    const Json json = file.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    // The keys were gathered in iteration order, so a moved key fails here just like a missing
    // one.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "id", "corporationId", "businessId", "userId", "seafileRepoId",
                        "seafilePath", "originalName", "contentType", "fileSize", "checksum",
                        "visibility", "downloadUrl", "downloadUrlExpiresAt", "passive",
                        "createTime", "updateTime", "createdBy", "updatedBy"}));
    EXPECT_TRUE(json["corporationId"].is_null());
    EXPECT_TRUE(json["downloadUrlExpiresAt"].is_null());
    EXPECT_EQ(json["fileSize"], 10);
    EXPECT_EQ(json["passive"], false);
    EXPECT_EQ(json["createTime"], DateTime::now().toIso8601().toStdString());
}

struct GroupRow {
    std::string name;
    std::optional<QString> path;
    QString group;
};

class MediaFileTypeGroup : public ::testing::TestWithParam<GroupRow> {};

// The name and content type both claim a PNG image on purpose. A result of "file" or "sheet" can
// therefore come only from the stored path.
TEST_P(MediaFileTypeGroup, ComesFromTheStoredPathsEnding) {
    MediaFile file;
    file.seafilePath = GetParam().path;
    file.originalName = u"kapak.png"_qs;
    file.contentType = u"image/png"_qs;
    EXPECT_EQ(file.typeGroup(), GetParam().group);
}

// The ending is compared without regard to case. An unknown ending, no ending and no path all fall
// back to "file".
INSTANTIATE_TEST_SUITE_P(
    Paths, MediaFileTypeGroup,
    ::testing::Values(GroupRow{"upperCaseSheet", u"/r/TABLO.XLSX"_qs, u"sheet"_qs},
                      GroupRow{"upperCaseVideo", u"/r/klip.MP4"_qs, u"video"_qs},
                      GroupRow{"audio", u"/r/ses.mp3"_qs, u"audio"_qs},
                      GroupRow{"jpeg", u"/r/foto.jpeg"_qs, u"image"_qs},
                      GroupRow{"webp", u"/r/foto.webp"_qs, u"image"_qs},
                      GroupRow{"odf", u"/r/metin.odf"_qs, u"doc"_qs},
                      GroupRow{"csv", u"/r/liste.csv"_qs, u"sheet"_qs},
                      GroupRow{"pptx", u"/r/sunum.pptx"_qs, u"slides"_qs},
                      GroupRow{"noExtension", u"/r/README"_qs, u"file"_qs},
                      GroupRow{"noPath", std::nullopt, u"file"_qs},
                      GroupRow{"notTheNamesExtension", u"/r/blob.bin"_qs, u"file"_qs}),
    [](const auto& row) { return row.param.name; });

struct SizeRow {
    std::string name;
    std::optional<int64_t> size;
    QString label;
};

class MediaFileSizeLabel : public ::testing::TestWithParam<SizeRow> {};

// The unit is chosen from the exact size in steps of 1024, before the number is rounded.
TEST_P(MediaFileSizeLabel, UsesTheLargestUnitBelowTheSize) {
    MediaFile file;
    file.fileSize = GetParam().size;
    EXPECT_EQ(file.fileSizeLabel(), GetParam().label);
}

// Because rounding comes last, 1048575 bytes are still kilobytes: 1023.999 rounds to "1.024,0 KB",
// with a dot for thousands and a comma for decimals. Gigabytes get two decimals, so 5637144576 /
// 1073741824 shows as "5,25 GB". None and zero share the dash.
INSTANTIATE_TEST_SUITE_P(
    Edges, MediaFileSizeLabel,
    ::testing::Values(SizeRow{"none", std::nullopt, u"—"_qs}, SizeRow{"zero", 0, u"—"_qs},
                      SizeRow{"bytes", 512, u"512 B"_qs},
                      SizeRow{"justUnderAKilobyte", 1023, u"1.023 B"_qs},
                      SizeRow{"oneKilobyte", 1024, u"1,0 KB"_qs},
                      SizeRow{"justUnderAMegabyte", 1048575, u"1.024,0 KB"_qs},
                      SizeRow{"oneMegabyte", 1048576, u"1,0 MB"_qs},
                      SizeRow{"justUnderAGigabyte", 1073741823, u"1.024,0 MB"_qs},
                      SizeRow{"oneGigabyte", 1073741824, u"1,00 GB"_qs},
                      SizeRow{"gigabytesWithTwoDecimals", 5637144576, u"5,25 GB"_qs}),
    [](const auto& row) { return row.param.name; });

TEST(MediaVisibility, ShowsTheFourValuesInTurkishAndAnyOtherUnchanged) {
    EXPECT_EQ(MediaVisibility::all(),
              (QStringList{u"PRIVATE"_qs, u"BUSINESS"_qs, u"CORPORATION"_qs, u"PUBLIC"_qs}));
    QStringList labels;
    for (const QString& value : MediaVisibility::all()) {
        labels.append(MediaVisibility::label(value));
    }
    EXPECT_EQ(labels, (QStringList{u"Özel"_qs, u"İşletme"_qs, u"Şirket"_qs, u"Herkese Açık"_qs}));
    // The lookup is case-sensitive, so the lower-case word counts as unknown and comes back as it
    // was.
    EXPECT_EQ(MediaVisibility::label(u"private"_qs), u"private"_qs);
    EXPECT_EQ(MediaVisibility::label(u"TEAM"_qs), u"TEAM"_qs);
}

}  // namespace

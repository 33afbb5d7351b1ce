// Reading the download manager's records: jobs with their status, kind,
// counts and dates, their parts, the settings and the quality options.

#include "models/media/download_job.h"

#include <gtest/gtest.h>

#include "models/media/download_settings_info.h"
#include "support/gtest_printers.h"
#include "util/json_error.h"

namespace {

// Feeds JSON texts to the readers of download jobs, settings and quality options and compares the
// records that come out with expected ones. A table of rows drives one parameterized test for a
// job's status, kind, counts, speed, progress and start, and plain tests cover its texts, parts
// and dates, the input that must throw JsonError, the in-flight statuses and the settings. The
// tests share no state, so they may run in any order. Between them they fix which values fall back
// to a default and which fail the whole read.
struct JobRow {
    std::string name;
    const char* json;
    DownloadJobStatus status;
    QString kind;
    int64_t totalBytes;
    int64_t downloadedBytes;
    double speed;
    double progress;
    // Only the presence of a start is compared. A text that is no date leaves it empty without an
    // error, while a number in its place throws, as the failure test below shows.
    bool hasStart;
};

// The plain TEST further down uses the same suite name but does not derive from this class. The
// two do not clash, because the parameterized cases are registered under the prefix Jobs/.
class DownloadJobReading : public ::testing::TestWithParam<JobRow> {};

// Each row's JSON must carry the id j1, since the id is compared with a fixed text and not with a
// column of the row.
TEST_P(DownloadJobReading, ReadsWhatTheServerSent) {
    const JobRow& row = GetParam();
    const DownloadJob job = DownloadJob::fromJson(Json::parse(row.json));
    EXPECT_EQ(job.id, u"j1"_qs);
    EXPECT_EQ(job.status, row.status);
    EXPECT_EQ(job.kind, row.kind);
    // The expected answer comes from an exact, case-sensitive comparison, so a job of kind "ytdlp"
    // must answer false although its kind is kept as sent.
    EXPECT_EQ(job.isYtdlp(), row.kind == u"YTDLP"_qs);
    EXPECT_EQ(job.totalBytes, row.totalBytes);
    EXPECT_EQ(job.downloadedBytes, row.downloadedBytes);
    EXPECT_DOUBLE_EQ(job.speedBytesPerSec, row.speed);
    // Progress is worked out from the two counts after they were cut to whole numbers: 524288 of
    // 1048576 gives 0.5, and 100 of 400 gives 0.25.
    EXPECT_DOUBLE_EQ(job.progress(), row.progress);
    EXPECT_EQ(job.startedAt.has_value(), row.hasStart);
}

using S = DownloadJobStatus;

// A missing, null, empty or unknown status reads as Error, and a missing or null kind as DIRECT.
// Counts lose their fraction (1048576.7 becomes 1048576) while the speed keeps it. Progress stays
// within 0 and 1: 250 of 100 would be 2.5 and gives 1, -20 of 100 gives 0, and a total of 0 gives
// 0 instead of a division by zero. The counts themselves are not clamped, so 250 and -20 stay as
// read. The lambda turns each row's name into the test's name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Jobs, DownloadJobReading,
    ::testing::Values(
        JobRow{"onlyAnId", R"({"id":"j1"})", S::Error, u"DIRECT"_qs, 0, 0, 0, 0, false},
        JobRow{"statusInCapitals", R"({"id":"j1","status":"DOWNLOADING"})", S::Downloading,
               u"DIRECT"_qs, 0, 0, 0, 0, false},
        JobRow{"statusInMixedCase", R"({"id":"j1","status":"Paused"})", S::Paused,
               u"DIRECT"_qs, 0, 0, 0, 0, false},
        JobRow{"canceledAsTheServerSpellsIt", R"({"id":"j1","status":"canceled"})", S::Canceled,
               u"DIRECT"_qs, 0, 0, 0, 0, false},
        JobRow{"unknownStatusWord", R"({"id":"j1","status":"stalled"})", S::Error,
               u"DIRECT"_qs, 0, 0, 0, 0, false},
        JobRow{"emptyStatus", R"({"id":"j1","status":""})", S::Error, u"DIRECT"_qs, 0, 0, 0, 0,
               false},
        JobRow{"videoDownloader", R"({"id":"j1","status":"queued","kind":"YTDLP"})", S::Queued,
               u"YTDLP"_qs, 0, 0, 0, 0, false},
        JobRow{"lowerCaseKindIsNoVideoJob", R"({"id":"j1","kind":"ytdlp"})", S::Error,
               u"ytdlp"_qs, 0, 0, 0, 0, false},
        JobRow{"fractionalCountsAreCut",
               R"({"id":"j1","totalBytes":1048576.7,"downloadedBytes":524288.9,
                   "speedBytesPerSec":1500.5})",
               S::Error, u"DIRECT"_qs, 1048576, 524288, 1500.5, 0.5, false},
        JobRow{"integralSpeed", R"({"id":"j1","totalBytes":400,"downloadedBytes":100,
                   "speedBytesPerSec":20})",
               S::Error, u"DIRECT"_qs, 400, 100, 20, 0.25, false},
        JobRow{"progressIsClampedToOne",
               R"({"id":"j1","totalBytes":100,"downloadedBytes":250})", S::Error,
               u"DIRECT"_qs, 100, 250, 0, 1, false},
        JobRow{"noProgressWithoutATotal",
               R"({"id":"j1","totalBytes":0,"downloadedBytes":250})", S::Error, u"DIRECT"_qs, 0,
               250, 0, 0, false},
        JobRow{"progressNeverNegative",
               R"({"id":"j1","totalBytes":100,"downloadedBytes":-20})", S::Error,
               u"DIRECT"_qs, 100, -20, 0, 0, false},
        JobRow{"aStartThatIsNoDate", R"({"id":"j1","startedAt":"yesterday"})", S::Error,
               u"DIRECT"_qs, 0, 0, 0, 0, false},
        JobRow{"aStartThatIsADate", R"({"id":"j1","startedAt":"2024-03-15T09:30:00Z"})",
               S::Error, u"DIRECT"_qs, 0, 0, 0, 0, true},
        JobRow{"nullsEverywhere",
               R"({"id":"j1","url":null,"status":null,"kind":null,"totalBytes":null,
                   "segments":null,"errorMessage":null,"startedAt":null,"ytdlpQuality":null,
                   "supportsRange":null,"connectionCount":null,"visibility":null,
                   "createdAt":null,"mediaFileId":null})",
               S::Error, u"DIRECT"_qs, 0, 0, 0, 0, false}),
    [](const auto& row) { return row.param.name; });

// The part with index 1 is sent first and must stay first: the reader keeps the array's order and
// does not sort by index.
TEST(DownloadJobReading, KeepsTheTextsPartsAndDatesInTheServersOrder) {
    const DownloadJob job = DownloadJob::fromJson(Json::parse(R"({"id":"j1",
        "url":"https://cdn.example.com/a.mp4","fileName":"a.mp4","status":"completed",
        "segments":[{"index":1,"start":500,"end":999.9,"downloaded":500},
                    {"index":0,"start":0,"end":499}, {}],
        "errorMessage":"bitti","startedAt":"2024-03-15T09:30:00Z",
        "completedAt":"2024-03-15T09:31:15Z","ytdlpQuality":"BEST","supportsRange":true,
        "connectionCount":3,"visibility":"PRIVATE","createdAt":"2024-03-15T09:29:00Z",
        "mediaFileId":"m1"})"));
    EXPECT_EQ(job.url, u"https://cdn.example.com/a.mp4"_qs);
    EXPECT_EQ(job.fileName, u"a.mp4"_qs);
    EXPECT_EQ(job.errorMessage, u"bitti"_qs);
    EXPECT_EQ(job.completedAt, DateTime::utc(2024, 3, 15, 9, 31, 15));
    // An ASSERT, because the lines below index the vector and would read past its end if parts
    // were missing.
    ASSERT_EQ(job.segments.size(), 3u);
    // The fractional end 999.9 is cut to 999, as the job's own counts are.
    EXPECT_EQ(job.segments[0], (DownloadSegment{1, 500, 999, 500}));
    EXPECT_EQ(job.segments[1], (DownloadSegment{0, 0, 499, 0}));
    // An empty object still yields a part with default values; it is not dropped from the list.
    EXPECT_EQ(job.segments[2], DownloadSegment{});
    // Both ends belong to the part, so its size is 999 - 500 + 1 = 500.
    EXPECT_EQ(job.segments[0].size(), 500);
}

// The id is the one value here that must be present, and it must be text. Any other listed value
// fails only when it has the wrong JSON kind or does not fit: 1e30 is a number but lies far beyond
// the int64_t range. A single bad part fails the whole job, and a status of 1 throws although an
// unknown status word would read as Error.
TEST(DownloadJobReading, FailsWithoutATextIdOrForAValueOfTheWrongKind) {
    for (const char* text : {
             R"({})",
             R"({"id":null})",
             R"({"id":42})",
             R"({"id":"j1","url":5})",
             R"({"id":"j1","status":1})",
             R"({"id":"j1","totalBytes":"100"})",
             R"({"id":"j1","speedBytesPerSec":"fast"})",
             R"({"id":"j1","segments":{}})",
             R"({"id":"j1","segments":[5]})",
             R"({"id":"j1","segments":[{"end":"9"}]})",
             R"({"id":"j1","startedAt":1710000000})",
             R"({"id":"j1","supportsRange":"yes"})",
             R"({"id":"j1","connectionCount":"3"})",
             R"({"id":"j1","mediaFileId":7})",
             R"({"id":"j1","totalBytes":1e30})",
             R"("j1")",
         }) {
        EXPECT_THROW(DownloadJob::fromJson(Json::parse(text)), JsonError) << text;
    }
}

TEST(DownloadJobStatus, IsInFlightWhileTheServerWorksOnIt) {
    std::vector<QString> inFlight;
    // The loop needs the enum values to run from 0 without gaps and Canceled to be the last one. A
    // status added after Canceled would not be visited.
    for (int i = 0; i <= int(DownloadJobStatus::Canceled); ++i) {
        const auto status = DownloadJobStatus(i);
        // Each name must parse back to its own status, which also means that no two statuses can
        // share a name.
        EXPECT_EQ(DownloadJobStatuses::parse(DownloadJobStatuses::name(status)), status);
        if (DownloadJobStatuses::isInFlight(status)) {
            inFlight.push_back(DownloadJobStatuses::name(status));
        }
    }
    // The names were collected in enum order, so this list fixes that order too. Any status not
    // listed, such as Paused or Error, must not count as in flight.
    EXPECT_EQ(inFlight, (std::vector<QString>{u"queued"_qs, u"connecting"_qs,
                                              u"downloading"_qs, u"uploading"_qs}));
    // No status at all reads as Error, the same result as for an unknown word.
    EXPECT_EQ(DownloadJobStatuses::parse(std::nullopt), DownloadJobStatus::Error);
}

TEST(DownloadSettingsReading, CutsNumbersAndKeepsDefaultsForWhatIsMissing) {
    // The three values are connections per download, concurrent downloads and the speed limit, in
    // the order in which toJson writes them.
    EXPECT_EQ(DownloadSettings::fromJson(Json::object()), (DownloadSettings{3, 2, 0}));
    // 8.9 is cut to 8, null falls back to the default 2, and 512 is taken as it is.
    EXPECT_EQ(DownloadSettings::fromJson(Json::parse(
                  R"({"connectionsPerDownload":8.9,"maxConcurrentDownloads":null,
                      "speedLimitKBps":512})")),
              (DownloadSettings{8, 2, 512}));
    EXPECT_THROW(DownloadSettings::fromJson(Json::parse(R"({"speedLimitKBps":"512"})")),
                 JsonError);
    // Comparing the dumped text fixes the key order as well as the values, and shows that defaults
    // are written out and not skipped.
    EXPECT_EQ(DownloadSettings{}.toJson().dump(),
              R"({"connectionsPerDownload":3,"maxConcurrentDownloads":2,"speedLimitKBps":0})");
}

TEST(DownloadSettingsInfoReading, NeedsTheSettingsButNotTheRest) {
    const DownloadSettingsInfo bare =
        DownloadSettingsInfo::fromJson(Json::parse(R"({"settings":{"speedLimitKBps":100}})"));
    // Settings that are only partly given are filled up with the same defaults: 3 and 2 stay, 100
    // is read.
    EXPECT_EQ(bare.settings, (DownloadSettings{3, 2, 100}));
    EXPECT_FALSE(bare.canEdit);
    EXPECT_TRUE(bare.qualities.empty());

    const DownloadSettingsInfo full = DownloadSettingsInfo::fromJson(Json::parse(
        R"({"settings":{},"canEdit":true,"qualities":[{"key":"BEST","label":"En iyi"},
            {"key":"Q1080","label":"1080p"}]})"));
    EXPECT_TRUE(full.canEdit);
    EXPECT_EQ(full.qualities, (std::vector<YtdlpQualityOption>{{u"BEST"_qs, u"En iyi"_qs},
                                                               {u"Q1080"_qs, u"1080p"_qs}}));

    // The settings must be an object, so null and even an empty array fail. An absent canEdit or
    // quality list is fine, but one of the wrong kind is not, and each quality needs both its key
    // and its label as text.
    for (const char* text : {R"({})", R"({"settings":null})", R"({"settings":[]})",
                             R"({"settings":{},"canEdit":"true"})",
                             R"({"settings":{},"qualities":{}})",
                             R"({"settings":{},"qualities":[{"key":"BEST"}]})",
                             R"({"settings":{},"qualities":[{"key":1,"label":"x"}]})"}) {
        EXPECT_THROW(DownloadSettingsInfo::fromJson(Json::parse(text)), JsonError) << text;
    }
}

}  // namespace

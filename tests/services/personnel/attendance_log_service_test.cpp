// The punch service against the test application server with real boxes: the
// family's offline grid, late create and delete as this member meets them.

#include "services/personnel/attendance_log_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

// The minute serves as both time and id, padded to two digits: 5 gives 08:05 and "p05". Ids
// therefore sort in the same order as the times, which the paging and filter tests rely on. It has
// to stay within 0 to 59.
Json punchJson(int minute, std::optional<bool> passive = false) {
    AttendanceLog punch{.id = QStringLiteral("p%1").arg(minute, 2, 10, QChar(u'0')),
                        .businessId = QStringLiteral("b1"),
                        .employeeId = QStringLiteral("e1"),
                        .attendanceDateTime = DateTime::local(2024, 3, 5, 8, minute),
                        .logType = QStringLiteral("IN"),
                        .source = QStringLiteral("DEVICE"),
                        .passive = passive};
    return punch.toJson();
}

// Asks for punches that are not passive, earliest first. An absent page or page size is passed on
// as absent, so the defaults under test are the service's own.
RequestGrid activePunches(std::optional<int64_t> page = std::nullopt,
                          std::optional<int64_t> pageSize = std::nullopt) {
    return {.filters = std::vector<FilterParam>{FilterParam::notPassive()},
            .page = page,
            .pageSize = pageSize,
            .sortField = "attendanceDateTime",
            .sortOrder = 1};
}

class AttendanceLogServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString punchesBox() const { return businessBox("attendance_logs"); }
    QString journal() const { return businessBox("sync_journal"); }

    std::vector<std::string> gridIds(RequestGrid grid) {
        std::vector<std::string> ids;
        for (const AttendanceLog& punch : runCoroutine(punches.grid(std::move(grid)))) {
            // A punch without an id is listed as an empty string, so it still counts in the
            // comparison.
            ids.push_back(punch.id.value_or(QString()).toStdString());
        }
        return ids;
    }

    AttendanceLogService punches;
};

struct OfflinePageCase {
    const char* name;
    std::optional<int64_t> page;
    std::optional<int64_t> pageSize;
    size_t count;
    const char* first;
};

// WithParamInterface adds the parameter alone, because the fixture already brings the test base
// class that TestWithParam would add a second time.
class AttendanceLogOfflinePage : public AttendanceLogServiceTest,
                                 public ::testing::WithParamInterface<OfflinePageCase> {};

// 60 punches in the box, the server out of reach.
TEST_P(AttendanceLogOfflinePage, PagesOfFiftyUnlessTheRequestSaysOtherwise) {
    std::vector<Json> cached;
    for (int minute = 0; minute < 60; ++minute) {
        cached.push_back(punchJson(minute));
    }
    putStored(punchesBox(), cached);
    server.stop();

    const std::vector<std::string> ids =
        gridIds(activePunches(GetParam().page, GetParam().pageSize));
    ASSERT_EQ(ids.size(), GetParam().count);
    // front() on an empty vector is undefined, and the row past the end expects exactly that.
    if (!ids.empty()) {
        EXPECT_EQ(ids.front(), GetParam().first);
    }
}

// Pages count from zero. Page 1 at the default size skips 50 of the 60 punches and leaves p50 to
// p59; page 5 at size 10 skips the same 50. Page 2 at the default size would skip 100, so it is
// empty rather than an error.
INSTANTIATE_TEST_SUITE_P(
    AttendanceLogService, AttendanceLogOfflinePage,
    ::testing::Values(OfflinePageCase{"NoPageSize", std::nullopt, std::nullopt, 50, "p00"},
                      OfflinePageCase{"SecondPageOfFifty", 1, std::nullopt, 10, "p50"},
                      OfflinePageCase{"PastTheEnd", 2, std::nullopt, 0, ""},
                      OfflinePageCase{"AskedSize", 5, 10, 10, "p50"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AttendanceLogServiceTest, OfflineTheActiveFilterDropsPunchesStoredWithoutPassive) {
    // Removes the key itself, which differs from storing false: the filter keeps only records that
    // say passive is false. So p01 drops out for lacking the field and p02 for being passive,
    // leaving p00 and p03.
    Json unmarked = punchJson(1);
    unmarked.erase("passive");
    putStored(punchesBox(), {punchJson(0), unmarked, punchJson(2, true), punchJson(3)});
    server.stop();
    EXPECT_EQ(gridIds(activePunches()), (std::vector<std::string>{"p00", "p03"}));
}

TEST_F(AttendanceLogServiceTest, APunchAnsweredLateIsShownOfflineThenReplacedByTheServers) {
    // The short write deadline runs out before the late answer, so the post is treated as if the
    // server were out of reach. The scripted answer is punch p30 with type IN while the local one
    // says OUT, which tells the two records apart.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    server.script("POST", "/attendance-log", late(ScriptedResponse::json(200, punchJson(30))));
    // With the server's grid failing, the list has to come from the box.
    server.script("POST", "/attendance-log/grid", ScriptedResponse::json(500, Json::object()), -1);

    AttendanceLog manual{.employeeId = QStringLiteral("e1"),
                         .attendanceDateTime = DateTime::local(2024, 3, 5, 8, 30),
                         .logType = QStringLiteral("OUT"),
                         .source = QStringLiteral("MANUAL"),
                         .passive = false};
    const std::optional<AttendanceLog> saved = runCoroutine(punches.post(manual));
    ASSERT_TRUE(saved && saved->id);
    // The punch was posted without an id, so this one was made up locally. The stored record and
    // the journal's CREATE command share it, which ties the two together when the answer arrives.
    const std::string localId = saved->id->toStdString();
    EXPECT_EQ(saved->logType, u"OUT"_qs);
    EXPECT_EQ(gridIds(activePunches()), std::vector<std::string>{localId});
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->entityType(), "AttendanceLog");
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(queued[0]->id(), *saved->id);

    answerLate();
    EXPECT_TRUE(commands(journal()).empty());
    // The server's record takes the place of the local one; if both were kept, the same punch
    // would be listed twice.
    EXPECT_EQ(storedIds(punchesBox()), std::vector<std::string>{"p30"});
}

TEST_F(AttendanceLogServiceTest, AManualPunchGoesOutAsLocalTimeWithoutAZone) {
    AttendanceLog manual =
        AttendanceLog::create({.employeeId = QStringLiteral("e1"),
                               .attendanceDateTime = DateTime::local(2024, 3, 5, 8, 30),
                               .logType = QStringLiteral("IN")});
    ASSERT_TRUE(runCoroutine(punches.post(manual)));
    const Json sent = server.lastRequest().json();
    // The local 08:30 is sent unchanged, with milliseconds but neither a Z nor an offset.
    EXPECT_EQ(sent["attendanceDateTime"], "2024-03-05T08:30:00.000");
    // The two unset fields differ on the wire: deviceSerial goes out as an explicit null, while
    // businessId is left out altogether.
    EXPECT_EQ(sent["deviceSerial"], nullptr);
    EXPECT_FALSE(sent.contains("businessId"));
}

TEST_F(AttendanceLogServiceTest, ADeleteAnswered200GivesARecordHoldingOnlyTheId) {
    server.seed("/attendance-log", {punchJson(5)});
    putStored(punchesBox(), {punchJson(5)});
    const std::optional<AttendanceLog> deleted = runCoroutine(punches.deleteById("p05"));
    ASSERT_TRUE(deleted);
    const Json written = deleted->toJson();
    // toJson can write unset fields as null, so only members with a value are gathered; the
    // comparison then fails if anything besides the id was filled in.
    Json set = Json::object();
    for (const auto& [key, value] : written.items()) {
        if (!value.is_null()) {
            set[key] = value;
        }
    }
    EXPECT_EQ(set, (Json{{"id", "p05"}}));
    EXPECT_TRUE(storedIds(punchesBox()).empty());
    // The server confirmed the delete, so there is nothing to send again later.
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(AttendanceLogServiceTest, AnOfflineDeleteOfAnUncachedPunchGivesNothingAndJournalsNothing) {
    putStored(punchesBox(), {punchJson(5)});
    server.stop();
    // With no stored record for p99 there is nothing to remove or return, and the empty journal
    // shows that no DELETE is queued for an unknown id. The box is left as it was, which the
    // second half needs.
    EXPECT_FALSE(runCoroutine(punches.deleteById("p99")));
    EXPECT_TRUE(commands(journal()).empty());

    // A cached one is taken out and journaled with its stored record.
    const std::optional<AttendanceLog> deleted = runCoroutine(punches.deleteById("p05"));
    ASSERT_TRUE(deleted);
    // The type can only come from the box, as the server is stopped; a delete answered online
    // returns the id alone.
    EXPECT_EQ(deleted->logType, u"IN"_qs);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->action(), "DELETE");
    EXPECT_TRUE(storedIds(punchesBox()).empty());
}

}  // namespace

// The four report records: what they read strictly, what they read
// leniently, and how they are written back.

#include <gtest/gtest.h>

#include "models/report/report_definition.h"
#include "models/report/report_execution_log.h"
#include "models/report/report_folder.h"
#include "models/report/report_schedule.h"
#include "support/gtest_printers.h"
#include "support/scoped_time_zone.h"
#include "util/json_error.h"

namespace {

TEST(ReportFolderJson, ATopLevelFolderComesBackWithoutParentAndWithItsInstantInUtc) {
    const Json answer = Json::parse(R"({"id":"F1","passive":false,"name":"Satış",
        "owner":"ayse","createTime":"2024-03-07T10:00:00+03:00","updateTime":"yok"})");
    const ReportFolder folder = ReportFolder::fromJson(answer);
    EXPECT_EQ(folder.parentFolderId, std::nullopt);
    EXPECT_EQ(folder.passive, false);
    // 10:00 at +03:00 is 07:00 UTC. An offset is converted and then dropped, so the original
    // +03:00 cannot be written back.
    EXPECT_EQ(folder.createTime, DateTime::utc(2024, 3, 7, 7));
    EXPECT_EQ(folder.updateTime, std::nullopt) << "a text that is no date is simply none";
    // The unknown key and the unreadable date are gone, false stays false.
    EXPECT_EQ(folder.toJson().dump(),
              R"({"id":"F1","passive":false,"name":"Satış","createTime":"2024-03-07T07:00:00.000Z"})");
}

TEST(ReportFolderJson, DatesWithoutZoneStayLocalAndKeepTheirMicroseconds) {
    // Set before anything is parsed, so local times are made and compared in one fixed zone,
    // whatever the machine uses.
    ScopedTimeZone zone("Europe/Istanbul");
    const ReportFolder folder = ReportFolder::fromJson(
        Json{{"createTime", "2024-03-07 10:00:00"}, {"updateTime", "2024-03-07T10:00:00.123456Z"}});
    EXPECT_EQ(folder.createTime, DateTime::local(2024, 3, 7, 10));
    const Json written = folder.toJson();
    // The input had a blank between date and time and no fraction; the written form uses T and
    // three digits. No Z is added, as that would turn local time into an instant.
    EXPECT_EQ(written["createTime"], "2024-03-07T10:00:00.000");
    // Six digits appear because the microseconds are not zero. Cutting to milliseconds would lose
    // 456.
    EXPECT_EQ(written["updateTime"], "2024-03-07T10:00:00.123456Z");
}

TEST(ReportExecutionLogJson, DurationIsAWholeNumber) {
    const ReportExecutionLog log = ReportExecutionLog::fromJson(
        Json::parse(R"({"id":"L1","scheduleId":"S1","status":"SUCCESS","durationMs":1500})"));
    EXPECT_EQ(log.durationMs, 1500);
    EXPECT_EQ(log.toJson()["durationMs"], 1500);
    // Checked separately because JSON numbers compare by value, so 1500.0 would satisfy the line
    // above as well.
    EXPECT_TRUE(log.toJson()["durationMs"].is_number_integer());
}

// A value of the wrong kind makes the whole record unreadable.
struct UnreadableRow {
    std::string name;
    // Hides which record is read, so that one table can serve all four types.
    std::function<void(const Json&)> read;
    const char* json;
};

class UnreadableReportRecords : public ::testing::TestWithParam<UnreadableRow> {};

TEST_P(UnreadableReportRecords, Raise) {
    EXPECT_THROW(GetParam().read(Json::parse(GetParam().json)), JsonError);
}

// These readers drop the result, as the test cares about the exception alone.
const auto readFolder = [](const Json& json) { ReportFolder::fromJson(json); };
const auto readDefinition = [](const Json& json) { ReportDefinition::fromJson(json); };
const auto readSchedule = [](const Json& json) { ReportSchedule::fromJson(json); };
const auto readLog = [](const Json& json) { ReportExecutionLog::fromJson(json); };

// 1500.0 and 1.5e3 equal whole numbers, but the parser stores them as reals and the read refuses
// them. filterJson must be a text that holds JSON, so a real object in its place raises too.
INSTANTIATE_TEST_SUITE_P(
    , UnreadableReportRecords,
    ::testing::Values(UnreadableRow{"FolderNameANumber", readFolder, R"({"name":5})"},
                      UnreadableRow{"FolderPassiveAText", readFolder, R"({"passive":"false"})"},
                      UnreadableRow{"DefinitionTitleAFlag", readDefinition, R"({"title":true})"},
                      UnreadableRow{"ScheduleActiveANumber", readSchedule, R"({"active":1})"},
                      UnreadableRow{"ScheduleFilterAnObject", readSchedule,
                                    R"({"filterJson":{"a":"b"}})"},
                      UnreadableRow{"LogDurationWithAPoint", readLog, R"({"durationMs":1500.0})"},
                      UnreadableRow{"LogDurationWithAnExponent", readLog,
                                    R"({"durationMs":1.5e3})"},
                      UnreadableRow{"LogDurationAText", readLog, R"({"durationMs":"1500"})"},
                      UnreadableRow{"NotAnObject", readLog, R"(["L1"])"}),
    [](const auto& row) { return row.param.name; });

// Every field read from keys in reverse order is written back in the
// record's own order; null and missing keys are left out.
struct KeyOrderRow {
    std::string name;
    // Reads and writes in one step, so the test needs no knowledge of the record's type.
    std::function<Json(const Json&)> roundTrip;
    // The expected order, and at the same time the source of the input: a field missing from this
    // list is not fed in and so not tested.
    std::vector<std::string> keys;
};

class ReportRecordKeyOrder : public ::testing::TestWithParam<KeyOrderRow> {};

// Supplies the value both for building the input and for checking the output. A new field that is
// a flag or a number needs its own branch here, otherwise it gets a text and the read raises.
Json sampleValue(const std::string& key) {
    if (key == "passive" || key == "active") {
        return true;
    }
    if (key == "durationMs") {
        return 42;
    }
    if (key.ends_with("Time")) {
        // Already in the form toJson writes, with milliseconds and Z, so the value comes back
        // letter for letter.
        return "2024-03-07T10:00:00.000Z";
    }
    // The key is part of the value, so two text fields mixed up in a record's table are noticed.
    return key + "-value";
}

TEST_P(ReportRecordKeyOrder, FollowsTheRecordsTable) {
    const std::vector<std::string>& keys = GetParam().keys;
    Json reversed = Json::object();
    // Filled from the back because Json keeps insertion order. Input in the expected order could
    // not show whether the record imposes its own.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        reversed[*key] = sampleValue(*key);
    }
    // A key the records do not know, and null besides. If it were carried along, the order below
    // would have one entry too many.
    reversed["extra"] = nullptr;
    const Json written = GetParam().roundTrip(reversed);
    std::vector<std::string> order;
    for (const auto& [key, value] : written.items()) {
        order.push_back(key);
        EXPECT_EQ(value, sampleValue(key)) << key;
    }
    // Comparing the complete list catches a missing or additional key as well as a wrong position;
    // the loop alone would pass over a field that was not written.
    EXPECT_EQ(order, keys);
}

INSTANTIATE_TEST_SUITE_P(
    , ReportRecordKeyOrder,
    ::testing::Values(
        KeyOrderRow{"Folder",
                    [](const Json& j) { return ReportFolder::fromJson(j).toJson(); },
                    {"id", "passive", "name", "description", "parentFolderId", "requiredRole",
                     "createTime", "updateTime", "createdBy", "updatedBy"}},
        KeyOrderRow{"Definition",
                    [](const Json& j) { return ReportDefinition::fromJson(j).toJson(); },
                    {"id", "passive", "title", "description", "jrxmlContent", "folderId",
                     "dataSourceUrl", "defaultLocale", "createTime", "updateTime", "createdBy",
                     "updatedBy"}},
        KeyOrderRow{"Schedule",
                    [](const Json& j) { return ReportSchedule::fromJson(j).toJson(); },
                    {"id", "passive", "reportDefinitionId", "businessId", "corporationId",
                     "cronExpression", "targetFormat", "emailRecipients", "filterJson",
                     "nextFireTime", "active", "createTime", "updateTime", "createdBy",
                     "updatedBy"}},
        KeyOrderRow{"ExecutionLog",
                    [](const Json& j) { return ReportExecutionLog::fromJson(j).toJson(); },
                    {"id", "passive", "scheduleId", "executionTime", "status", "mediaFileId",
                     "errorMessage", "durationMs", "createTime", "updateTime", "createdBy",
                     "updatedBy"}}),
    [](const auto& row) { return row.param.name; });

TEST(ReportRecordsJson, ANewRecordWritesNothing) {
    // An empty object, not null, and without passive: for these records even that flag is unset
    // until it is read or assigned.
    EXPECT_EQ(ReportFolder{}.toJson(), Json::object());
    EXPECT_EQ(ReportSchedule{}.toJson(), Json::object());
}

}  // namespace

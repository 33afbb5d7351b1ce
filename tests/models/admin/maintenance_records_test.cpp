// The maintenance job and run log records, their JSON forms and the job kinds.

#include <gtest/gtest.h>

#include "models/admin/maintenance_log.h"
#include "models/admin/maintenance_task.h"
#include "models/admin/maintenance_task_types.h"
#include "support/gtest_printers.h"
#include "util/json_qt.h"

namespace {

// The job is compared as text, so the order of the keys counts as well as their values. Fields
// that were not set leave no key.
TEST(MaintenanceTaskJson, ANewJobWritesOnlyItsSetFieldsAndAlwaysNameAndType) {
    MaintenanceTask job;
    job.passive = false;
    job.name = u"Gece yedeği"_qs;
    job.taskType = u"DB_REINDEX"_qs;
    job.enabled = true;
    EXPECT_EQ(job.toJson().dump(),
              R"({"passive":false,"name":"Gece yedeği","taskType":"DB_REINDEX","enabled":true})");
    // Name and type are the exception to leaving out unset fields: a blank job still writes both,
    // as null.
    EXPECT_EQ(MaintenanceTask{}.toJson().dump(), R"({"name":null,"taskType":null})");
}

// Two dates are unreadable in different ways: lastFireTime is a word and createTime is a number.
// Both end up with no value, and the rest of the record is still read.
TEST(MaintenanceTaskJson, ReadsEveryFieldAndDropsDatesThatDoNotParse) {
    const Json json = Json::parse(R"({"id":"t1","passive":false,"name":"Yedek",
        "description":"Gece","taskType":"DB_BACKUP","cronExpression":"0 0 3 * * *",
        "enabled":false,"nextFireTime":"2024-03-16T03:00:00","lastFireTime":"dün",
        "configJson":"{\"password\":\"x\"}","createTime":12,"createdBy":"ayse"})");
    const MaintenanceTask job = MaintenanceTask::fromJson(json);
    EXPECT_EQ(job.id, u"t1"_qs);
    EXPECT_EQ(job.cronExpression, u"0 0 3 * * *"_qs);
    EXPECT_EQ(job.enabled, false);
    // Text without a zone is taken as local time. The log's startTime below ends in Z and is read
    // as UTC.
    EXPECT_EQ(job.nextFireTime, DateTime::local(2024, 3, 16, 3));
    EXPECT_EQ(job.lastFireTime, std::nullopt);
    EXPECT_EQ(job.createTime, std::nullopt);
    // The configuration stays text: the escaped quotes of the outer JSON are undone, but the inner
    // object is not parsed into the record.
    EXPECT_EQ(job.configJson, uR"({"password":"x"})"_qs);
    // Written back, the dates that could not be read are simply left out.
    const Json written = job.toJson();
    EXPECT_FALSE(written.contains("lastFireTime"));
    // Writing adds the milliseconds, so the text differs from the one read although the moment is
    // the same. It still carries no zone, as the time is local.
    EXPECT_EQ(written["nextFireTime"], "2024-03-16T03:00:00.000");
    EXPECT_EQ(MaintenanceTask::fromJson(written), job);
}

// The keys stdout and stderr land in stdoutText and stderrText, because the bare names are macros
// of the C library and cannot serve reliably as member names.
TEST(MaintenanceLogJson, ReadsTheOutputStreamsAndWritesNothingThatIsNone) {
    const Json json = Json::parse(R"({"id":"l1","taskId":"t1","status":"FAILED",
        "startTime":"2024-03-15T03:00:00Z","durationMs":12340,"stdout":"ok","stderr":"disk",
        "exitCode":2,"errorMessage":null})");
    const MaintenanceLog log = MaintenanceLog::fromJson(json);
    EXPECT_EQ(log.startTime, DateTime::utc(2024, 3, 15, 3));
    EXPECT_EQ(log.durationMs, 12340);
    EXPECT_EQ(log.stdoutText, u"ok"_qs);
    EXPECT_EQ(log.stderrText, u"disk"_qs);
    EXPECT_EQ(log.exitCode, 2);
    EXPECT_EQ(log.errorMessage, std::nullopt);
    // Unlike a job, which writes its name and type even when unset, a blank log writes an empty
    // object.
    EXPECT_EQ(MaintenanceLog{}.toJson(), Json::object());
    EXPECT_EQ(MaintenanceLog::fromJson(log.toJson()), log);
}

// The lists are compared position by position, so moving a kind fails the test. The default is the
// kind that stands first.
TEST(MaintenanceTaskTypes, AreOfferedInOrderWithDatabaseReindexFirst) {
    EXPECT_EQ(
        MaintenanceTaskTypes::all(),
        (QStringList{u"DB_REINDEX"_qs, u"DB_BACKUP"_qs, u"DB_BACKUP_COPY"_qs, u"SYSTEM_UPDATE"_qs,
                     u"LOG_CLEANUP"_qs, u"HDD_HEALTH"_qs, u"HDD_DEFRAG"_qs}));
    EXPECT_EQ(MaintenanceTaskTypes::defaultType(), u"DB_REINDEX"_qs);
}

// The hint is the exact text expected, not JSON to be compared by meaning, so a space or a changed
// key order in a template counts as a difference.
struct TemplateRow {
    std::string name;
    QString type;
    QString hint;
};

class MaintenanceTemplates : public ::testing::TestWithParam<TemplateRow> {};

TEST_P(MaintenanceTemplates, AreCompactJsonOfTexts) {
    EXPECT_EQ(MaintenanceTaskTypes::configTemplate(GetParam().type), GetParam().hint);
}

// Values are texts even where they stand for numbers, as in "maxAgeDays":"30". An unknown kind
// gets the same "{}" as SYSTEM_UPDATE, so the template alone does not tell whether a kind is
// known.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, MaintenanceTemplates,
    ::testing::Values(
        TemplateRow{"reindex", u"DB_REINDEX"_qs, uR"({"database":"velkora","schema":"public"})"_qs},
        TemplateRow{"systemUpdateHasNoKeys", u"SYSTEM_UPDATE"_qs, u"{}"_qs},
        TemplateRow{"logCleanup", u"LOG_CLEANUP"_qs,
                    uR"({"maxAgeDays":"30","logDir":"/var/log/velkora"})"_qs},
        TemplateRow{"hddHealth", u"HDD_HEALTH"_qs, uR"({"device":"/dev/sda"})"_qs},
        TemplateRow{"defrag", u"HDD_DEFRAG"_qs, uR"({"mountPoint":"/","type":"ssd"})"_qs},
        TemplateRow{"unknownKind", u"FORMAT_C"_qs, u"{}"_qs}),
    [](const auto& row) { return row.param.name; });

// The parameterised tests above run under the suite name EveryKind/MaintenanceTemplates, so this
// plain TEST forms a suite of its own despite the shared name.
TEST(MaintenanceTemplates, TheBackupHintNamesItsCredentialsWithoutGivingAny) {
    const Json hint = JsonQt::parse(MaintenanceTaskTypes::configTemplate(u"DB_BACKUP"_qs).toUtf8());
    std::vector<std::string> keys;
    // The keys are collected in the order the JSON holds them, and the comparison below depends on
    // that: outputDir before host is not alphabetical. The loop also requires texts as values,
    // which is why the port is compared with "5432" and not with a number.
    for (const auto& [key, value] : hint.items()) {
        keys.push_back(key);
        EXPECT_TRUE(value.is_string()) << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"database", "outputDir", "host", "port", "user",
                                              "password"}));
    // Placeholders, not a working account.
    EXPECT_EQ(hint["user"].get<std::string>().front(), '<');
    EXPECT_EQ(hint["password"].get<std::string>().front(), '<');
    EXPECT_EQ(hint["port"], "5432");
}

}  // namespace

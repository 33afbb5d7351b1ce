/*
 * Checks the demo seed as plain data, with no server or program started. One test treats the
 * collections as a graph, gathering the ids of each kind and then following the references,
 * per-user lists and account claims back to them. Another moves a small handwritten set of records
 * between two fixed days, so its results do not depend on the seed or the clock. The last measures
 * the real seed's dates against the day it was written for. The tests share no state; those that
 * need the seed load it themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "peers/dev_seed.h"

namespace {

std::set<std::string> idsOf(const Json& collections, const std::string& path) {
    std::set<std::string> ids;
    // A path the seed lacks gives an empty set, so a reference into it fails as a normal
    // expectation instead of throwing here.
    for (const Json& record : collections.value(path, Json::array())) {
        ids.insert(record.value("id", std::string()));
    }
    return ids;
}

// What a later screen's seed must keep: every record has an id of its own,
// every id that names another record names one that is there, and the demo
// accounts are users of the application server with the same rights.
TEST(DemoSeed, RecordsAndAccountsReferToEachOther) {
    // All id sets are built before the first check, so a record may name one that stands later in
    // the seed.
    const Json collections = DevSeed::loadCollections(DevSeed::folder());
    const std::set<std::string> corporations = idsOf(collections, "/corporation");
    const std::set<std::string> businesses = idsOf(collections, "/business");
    const std::set<std::string> users = idsOf(collections, "/users");
    const std::set<std::string> tasks = idsOf(collections, "/maintenance-task");
    const std::set<std::string> reportFolders = idsOf(collections, "/report-folder");
    const std::set<std::string> reportDefinitions = idsOf(collections, "/report-definition");
    const std::set<std::string> reportSchedules = idsOf(collections, "/report-schedule");
    const std::set<std::string> employees = idsOf(collections, "/employee");
    const std::set<std::string> customers = idsOf(collections, "/customer");
    const std::set<std::string> insuranceAccounts = idsOf(collections, "/insurance-account");
    const std::set<std::string> insurancePolicies = idsOf(collections, "/insurance-policy");
    const std::set<std::string> insuranceBanks = idsOf(collections, "/insurance-bank-account");
    const std::set<std::string> items = idsOf(collections, "/inventory-item");
    // Maps a field name to the ids it may hold. Several names can share a set: both "folderId" and
    // "parentFolderId" must name a report folder. The map points to the sets above, which
    // therefore have to outlive it. A new kind of reference is checked only once it has a row
    // here.
    const std::map<std::string, const std::set<std::string>*> references{
        {"corporationId", &corporations},     {"businessId", &businesses},
        {"taskId", &tasks},                   {"folderId", &reportFolders},
        {"parentFolderId", &reportFolders},   {"reportDefinitionId", &reportDefinitions},
        {"scheduleId", &reportSchedules},     {"requesterBusinessId", &businesses},
        {"supplierBusinessId", &businesses},  {"employeeId", &employees},
        {"customerId", &customers},           {"accountId", &insuranceAccounts},
        {"insurerAccountId", &insuranceAccounts}, {"policyId", &insurancePolicies},
        {"bankAccountId", &insuranceBanks},   {"itemId", &items}};

    for (const auto& [path, records] : collections.items()) {
        // Starts anew for each path: an id must be unique within its collection, but two
        // collections may use the same one.
        std::set<std::string> seen;
        for (const Json& record : records) {
            if (!record.is_object()) {
                continue;  // a list of texts, such as a user's corporations
            }
            const std::string id = record.value("id", std::string());
            EXPECT_FALSE(id.empty()) << path << ": a record without an id";
            EXPECT_TRUE(seen.insert(id).second) << path << ": " << id << " twice";
            for (const auto& [key, known] : references) {
                // A reference may be absent, but one that is present must be a string:
                // get<std::string>() throws on null, so an optional reference is left out of the
                // record.
                if (record.contains(key)) {
                    EXPECT_TRUE(known->count(record[key].get<std::string>()))
                        << path << " " << id << ": " << key << " " << record[key];
                }
            }
        }
        // Per-user lists: "/users/<id>/corporations" and "/users/<id>/group-paths".
        if (path.rfind("/users/", 0) == 0) {
            // 7 is the length of "/users/". For "/users/u1/corporations" the next slash is at 9,
            // so substr(7, 2) gives "u1".
            const std::string user = path.substr(7, path.find('/', 7) - 7);
            EXPECT_TRUE(users.count(user)) << path;
            for (const Json& entry : records) {
                const std::string text = entry.get<std::string>();
                if (path.ends_with("/corporations")) {
                    EXPECT_TRUE(corporations.count(text)) << path << ": " << text;
                } else if (text.rfind("/BUSINESS_", 0) == 0) {
                    // 10 is the length of "/BUSINESS_": "/BUSINESS_b1/x" has its next slash at 12
                    // and gives "b1". Without a further slash, npos - 10 is still far beyond the
                    // text and substr takes the rest. The branch below does the same with the 14
                    // characters of "/REPORTFOLDER_"; group paths with other prefixes pass
                    // unchecked.
                    const std::string business = text.substr(10, text.find('/', 10) - 10);
                    EXPECT_TRUE(businesses.count(business)) << path << ": " << text;
                } else if (text.rfind("/REPORTFOLDER_", 0) == 0) {
                    const std::string folder = text.substr(14, text.find('/', 14) - 14);
                    EXPECT_TRUE(reportFolders.count(folder)) << path << ": " << text;
                }
            }
        }
    }

    bool anAdministrator = false;
    for (const Json& account : DevSeed::loadAccounts(DevSeed::folder())) {
        const Json& claims = account.at("claims");
        const std::string sub = claims.at("sub");
        ASSERT_TRUE(users.count(sub)) << sub << " is no user of the application server";
        const std::string prefix = "/users/" + sub;
        // JSON arrays compare in order, so both sides must list the groups in the same sequence. A
        // missing list on the server side counts as empty, while the claim itself must exist, as
        // at() throws without it.
        EXPECT_EQ(claims.at("groups"), collections.value(prefix + "/group-paths", Json::array()))
            << sub;
        for (const Json& role : claims.at("roles")) {
            const std::string text = role;
            // Gathered over all accounts: one with the role is enough for the final check.
            anAdministrator = anAdministrator || text == "admin";
            if (text.rfind("CORP_", 0) == 0) {
                const Json& member = collections.value(prefix + "/corporations", Json::array());
                // The role "CORP_c1" needs "c1" in the user's corporation list. The check runs
                // from role to list only; a listed corporation without a role raises nothing.
                EXPECT_NE(std::find(member.begin(), member.end(), text.substr(5)), member.end())
                    << sub << ": " << text;
            }
        }
        for (const Json& user : collections.at("/users")) {
            // The ASSERT above has shown that this id is among the users, so the name comparisons
            // run at least once per account.
            if (user.at("id") == sub) {
                EXPECT_EQ(user.at("username"), claims.at("preferred_username"));
                EXPECT_EQ(user.at("firstName"), claims.at("name"));
                EXPECT_EQ(user.at("lastName"), claims.at("lastName"));
            }
        }
    }
    EXPECT_TRUE(anAdministrator);
}

// Dated records move by the days between the seed's day and today, times of day
// kept; shifts land in the week of today on the same weekdays and clock times,
// and holidays on the same day of today's year.
TEST(DemoSeed, DatesMoveToToday) {
    // Each record stands for one case: a date beside a text that begins like one, a date nested in
    // a list, a number such as "2026-0007" that only resembles a date, a shift past midnight, a
    // null start and a holiday.
    const Json collections{
        {"/daily-digest", {{{"id", "b1"}, {"date", "2026-12-16"}, {"note", "2026-12-16 notu"}}}},
        {"/sale",
         {{{"id", "s"},
           {"saleDate", "2026-12-15T17:30:00.000"},
           {"items", {{{"id", "l"}, {"createTime", "2026-12-01 08:00:00"}}}},
           {"saleNumber", "2026-0007"},
           {"total", 12}}}},
        {"/employee-work-schedule",
         {{{"id", "a"}, {"startDateTime", "2024-03-04T09:00:00.000"},
           {"endDateTime", "2024-03-04T18:00:00.000"}},
          {{"id", "b"}, {"startDateTime", "2024-03-06T22:00:00.000"},
           {"endDateTime", "2024-03-07T06:00:00.000"}},
          {{"id", "c"}, {"startDateTime", nullptr}}}},
        {"/employee-holiday", {{{"id", "h"}, {"date", "2024-04-23"}}}}};
    using namespace std::chrono;
    // From Wednesday 16 December 2026 to Monday 1 March 2027, over the year's end.
    const Json moved = DevSeed::withDatesNear(collections, sys_days(year(2026) / December / 16),
                                              sys_days(year(2027) / March / 1));
    // The two days are 75 apart: 15 left in December, 31 in January, 28 in February and 1 in
    // March. So 15 December becomes 28 February, and the nested 1 December becomes 14 February.
    EXPECT_EQ(moved["/daily-digest"][0]["date"], "2027-03-01");
    EXPECT_EQ(moved["/daily-digest"][0]["note"], "2026-12-16 notu") << "a text is not a date";
    EXPECT_EQ(moved["/sale"][0]["saleDate"], "2027-02-28T17:30:00.000");
    EXPECT_EQ(moved["/sale"][0]["items"][0]["createTime"], "2027-02-14 08:00:00");
    EXPECT_EQ(moved["/sale"][0]["saleNumber"], "2026-0007");
    EXPECT_EQ(moved["/sale"][0]["total"], 12);
    const Json& shifts = moved["/employee-work-schedule"];
    // Shifts ignore the 75 days. 4 March 2024 is a Monday and lands on Monday 1 March 2027; the
    // Wednesday night shift starts on 3 March and still ends the morning after.
    EXPECT_EQ(shifts[0]["startDateTime"], "2027-03-01T09:00:00.000");
    EXPECT_EQ(shifts[0]["endDateTime"], "2027-03-01T18:00:00.000");
    EXPECT_EQ(shifts[1]["startDateTime"], "2027-03-03T22:00:00.000");
    EXPECT_EQ(shifts[1]["endDateTime"], "2027-03-04T06:00:00.000");
    EXPECT_TRUE(shifts[2]["startDateTime"].is_null());
    // Only the year changes, so the weekday may: 23 April is a Tuesday in 2024 and a Friday in
    // 2027.
    EXPECT_EQ(moved["/employee-holiday"][0]["date"], "2027-04-23");
    EXPECT_EQ(moved["/employee-holiday"][0]["id"], "h");
}

// Read on the day it was written for, the seed's screens show a realistic
// spread: the records each screen lists by default lie in the last days (or,
// for what is due, the coming days), none years away.
TEST(DemoSeed, DatedRecordsLieAroundTheDayTheSeedWasWrittenFor) {
    using namespace std::chrono;
    const sys_days day = DevSeed::writtenFor(DevSeed::folder());
    const Json collections = DevSeed::loadCollections(DevSeed::folder());
    // Pairs of a collection and the field that dates its records. Each path must exist in the
    // seed, since at() throws for one that does not.
    const std::vector<std::pair<std::string, std::string>> recent{
        {"/daily-digest", "date"},         {"/attendance-log", "attendanceDateTime"},
        {"/business-revenue-tracking", "date"}, {"/daily-attendance-summary", "reportDate"},
        {"/invoice", "issueDate"},         {"/inventory-request", "requestDate"},
        {"/sale", "saleDate"},             {"/order", "orderDate"},
        {"/audit-check-entry", "checkDate"}, {"/report-execution-log", "executionTime"},
        {"/media/downloads", "startedAt"}, {"/maintenance-log", "startTime"},
        {"/insurance-transaction", "transactionDate"}, {"/inventory-item/it-un/movements", "createTime"}};
    for (const auto& [path, key] : recent) {
        int within30Days = 0;
        for (const Json& record : collections.at(path)) {
            const std::string text = record.value(key, std::string());
            if (text.empty()) {
                continue;  // not started, say
            }
            const int year = std::stoi(text.substr(0, 4));
            const unsigned month = unsigned(std::stoi(text.substr(5, 2)));
            const unsigned dayOfMonth = unsigned(std::stoi(text.substr(8, 2)));
            // The qualified name is needed because the local int year hides the chrono type. The
            // time of day is dropped, so a record from late on the seed's own day does not count
            // as lying ahead.
            const sys_days at{std::chrono::year(year) / month / dayOfMonth};
            EXPECT_LE(at, day) << path << " " << key << " " << text << " lies ahead";
            // Adds 1 or 0. The bound is exclusive: for 16 December, 16 November is exactly 30 days
            // back and not counted, 17 November is.
            within30Days += at > day - days(30);
        }
        // Older records are allowed; each collection just needs one recent enough to count.
        EXPECT_GT(within30Days, 0) << path << ": nothing in the 30 days before the seed's day";
    }
}

}  // namespace

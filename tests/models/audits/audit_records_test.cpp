// Audit records read strictly and written without empty keys.

#include <gtest/gtest.h>

#include "models/audits/audit_category.h"
#include "models/audits/audit_check_entry.h"
#include "models/audits/audit_check_item.h"
#include "util/json_error.h"

namespace {

// The rows read different record types, so each carries its read as a function without a result.
// Nothing is parsed until the test calls it, which lets the exception surface inside EXPECT_THROW.
struct AuditUnreadableCase {
    const char* name;
    std::function<void()> read;
};

class AuditUnreadable : public ::testing::TestWithParam<AuditUnreadableCase> {};

// One bad field is enough to refuse the record; no half-read record comes back.
TEST_P(AuditUnreadable, FailsTheWholeRecord) {
    EXPECT_THROW(GetParam().read(), JsonError);
}

// An interval has to be an integer: neither "3" nor 1.5 is converted. In the due row the fault
// sits one level down, in the title of the nested item, and still fails the row around it.
INSTANTIATE_TEST_SUITE_P(
    AuditRecords, AuditUnreadable,
    ::testing::Values(
        AuditUnreadableCase{"HeadingNameNumber",
                            [] { AuditCategory::fromJson(Json::parse(R"({"name":5})")); }},
        AuditUnreadableCase{"HeadingNotObject",
                            [] { AuditCategory::fromJson(Json::parse(R"("k1")")); }},
        AuditUnreadableCase{"IntervalAsText",
                            [] { AuditCheckItem::fromJson(Json::parse(R"({"repeatIntervalDays":"3"})")); }},
        AuditUnreadableCase{"IntervalReal",
                            [] { AuditCheckItem::fromJson(Json::parse(R"({"repeatIntervalDays":1.5})")); }},
        AuditUnreadableCase{"DueRowWithBadItem",
                            [] { AuditCheckItemDue::fromJson(Json::parse(R"({"item":{"title":1}})")); }},
        AuditUnreadableCase{"EntryPassiveText",
                            [] { AuditCheckEntry::fromJson(Json::parse(R"({"passive":"no"})")); }},
        AuditUnreadableCase{"CopyCountText", [] {
                                AuditCategoryCopyResult::fromJson(
                                    Json::parse(R"({"copiedCheckItemCount":"2"})"));
                            }}),
    [](const auto& param) { return std::string(param.param.name); });

// A null due flag counts as not due. Null members are not written back either, so of the three
// keys given only lastStatus remains.
TEST(AuditRecords, NullsReadAsNothingAndNothingIsWrittenBack) {
    const AuditCheckItemDue row = AuditCheckItemDue::fromJson(
        Json::parse(R"({"item":null,"due":null,"lastStatus":"SUCCESS"})"));
    EXPECT_FALSE(row.item);
    EXPECT_FALSE(row.isDue());
    EXPECT_EQ(row.toJson(), Json::parse(R"({"lastStatus":"SUCCESS"})"));

    // The empty employeeId is kept and written back as "", unlike a null, yet it does not make the
    // heading belong to an employee. The createTime also returns exactly as given, without added
    // milliseconds.
    const Json heading = Json::parse(R"({"id":"k1","passive":false,"employeeId":"",
                                         "name":"Mutfak","createTime":"2026-01-02T10:00:00"})");
    const AuditCategory read = AuditCategory::fromJson(heading);
    EXPECT_FALSE(read.isEmployeeScoped());
    EXPECT_EQ(read.toJson(), heading);
}

// Reading and writing are deliberately not mirror images here: checkedBy is available on the
// entry, but toJson leaves it out, so a written entry cannot be used as a full copy.
TEST(AuditRecords, CheckedByIsReadButNeverSent) {
    const AuditCheckEntry entry = AuditCheckEntry::fromJson(
        Json::parse(R"({"id":"x1","status":"FAILED","checkedBy":"ayse","note":null})"));
    EXPECT_EQ(entry.checkedBy, u"ayse"_qs);
    EXPECT_EQ(entry.toJson(), Json::parse(R"({"id":"x1","status":"FAILED"})"));
}

// One day is the smallest repeating interval. No value, 0 and -2 all read as a one-time check, and
// 3 gives "Her 3 günde bir".
TEST(AuditRecords, IntervalTexts) {
    const std::vector<std::pair<std::optional<int64_t>, QString>> cases{
        {std::nullopt, u"Tek seferlik"_qs},
        {0, u"Tek seferlik"_qs},
        {-2, u"Tek seferlik"_qs},
        {1, u"Her 1 günde bir"_qs},
        {3, u"Her 3 günde bir"_qs}};
    for (const auto& [days, text] : cases) {
        const AuditCheckItem item{.repeatIntervalDays = days};
        EXPECT_EQ(item.intervalText(), text);
        // The text and the flag must agree on the same limit, so the rule is spelled out here and
        // checked against the rows the text uses.
        EXPECT_EQ(item.isOneTime(), !days || *days < 1);
    }
}

}  // namespace

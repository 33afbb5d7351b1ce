// The status board's reading of health answers, the identity repair counts
// and the notification console's labels and request body.

#include <gtest/gtest.h>

#include "models/admin/keycloak_backfill_result.h"
#include "models/admin/notification_draft.h"
#include "models/admin/notification_texts.h"
#include "models/admin/service_health_report.h"
#include "support/gtest_printers.h"
#include "util/json_error.h"

namespace {

// A component counts as a dependency when its value is an object. The bare text given for ping
// therefore makes no row, while db, an object without a status, makes one.
TEST(ServiceHealthReport, ReadsTheDependenciesInOrderAndTheDiskFromDiskSpace) {
    const ServiceHealthReport report = ServiceHealthReport::fromJson(Json::parse(R"({
        "status":"UP","components":{"rabbit":{"status":"DOWN"},"db":{},"ping":"UP",
        "diskSpace":{"status":"UP","details":{"free":1073741824,"total":4294967296}}}})"));
    EXPECT_TRUE(report.up);
    // The rows keep the order of the JSON, not the alphabet, and diskSpace is listed as a
    // dependency as well as feeding the disk figures. An absent status becomes the text "null", so
    // db still shows on the board.
    const std::vector<std::pair<QString, QString>> expected{
        {u"rabbit"_qs, u"DOWN"_qs}, {u"db"_qs, u"null"_qs}, {u"diskSpace"_qs, u"UP"_qs}};
    EXPECT_EQ(report.details, expected);
    // The sizes arrive in bytes and are divided by 2^30: 1073741824 gives 1.0 and 4294967296 gives
    // 4.0. Both are powers of two, so comparing the doubles exactly holds.
    EXPECT_EQ(report.diskFreeGb, 1.0);
    EXPECT_EQ(report.diskTotalGb, 4.0);
}

// The status is compared with its case, so "up" is as down as "DOWN", and an object with no status
// at all reads as not up instead of failing.
TEST(ServiceHealthReport, OnlyUpInCapitalsIsUpAndAnythingButAnObjectFails) {
    EXPECT_FALSE(ServiceHealthReport::fromJson(Json{{"status", "up"}}).up);
    EXPECT_FALSE(ServiceHealthReport::fromJson(Json{{"status", "DOWN"}}).up);
    EXPECT_FALSE(ServiceHealthReport::fromJson(Json::object()).up);
    // The free size is text and the total is absent. Disk figures are read leniently: an unusable
    // size leaves the field without a value and the rest of the report still reads.
    const ServiceHealthReport noDisk = ServiceHealthReport::fromJson(
        Json::parse(R"({"status":"UP","components":{"diskSpace":{"details":{"free":"a"}}}})"));
    EXPECT_EQ(noDisk.diskFreeGb, std::nullopt);
    EXPECT_THROW(ServiceHealthReport::fromJson(Json::array()), JsonError);
}

// The braces hold created, skipped and failed in that order, so the absent failed count is the 0
// in {2, 14, 0}. An explicit null reads the same way as an absent key.
TEST(KeycloakBackfillResult, MissingCountsAreZeroAndOtherKindsFail) {
    EXPECT_EQ(KeycloakBackfillResult::fromJson(Json{{"created", 2}, {"skipped", 14}}),
              (KeycloakBackfillResult{2, 14, 0}));
    EXPECT_EQ(KeycloakBackfillResult::fromJson(Json{{"failed", nullptr}}),
              (KeycloakBackfillResult{}));
    // Counts are not converted: the text "1" and the real 1.5 both throw, where the asset import's
    // answer would cut 1.5 down to 1.
    EXPECT_THROW(KeycloakBackfillResult::fromJson(Json{{"failed", "1"}}), JsonError);
    EXPECT_THROW(KeycloakBackfillResult::fromJson(Json{{"created", 1.5}}), JsonError);
}

// The name becomes the last part of the test's name through the generator passed to the suite, so
// it has to be unique and made of letters, digits or underscores.
struct LabelRow {
    std::string name;
    Json entry;
    QString label;
};

class NotificationUserLabels : public ::testing::TestWithParam<LabelRow> {};

TEST_P(NotificationUserLabels, NameThenTheFirstHandleInParentheses) {
    EXPECT_EQ(NotificationTexts::userLabel(GetParam().entry), GetParam().label);
}

// The rows fix the order in which a handle is picked. The username wins over the email, a null
// username falls through to the email, and the email wins over the id. Without a full name there
// is no leading space, and a numeric id is written as its digits, so 42 gives "(42)".
INSTANTIATE_TEST_SUITE_P(
    Users, NotificationUserLabels,
    ::testing::Values(
        LabelRow{"fullNameAndUsername",
                 {{"fullName", "Ayşe Yılmaz"}, {"username", "ayse"}, {"email", "a@x.com"}},
                 u"Ayşe Yılmaz (ayse)"_qs},
        LabelRow{"emailWhenNoUsername",
                 {{"fullName", "Ali"}, {"username", nullptr}, {"email", "ali@x.com"}},
                 u"Ali (ali@x.com)"_qs},
        LabelRow{
            "noNameStartsAtTheParenthesis", {{"email", "e@x.com"}, {"id", "u1"}}, u"(e@x.com)"_qs},
        LabelRow{"onlyANumericId", {{"id", 42}}, u"(42)"_qs}),
    [](const auto& row) { return row.param.name; });

// The label wins when both are present, so "acc" is not shown in the first case; the name stands
// in when there is no label.
TEST(NotificationTexts, GroupsAreLabelledByLabelOrNameWithTheirPath) {
    EXPECT_EQ(NotificationTexts::groupLabel(
                  Json{{"label", "Muhasebe"}, {"name", "acc"}, {"path", "/BUSINESS_1/Finans"}}),
              u"Muhasebe (/BUSINESS_1/Finans)"_qs);
    EXPECT_EQ(NotificationTexts::groupLabel(Json{{"name", "acc"}, {"path", "/g"}}), u"acc (/g)"_qs);
}

// The result carries no count of removed invalid tokens, and the second line then ends in the word
// null instead of 0 or a failure.
TEST(NotificationTexts, ASendResultReadsInThreeLinesAndMissingCountsReadNull) {
    const Json result{{"targetedUsers", 12},
                      {"usersWithToken", 5},
                      {"fcmSent", 4},
                      {"fcmFailed", 1},
                      {"wsDelivered", 7}};
    EXPECT_EQ(NotificationTexts::sendResult(result),
              u"Hedef: 12 kullanıcı, token'lı: 5\n"
              u"FCM gönderilen: 4, başarısız: 1, silinen geçersiz token: null\n"
              u"Anlık (WebSocket): 7"_qs);
}

// Both id lists are filled from the start and stay filled throughout. The target alone decides
// which of them toJson sends, so changing it needs no clearing of the other list.
TEST(NotificationDraft, SendsTheListOfItsTargetAndNullForTheOthers) {
    NotificationDraft draft{u"  Duyuru "_qs,
                            u" Yarın kapalıyız \n"_qs,
                            NotificationTarget::All,
                            {u"u1"_qs},
                            {u"g1"_qs}};
    // Comparing the dumped text also fixes the key order and shows that the unused lists are sent
    // as null, not left out. Title and body lose their outer spaces and line breaks here, while
    // the draft was given them untrimmed.
    EXPECT_EQ(
        draft.toJson().dump(),
        R"({"title":"Duyuru","body":"Yarın kapalıyız","target":"ALL","userIds":null,"groupIds":null})");
    draft.target = NotificationTarget::Users;
    EXPECT_EQ(draft.toJson()["userIds"], Json::array({"u1"}));
    EXPECT_EQ(draft.toJson()["groupIds"], nullptr);
    draft.target = NotificationTarget::Groups;
    EXPECT_EQ(draft.toJson()["target"], "GROUPS");
    EXPECT_EQ(draft.toJson()["groupIds"], Json::array({"g1"}));
    EXPECT_EQ(draft.toJson()["userIds"], nullptr);
}

}  // namespace

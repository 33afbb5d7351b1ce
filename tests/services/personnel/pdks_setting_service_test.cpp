// The attendance-setting service against the test application server with
// real boxes: its delete answer, its offline list and its late delete.

#include "services/personnel/pdks_setting_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

// Goes through the model's own toJson, so the stored form follows the model. The values 45, false
// and 5 differ on purpose from the 60, true and 10 that a setting read from a bare id has; the
// delete tests tell by them which of the two came back.
Json settingJson(const char* id, std::optional<bool> passive = false,
                 const char* businessId = "b1") {
    return PdksSetting{.id = QString::fromLatin1(id),
                       .businessId = QString::fromLatin1(businessId),
                       .standardBreakMinutes = 45,
                       .autoDeductBreak = false,
                       .lateThresholdMinutes = 5,
                       .passive = passive}
        .toJson();
}

class PdksSettingServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString settingsBox() const { return businessBox("pdks_settings"); }
    QString journal() const { return businessBox("sync_journal"); }

    PdksSettingService settings;
};

class PdksSettingDeleteAnswer : public PdksSettingServiceTest,
                                public ::testing::WithParamInterface<const char*> {};

// The result is built from the id that was asked for and from nothing else. The first body says 45
// minutes and so does the stored copy, yet 60 comes back, and businessId and passive are empty
// although the copy has both. The box entry is removed all the same.
TEST_P(PdksSettingDeleteAnswer, A200GivesTheSettingReadFromItsIdAlone) {
    putStored(settingsBox(), {settingJson("s1")});
    server.script("DELETE", "/pdks-setting/s1",
                  ScriptedResponse::text(200, GetParam(), "application/json"));
    const std::optional<PdksSetting> deleted = runCoroutine(settings.deleteById("s1"));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->id, u"s1"_qs);
    EXPECT_EQ(deleted->standardBreakMinutes, 60);
    EXPECT_EQ(deleted->autoDeductBreak, true);
    EXPECT_EQ(deleted->lateThresholdMinutes, 10);
    EXPECT_EQ(deleted->businessId, std::nullopt);
    EXPECT_EQ(deleted->passive, std::nullopt);
    EXPECT_TRUE(storedIds(settingsBox()).empty());
}

INSTANTIATE_TEST_SUITE_P(PdksSettingService, PdksSettingDeleteAnswer,
                         ::testing::Values(R"({"id": "s1", "standardBreakMinutes": 45})", "{}",
                                           ""));

// The offline filter wants passive to be an explicit false. s1 passes, s3 is passive, and s2,
// whose passive is null, is left out as well, so a setting without the mark does not count as
// active.
TEST_F(PdksSettingServiceTest, OfflineListsOnlyActiveSettingsOfTheBusiness) {
    Json unmarked = settingJson("s2");
    unmarked["passive"] = nullptr;
    putStored(settingsBox(), {settingJson("s1"), unmarked, settingJson("s3", true)});
    server.stop();
    RequestGrid grid{.filters = std::vector<FilterParam>{FilterParam::notPassive(),
                                                         {"businessId", "equal", {Json("b1")}}},
                     .page = std::nullopt,
                     .pageSize = std::nullopt,
                     .sortField = std::nullopt,
                     .sortOrder = std::nullopt};
    std::vector<std::string> ids;
    for (const PdksSetting& setting : runCoroutine(settings.grid(grid))) {
        ids.push_back(setting.id->toStdString());
    }
    EXPECT_EQ(ids, std::vector<std::string>{"s1"});
}

TEST_F(PdksSettingServiceTest, ALateDeleteOnlyTakesItsCommandOut) {
    // The write deadline is cut to kShortDeadline so that it passes before the scripted answer
    // arrives. The delete is then handled as if offline: the box copy with its 45 minutes is
    // returned, s1 leaves the box and a DELETE command waits in the journal.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    putStored(settingsBox(), {settingJson("s1"), settingJson("s2")});
    // The late answer carries s2 and not s1, so if it were applied to the box, the s2 entry would
    // show it.
    server.script("DELETE", "/pdks-setting/s1",
                  late(ScriptedResponse::json(200, settingJson("s2"))));
    const std::optional<PdksSetting> deleted = runCoroutine(settings.deleteById("s1"));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->standardBreakMinutes, 45);
    ASSERT_EQ(commands(journal()).size(), 1u);
    EXPECT_EQ(commands(journal())[0]->action(), "DELETE");
    EXPECT_EQ(storedIds(settingsBox()), std::vector<std::string>{"s2"});

    // Once the answer is in, the server has done the delete, so the command must leave the journal
    // or it would be sent a second time. The box stays as it was.
    answerLate();
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_EQ(storedIds(settingsBox()), std::vector<std::string>{"s2"});
}

TEST_F(PdksSettingServiceTest, AnUpdateIsStampedWithTheUserAndSentWithItsId) {
    server.seed("/pdks-setting", {settingJson("s1")});
    PdksSetting changed = PdksSetting::fromJson(settingJson("s1"));
    // A negative threshold goes out unchanged: put does not check its range. The id travels in the
    // body only, as the target is the bare /pdks-setting.
    changed.lateThresholdMinutes = -3;
    const std::optional<PdksSetting> saved = runCoroutine(settings.put(changed));
    ASSERT_TRUE(saved);
    EXPECT_EQ(server.lastRequest().method, "PUT");
    EXPECT_EQ(server.lastRequest().target, "/pdks-setting");
    EXPECT_EQ(server.lastRequest().json()["id"], "s1");
    EXPECT_EQ(server.lastRequest().json()["lateThresholdMinutes"], -3);
    EXPECT_EQ(server.lastRequest().json()["updatedBy"], "ayse");
}

}  // namespace

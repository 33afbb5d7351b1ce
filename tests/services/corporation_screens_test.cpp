// The corporation's switched-off screens: read and written on the server only,
// a failed read told apart from "every screen on".

#include <gtest/gtest.h>

#include "services/core/corporation_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

class CorporationScreens : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        // The unscripted reads below are answered from this record, in the order CMS, SALES.
        server.seed("/corporation", {Json{{"id", "c1"}, {"disabledScreens", {"CMS", "SALES"}}}});
    }

    CorporationService corporations;
};

TEST_F(CorporationScreens, AreReadAsTheServerListsThem) {
    EXPECT_EQ(runCoroutine(corporations.getDisabledScreens("c1")), (QStringList{"CMS", "SALES"}));
    EXPECT_EQ(server.lastRequest().path, "/corporation/c1/screens");
    EXPECT_EQ(server.lastRequest().header("corporationId"), "c1");
}

// One way for the read to go wrong; name becomes the test's suffix.
struct ScreensReadFailure {
    const char* name;
    ScriptedResponse answer;
};

class CorporationScreensReadFailures : public CorporationScreens,
                                       public ::testing::WithParamInterface<ScreensReadFailure> {};

// Each row must end in nullopt and not in an exception, so a caller can tell a failed read from an
// empty list by the optional alone.
TEST_P(CorporationScreensReadFailures, GiveNothingRatherThanAnEmptyList) {
    server.script("GET", "/corporation/c1/screens", GetParam().answer, -1);
    EXPECT_EQ(runCoroutine(corporations.getDisabledScreens("c1")), std::nullopt);
}

// The rows cover a wrong status with a well-formed list, an object in place of a list, a list with
// one number in it, cut-off JSON and no answer at all. In NotTexts the readable "CMS" is not
// salvaged: a single bad element voids the whole list.
INSTANTIATE_TEST_SUITE_P(
    Corporations, CorporationScreensReadFailures,
    ::testing::Values(
        ScreensReadFailure{"AnotherStatus", ScriptedResponse::json(403, Json::array())},
        ScreensReadFailure{"NotAList", ScriptedResponse::json(200, Json{{"screens", "CMS"}})},
        ScreensReadFailure{"NotTexts", ScriptedResponse::json(200, Json::array({"CMS", 3}))},
        ScreensReadFailure{"NotJson", ScriptedResponse::text(200, "[CMS")},
        ScreensReadFailure{"DroppedConnection", ScriptedResponse::closeConnection()}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CorporationScreens, AreWrittenAsTheListGivenAndNeverJournaled) {
    // The body is the bare list in the order given, and the read below returns it in that order
    // too.
    EXPECT_TRUE(runCoroutine(corporations.updateDisabledScreens("c1", {"FINANCE", "SALES"})));
    EXPECT_EQ(server.lastRequest().method, "PUT");
    EXPECT_EQ(server.lastRequest().body, R"(["FINANCE","SALES"])");
    EXPECT_EQ(runCoroutine(corporations.getDisabledScreens("c1")),
              (QStringList{"FINANCE", "SALES"}));
    // An empty list is a real value to write: it is sent as [] and the write succeeds.
    EXPECT_TRUE(runCoroutine(corporations.updateDisabledScreens("c1", {})));
    EXPECT_EQ(server.lastRequest().body, "[]");

    // A 201 does not count as written, and neither do a stopped server and an empty id below; all
    // three give false without throwing.
    server.script("PUT", "/corporation/c1/screens", ScriptedResponse::json(201, Json::array()));
    EXPECT_FALSE(runCoroutine(corporations.updateDisabledScreens("c1", {"CMS"})));
    server.stop();
    EXPECT_FALSE(runCoroutine(corporations.updateDisabledScreens("c1", {"CMS"})));
    EXPECT_FALSE(runCoroutine(corporations.updateDisabledScreens("", {"CMS"})));
    EXPECT_TRUE(commands(userBox("sync_journal")).empty());
}

}  // namespace

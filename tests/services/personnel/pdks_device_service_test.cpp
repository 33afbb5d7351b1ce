// The terminal service against the test application server with real boxes:
// the terminal actions' requests and results, and the family's calls where
// this member departs from them.

#include "services/personnel/pdks_device_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"

namespace {

// A null id leaves the "id" key out of the object instead of setting it to null; that is how the
// terminal without an id is made. The port is a JSON number here, and a test that wants an
// unreadable terminal replaces it with a string.
Json pdksDeviceJson(const char* id, const char* name = "Giriş") {
    Json device = Json::object();
    if (id) {
        device["id"] = id;
    }
    device["deviceName"] = name;
    device["serialNo"] = "SN-1";
    device["port"] = 4370;
    device["businessId"] = "b1";
    device["passive"] = false;
    return device;
}

class PdksDeviceServiceTest : public OfflineFixture {
protected:
    // Signs in and gives the server one terminal, d1, with one user row for userId 7. Seeding a
    // path again replaces its rows instead of adding to them: the test of the terminal without an
    // id seeds two and then counts 2, not 3.
    void SetUp() override {
        signIn();
        server.seed("/pdks-device", {pdksDeviceJson("d1")});
        server.seed("/pdks-device-user",
                    {{{"id", "u7"}, {"deviceId", "d1"}, {"userId", 7}, {"userName", "Ali"}}});
    }

    QString devicesBox() const { return businessBox("pdks_devices"); }
    QString journal() const { return businessBox("sync_journal"); }

    PdksDeviceService devices;
};

// The body is the bare word, without JSON quotes, although the content type says application/json.
// A call that serialized the value as JSON would send OFF inside quotes and fail the comparison.
// The flag goes out as a word too: false becomes OFF.
TEST_F(PdksDeviceServiceTest, UserChangesGoOutAsBareBodies) {
    EXPECT_TRUE(runCoroutine(devices.enableUser("d1", 7, false)));
    RecordedRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.target, "/pdks-device/d1/users/7/enable");
    EXPECT_EQ(sent.body, "OFF");
    // value_or turns a missing header into a failed comparison instead of an access to an empty
    // optional.
    EXPECT_EQ(sent.header("Content-Type").value_or(""), "application/json");

    EXPECT_TRUE(runCoroutine(devices.changeUserPrivilege("d1", 7, "MANAGER")));
    EXPECT_EQ(server.lastRequest().target, "/pdks-device/d1/users/7/privilege");
    EXPECT_EQ(server.lastRequest().body, "MANAGER");

    // The non-ASCII letter shows that the name goes out unescaped. The last check reads the seeded
    // row back, so the server must also have taken the body as the new name.
    EXPECT_TRUE(runCoroutine(devices.changeUserName("d1", 7, "Ayşe Nur")));
    EXPECT_EQ(server.lastRequest().target, "/pdks-device/d1/users/7/name");
    EXPECT_EQ(server.lastRequest().body, "Ayşe Nur");
    EXPECT_EQ(server.records("/pdks-device-user").at(0)["userName"], "Ayşe Nur");
}

// The slash in the id has to become %2F, or a/b would split into two path segments and address
// another resource. No such terminal is seeded, so the call answers false, but the request was
// still made and its target can be checked.
TEST_F(PdksDeviceServiceTest, IdsInPathsAreEncoded) {
    EXPECT_FALSE(runCoroutine(devices.clearLogs("a/b")));
    EXPECT_EQ(server.lastRequest().target, "/pdks-device/a%2Fb/logs");
}

// One status and the result that the terminal actions must give for it. The name becomes part of
// the generated test's name, so it may hold only letters and digits and must differ from row to
// row.
struct PdksActionCase {
    const char* name;
    int status;
    bool expected;
};

class PdksDeviceActionAnswer : public PdksDeviceServiceTest,
                               public ::testing::WithParamInterface<PdksActionCase> {};

// All five calls compare with exactly 200: 202 and 204 are false although they are in the success
// range. A body is scripted for each status, so the result can only follow from the status.
TEST_P(PdksDeviceActionAnswer, OnlyA200IsSuccess) {
    server.script("DELETE", "/pdks-device/d1/logs",
                  ScriptedResponse::json(GetParam().status, Json::object()));
    server.script("POST", "/pdks-device/d1/restart",
                  ScriptedResponse::json(GetParam().status, Json::object()));
    server.script("PUT", "/pdks-device/d1/time",
                  ScriptedResponse::json(GetParam().status, Json::object()));
    server.script("POST", "/pdks-device/d1/collect",
                  ScriptedResponse::json(GetParam().status, Json::object()));
    server.script("DELETE", "/pdks-device/d1/users/7",
                  ScriptedResponse::json(GetParam().status, Json::object()));
    EXPECT_EQ(runCoroutine(devices.clearLogs("d1")), GetParam().expected);
    EXPECT_EQ(runCoroutine(devices.restartDevice("d1")), GetParam().expected);
    EXPECT_EQ(runCoroutine(devices.syncTime("d1")), GetParam().expected);
    EXPECT_EQ(runCoroutine(devices.triggerCollect("d1")), GetParam().expected);
    EXPECT_EQ(runCoroutine(devices.deleteUser("d1", 7)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(PdksDeviceService, PdksDeviceActionAnswer,
                         ::testing::Values(PdksActionCase{"Ok", 200, true},
                                           PdksActionCase{"Accepted", 202, false},
                                           PdksActionCase{"NoContent", 204, false},
                                           PdksActionCase{"Refused", 500, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// An unreachable server raises nothing here; each call has its own empty answer. For the user list
// that is an empty vector with received set to false, and only this flag tells a failed call from
// a terminal that has no users.
TEST_F(PdksDeviceServiceTest, ActionsOutOfReachAreFalseOrNone) {
    server.stop();
    EXPECT_FALSE(runCoroutine(devices.clearLogs("d1")));
    EXPECT_FALSE(runCoroutine(devices.enableUser("d1", 7, true)));
    EXPECT_EQ(runCoroutine(devices.getStatus("d1")), std::nullopt);
    const PdksDeviceService::UserList list = runCoroutine(devices.userList("d1"));
    EXPECT_TRUE(list.users.empty());
    EXPECT_FALSE(list.received);
}

// The name comes from the seeded deviceName, and the total counts the single seeded user row. That
// total is text, so it is compared with "1" and not with the number.
TEST_F(PdksDeviceServiceTest, AStatusIsReadFromTheServersAnswer) {
    const std::optional<PdksDeviceStatus> status = runCoroutine(devices.getStatus("d1"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->reportedName, u"Giriş"_qs);
    EXPECT_EQ(status->usersTotal, u"1"_qs);
    // A 200 is not enough: with plain text under fk_info the whole status is given up and the call
    // answers nullopt, as it does when the server is out of reach.
    server.script("GET", "/pdks-device/d1/status",
                  ScriptedResponse::json(200, Json{{"fk_info", "yok"}}));
    EXPECT_EQ(runCoroutine(devices.getStatus("d1")), std::nullopt);
}

// The user list is read all or nothing. In the second answer userId 1 is well formed, but the text
// "x" beside it discards both, and received turns false so that the empty list is not taken for a
// terminal without users. The terminal grid differs: there a bad record drops only itself.
TEST_F(PdksDeviceServiceTest, AUserListWithOneMalformedElementIsEmptyAndNotReceived) {
    PdksDeviceService::UserList list = runCoroutine(devices.userList("d1"));
    ASSERT_EQ(list.users.size(), 1u);
    EXPECT_TRUE(list.received);
    server.script("GET", "/pdks-device/d1/users",
                  ScriptedResponse::json(200, Json::parse(R"([{"userId": 1}, {"userId": "x"}])")));
    list = runCoroutine(devices.userList("d1"));
    EXPECT_TRUE(list.users.empty());
    EXPECT_FALSE(list.received);
}

// Unlike the actions that answer a bool, this call reports a refusal by throwing, so a caller has
// to catch ApiException. The id "unknown" is not seeded and brings the refusal.
TEST_F(PdksDeviceServiceTest, ReanalyzeTakes202AndRaisesOtherStatuses) {
    EXPECT_NO_THROW(runCoroutine(devices.reanalyze("d1")));
    EXPECT_EQ(server.lastRequest().target, "/pdks-device/d1/ai-reanalyze");
    EXPECT_THROW(runCoroutine(devices.reanalyze("unknown")), ApiException);
}

TEST_F(PdksDeviceServiceTest, AnIdlessServerTerminalIsShownButNotBoxed) {
    server.seed("/pdks-device", {pdksDeviceJson(nullptr, "Kimliksiz"), pdksDeviceJson("d2")});
    RequestGrid all{.filters = std::vector<FilterParam>{},
                    .page = 0,
                    .pageSize = 10,
                    .sortField = std::nullopt,
                    .sortOrder = std::nullopt};
    // The second load shows that a row without an id neither piles up nor disappears: both loads
    // list 2 rows, while the box, which is keyed by id, holds d2 alone.
    for (int load = 0; load < 2; ++load) {
        EXPECT_EQ(runCoroutine(devices.grid(all)).size(), 2u);
    }
    EXPECT_EQ(storedIds(devicesBox()), std::vector<std::string>{"d2"});
}

TEST_F(PdksDeviceServiceTest, ATextPortCostsItsTerminalOnly) {
    Json textPort = pdksDeviceJson("d2");
    // The text "80" is not converted to the number 80. The terminal that carries it is skipped,
    // and d1 from the same answer is still listed and stored.
    textPort["port"] = "80";
    server.seed("/pdks-device", {pdksDeviceJson("d1"), textPort});
    RequestGrid all{.filters = std::vector<FilterParam>{},
                    .page = 0,
                    .pageSize = 10,
                    .sortField = std::nullopt,
                    .sortOrder = std::nullopt};
    const std::vector<PdksDevice> listed = runCoroutine(devices.grid(all));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, u"d1"_qs);
    EXPECT_EQ(storedIds(devicesBox()), std::vector<std::string>{"d1"});
}

// The server's answer holds nothing but a bad port, so the id and the name that come back can only
// be those of the copy put into the box beforehand. The delete itself counts as done, and the copy
// is removed.
TEST_F(PdksDeviceServiceTest, ADeleteAnswerThatIsNoTerminalRemovesTheCopyAndAnswersIt) {
    putStored(devicesBox(), {pdksDeviceJson("d1")});
    server.script("DELETE", "/pdks-device/d1", ScriptedResponse::json(200, Json{{"port", "x"}}));
    const std::optional<PdksDevice> deleted = runCoroutine(devices.deleteById("d1"));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->id, u"d1"_qs);
    EXPECT_EQ(deleted->deviceName, u"Giriş"_qs);
    EXPECT_TRUE(storedIds(devicesBox()).empty());
}

// With no copy of d9 in the box there is nothing to remove or to answer, so the call gives nullopt
// and leaves no command in the journal to be sent later.
TEST_F(PdksDeviceServiceTest, AnOfflineDeleteOfAnUncachedTerminalQueuesNothing) {
    server.stop();
    EXPECT_EQ(runCoroutine(devices.deleteById("d9")), std::nullopt);
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(PdksDeviceServiceTest, OnlyAnUpdateIsStamped) {
    PdksDevice device = PdksDevice::fromJson(pdksDeviceJson("d1"));
    // A value other than the signed-in user's name makes both outcomes visible: post must send it
    // on as it is, and put must replace it with "ayse".
    device.updatedBy = u"eski"_qs;
    runCoroutine(devices.post(device));
    EXPECT_EQ(server.lastRequest().json()["updatedBy"], "eski");
    runCoroutine(devices.put(device));
    EXPECT_EQ(server.lastRequest().json()["updatedBy"], "ayse");
}

}  // namespace

// The terminal and device-role controllers against the test application
// server with real boxes: the list request and its local search, the
// messages of the actions, and what happens to a list whose view has gone.

#include "controllers/personnel/employee_device_role_controller.h"
#include "controllers/personnel/pdks_device_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_log.h"

namespace {

// Runs the terminal and device-role controllers against a test server with seeded rows and checks
// their requests, lists and messages. Terminal rows built here are seeded or scripted, and the ids
// left in the list tell which answer was used. Several tests hold an answer back, wait until the
// server has the request, then change something before releasing it: they start a newer load or
// destroy the widget. Each held request must have arrived before the next step, or the answers
// could be swapped.
Json pdksTerminalRow(const char* id, const char* name, const char* serial) {
    return Json{{"id", id}, {"deviceName", name}, {"serialNo", serial}, {"businessId", "b1"},
                {"passive", false}};
}

// A terminal without an id becomes an empty string, so it still takes a place in the comparison.
std::vector<std::string> pdksTerminalIds(const std::vector<PdksDevice>& devices) {
    std::vector<std::string> ids;
    for (const PdksDevice& device : devices) {
        ids.push_back(device.id.value_or(QString()).toStdString());
    }
    return ids;
}

class PdksDeviceControllers : public OfflineFixture {
protected:
    // Each terminal test starts with one terminal, d1, and its two users, 7 and 8. Neither user
    // carries an enabled value, so one that appears later was set by an action.
    void SetUp() override {
        signIn();
        window.resize(640, 480);
        window.show();
        server.seed("/pdks-device", {pdksTerminalRow("d1", "Giriş", "SN-1")});
        server.seed("/pdks-device-user",
                    {{{"id", "u7"}, {"deviceId", "d1"}, {"userId", 7}, {"userName", "Ali"}},
                     {{"id", "u8"}, {"deviceId", "d1"}, {"userId", 8}, {"userName", "Veli"}}});
    }

    // Lists the texts of the window's bars, with errors marked by a leading "!", so one comparison
    // covers both the text and its kind.
    QStringList bars() { return snackBarLog(&window); }

    QWidget window;
    PdksDeviceService service;
    PdksDeviceController devices{service};
};

TEST_F(PdksDeviceControllers, TheSearchKeepsNamesAndSerialsContainingItInAnyCase) {
    server.seed("/pdks-device",
                {pdksTerminalRow("d1", "Ana Kapı", "x"), pdksTerminalRow("d2", "Depo", "SN-AB-2"),
                 pdksTerminalRow("d3", "Yemekhane", "q"), pdksTerminalRow("d4", "LAB", "z")});
    // The spaces around the text must be trimmed, or nothing would match. What is left finds d2 by
    // its serial SN-AB-2 and d4 by its name LAB; "Ana Kapı" has no "ab" in it.
    devices.searchText.set(u" ab "_qs);
    runCoroutine(devices.grid(&window));
    EXPECT_EQ(pdksTerminalIds(devices.devices()), (std::vector<std::string>{"d2", "d4"}));
}

// The active value has three states: empty sends no filter, while true and false each ask for one
// kind of terminal.
struct PdksRequestCase {
    const char* name;
    bool business;
    std::optional<bool> active;
    const char* filters;
};

class PdksDeviceRequest : public PdksDeviceControllers,
                          public ::testing::WithParamInterface<PdksRequestCase> {};

TEST_P(PdksDeviceRequest, CarriesTheFiltersThatAreSet) {
    if (!GetParam().business) {
        session.businessId.reset();
    }
    devices.activeFilter.set(GetParam().active);
    runCoroutine(devices.grid(&window));
    const Json sent = server.requestsTo("POST", "/pdks-device/grid").at(0).json();
    EXPECT_EQ(sent["filters"], Json::parse(GetParam().filters));
    EXPECT_EQ(sent["pageSize"], 200);
    EXPECT_EQ(sent["sortField"], "deviceName");
    EXPECT_EQ(sent["sortOrder"], 1);
}

// The Inactive case sets the filter to false, which must be sent and not be taken for an unset
// one. Without a business that filter is left out, not sent empty.
INSTANTIATE_TEST_SUITE_P(
    PdksDeviceController, PdksDeviceRequest,
    ::testing::Values(
        PdksRequestCase{"AllOfTheBusiness", true, std::nullopt,
                    R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                        {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}])"},
        PdksRequestCase{"NoBusiness", false, std::nullopt,
                    R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]}])"},
        PdksRequestCase{"Inactive", false, false,
                    R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                        {"propertyName":"active","filterType":"equal","filterValue":[false]}])"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PdksDeviceControllers, TheLoadStartedLastSetsTheList) {
    server.script("POST", "/pdks-device/grid",
                  late(ScriptedResponse::json(
                      200, Json::array({pdksTerminalRow("d9", "Eski", "SN-9")}))));
    // The coroutine runs up to its first wait when it is called, so the request is on its way
    // before anything awaits the task.
    QCoro::Task<> older = devices.grid(&window);
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    runCoroutine(devices.grid(&window));
    server.releaseHeld();
    runCoroutine(std::move(older));
    // The held answer has d9 and the seeded list d1, so d9 here would mean that the older load had
    // overwritten the newer one.
    EXPECT_EQ(pdksTerminalIds(devices.devices()), std::vector<std::string>{"d1"});
}

TEST_F(PdksDeviceControllers, ResettingDropsSearchAndStatusAndReloads) {
    devices.searchText.set(u"zzz"_qs);
    devices.activeFilter.set(true);
    // The reset does not hand back a task to await, so the test watches the list instead. The
    // search "zzz" matches nothing, so a terminal can only appear once the search has been
    // dropped.
    devices.resetFilters(&window);
    ASSERT_TRUE(waitUntil([this] { return devices.devices().size() == 1; }));
    // Two filters are left, passive and business; a third would be the active filter that the
    // reset should have dropped.
    EXPECT_EQ(server.requestsTo("POST", "/pdks-device/grid").at(0).json()["filters"].size(), 2u);
}

TEST_F(PdksDeviceControllers, ASuccessfulClearReloadsTheStatusAndAFailedOneDoesNot) {
    EXPECT_TRUE(runCoroutine(devices.clearLogs(&window, "d1")));
    EXPECT_EQ(server.requestsTo("GET", "/pdks-device/d1/status").size(), 1u);
    ASSERT_TRUE(devices.deviceStatus());
    EXPECT_EQ(bars(), QStringList{u"Cihaz kayıtları temizlendi."_qs});

    // Removes the first message, so the next comparison sees only what the second call shows.
    clearSnackBars(&window);
    // For this action a 204 counts as a failure: the call answers false, and the status is not
    // read again, so the request count stays at 1.
    server.script("DELETE", "/pdks-device/d1/logs", ScriptedResponse::json(204, Json::object()));
    EXPECT_FALSE(runCoroutine(devices.clearLogs(&window, "d1")));
    EXPECT_EQ(server.requestsTo("GET", "/pdks-device/d1/status").size(), 1u);
    EXPECT_EQ(bars(), QStringList{u"!Kayıt silme başarısız."_qs});
}

TEST_F(PdksDeviceControllers, DisablingAUserChangesItInTheListAndSaysSo) {
    runCoroutine(devices.loadUserList(&window, "d1"));
    ASSERT_EQ(devices.deviceUsers.size(), 2u);
    EXPECT_TRUE(runCoroutine(devices.enableUser(&window, "d1", 7, false)));
    EXPECT_EQ(devices.deviceUsers.at(0).enabled, false);
    // User 8 must keep its missing value, which shows that only the user asked for was changed.
    EXPECT_EQ(devices.deviceUsers.at(1).enabled, std::nullopt);
    EXPECT_EQ(bars(), QStringList{u"Kullanıcı pasif edildi."_qs});
    EXPECT_FALSE(devices.isUserListLoading());
}

TEST_F(PdksDeviceControllers, AUserListTheServerDidNotGiveIsReportedAsSuch) {
    server.script("GET", "/pdks-device/d1/users", ScriptedResponse::json(500, Json::object()));
    runCoroutine(devices.loadUserList(&window, "d1"));
    EXPECT_TRUE(devices.deviceUsers.isEmpty());
    EXPECT_EQ(bars(), QStringList{u"!Kullanıcı listesi alınamadı."_qs});
}

// The server agrees to the deletion, so the call still answers true. With its sheet gone it must
// leave the list at two users and show nothing, but the loading flag has to be cleared all the
// same.
TEST_F(PdksDeviceControllers, ADeletionThatEndsAfterTheSheetClosedChangesNothing) {
    runCoroutine(devices.loadUserList(&window, "d1"));
    auto sheet = std::make_unique<QWidget>(&window);
    server.script("DELETE", "/pdks-device/d1/users/7",
                  late(ScriptedResponse::json(200, Json::object())));
    QCoro::Task<bool> deleting = devices.deleteUser(sheet.get(), "d1", 7);
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    EXPECT_TRUE(devices.isUserListLoading());
    // Deleting the sheet also takes it out of its parent, so the window will not delete it a
    // second time. The deletion is still waiting for its answer at this point.
    sheet.reset();
    server.releaseHeld();
    EXPECT_TRUE(runCoroutine(std::move(deleting)));
    EXPECT_EQ(devices.deviceUsers.size(), 2u);
    EXPECT_TRUE(bars().isEmpty());
    EXPECT_FALSE(devices.isUserListLoading());
}

TEST_F(PdksDeviceControllers, OpeningAUserManagementDropsTheOtherTerminalsDataFirst) {
    // Leaves a user and a status behind as if another terminal had been open before.
    devices.deviceUsers.replaceAll({PdksDeviceUser{.userId = 99}});
    devices.deviceStatus.replace(PdksDeviceStatus{.firmware = u"eski"_qs});
    server.script("GET", "/pdks-device/d1/users",
                  late(ScriptedResponse::json(200, Json::array())));
    QCoro::Task<> opening = devices.openUserManagement(&window, PdksDevice{.id = u"d1"_qs});
    // Checked straight after the call, while the server's answer is still held, so the old data
    // must be dropped before the first wait and not when the new data arrives.
    EXPECT_TRUE(devices.deviceUsers.isEmpty());
    EXPECT_FALSE(devices.deviceStatus());
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    server.releaseHeld();
    runCoroutine(std::move(opening));
    EXPECT_TRUE(devices.deviceStatus());
}

// No roles are seeded here, so each test starts from an empty list and seeds what it needs.
class DeviceRoleControllers : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(640, 480);
        window.show();
    }

    QStringList bars() { return snackBarLog(&window); }

    QWidget window;
    EmployeeDeviceRoleService service;
    EmployeeDeviceRoleController roles{service};
};

TEST_F(DeviceRoleControllers, TheListShowsTheEmployeeAskedForLast) {
    server.seed("/employee-device-role",
                {EmployeeDeviceRole{.id = u"r1"_qs, .employeeId = u"e1"_qs}.toJson(),
                 EmployeeDeviceRole{.id = u"r2"_qs, .employeeId = u"e2"_qs}.toJson()});
    server.script("GET", "/employee-device-role/by-employee/e1",
                  late(ScriptedResponse::json(
                      200, Json::array({EmployeeDeviceRole{.id = u"r1"_qs}.toJson()}))));
    // The request for e1 is held while e2 is loaded in full. When r1 arrives at last it must be
    // dropped, or the view of e2 would show the role of another employee.
    QCoro::Task<> first = roles.loadByEmployee(&window, "e1");
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    runCoroutine(roles.loadByEmployee(&window, "e2"));
    server.releaseHeld();
    runCoroutine(std::move(first));
    ASSERT_EQ(roles.roles.size(), 1u);
    EXPECT_EQ(roles.roles.at(0).id, u"r2"_qs);
    EXPECT_FALSE(roles.isLoading());
}

TEST_F(DeviceRoleControllers, AnUnreadableAssignmentReloadsTheRolesFromTheServer) {
    server.seed("/employee-device-role",
                {EmployeeDeviceRole{.id = u"r1"_qs, .employeeId = u"e1"_qs}.toJson()});
    // The status says the assignment succeeded but the body is not JSON, so the controller has no
    // role to append. It answers false and reads the employee's roles again, which brings the list
    // in line with the server.
    server.script("POST", "/employee-device-role/assign",
                  ScriptedResponse::text(200, "<html/>", "application/json"));
    EXPECT_FALSE(runCoroutine(roles.assign(
        &window, EmployeeDeviceRole::create({.employeeId = u"e1"_qs, .deviceId = u"d1"_qs}))));
    EXPECT_EQ(server.requestsTo("GET", "/employee-device-role/by-employee/e1").size(), 1u);
    ASSERT_EQ(roles.roles.size(), 1u);
    // The server did answer, so no command may be left in the journal for this assignment.
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

// The role comes with another corporation and without a business; both must be taken from the
// session, as c1 and b1.
TEST_F(DeviceRoleControllers, AnAssignmentIsOfTheSelectionAndAppended) {
    EXPECT_TRUE(runCoroutine(roles.assign(
        &window, EmployeeDeviceRole::create({.employeeId = u"e1"_qs, .deviceId = u"d1"_qs,
                                             .corporationId = u"c-eski"_qs}))));
    const Json sent = server.lastRequest().json();
    EXPECT_EQ(sent["corporationId"], "c1");
    EXPECT_EQ(sent["businessId"], "b1");
    EXPECT_EQ(roles.roles.size(), 1u);
    server.script("POST", "/employee-device-role/assign",
                  ScriptedResponse::json(403, Json{{"message", "Yetkiniz yok."}}));
    // The refusal shows the server's own message. It is the only bar at the end, so the assignment
    // that succeeded before it left none.
    EXPECT_FALSE(runCoroutine(roles.assign(&window, EmployeeDeviceRole::create({}))));
    EXPECT_EQ(bars(), QStringList{u"!Yetkiniz yok."_qs});
}

}  // namespace

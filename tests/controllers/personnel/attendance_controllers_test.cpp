// The punch and attendance-setting controllers against the test application
// server with real boxes: their list requests, and what they set on a record
// before the service.

#include "controllers/personnel/attendance_log_controller.h"
#include "controllers/personnel/pdks_setting_controller.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

// Checks the grid requests of the two controllers and the fields they overwrite before a record
// goes to its service. Signing in selects corporation c1 and business b1, and those ids are what
// the requests and saved records must carry. The services are declared before the controllers that
// hold on to them, so they are built first and destroyed last.
class AttendanceControllersTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    AttendanceLogService punchService;
    EmployeeService employeeService;
    AttendanceLogController punches{punchService, employeeService};
    PdksSettingService settingService;
    PdksSettingController settings{settingService};
};

TEST_F(AttendanceControllersTest, ListsAskForTheSelectedBusinesssActiveRecordsNewestFirst) {
    runCoroutine(punches.grid(nullptr));
    EXPECT_EQ(server.requestsTo("POST", "/attendance-log/grid").at(0).json(), Json::parse(R"({
        "filters":[{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                   {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}],
        "page":0,"pageSize":100,"sortField":"attendanceDateTime","sortOrder":-1})"));
    // The employee list is read in one large page of 500 in ascending order, unlike the punches,
    // which come 100 at a time with the latest first.
    runCoroutine(punches.loadEmployees());
    const Json employees = server.requestsTo("POST", "/employee/grid").at(0).json();
    EXPECT_EQ(employees["pageSize"], 500);
    EXPECT_EQ(employees["sortField"], "firstName");
    EXPECT_EQ(employees["sortOrder"], 1);

    // Without a selected business the settings request keeps its business filter and sends an
    // empty id, instead of dropping the filter.
    session.businessId.reset();
    runCoroutine(settings.grid(nullptr));
    EXPECT_EQ(server.requestsTo("POST", "/pdks-setting/grid").at(0).json(), Json::parse(R"({
        "filters":[{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                   {"propertyName":"businessId","filterType":"equal","filterValue":[""]}],
        "page":0,"pageSize":20,"sortField":"createTime","sortOrder":-1})"));
}

TEST_F(AttendanceControllersTest, AFailedEmployeeLoadKeepsTheListAsItWas) {
    // One employee is loaded first, so the later check can tell a kept list from one that was
    // never filled.
    server.seed("/employee",
                {Employee::create({.id = "e1", .firstName = "Ali", .businessId = "b1"}).toJson()});
    runCoroutine(punches.loadEmployees());
    ASSERT_EQ(punches.employees.size(), 1u);
    // A box that is not open is the one failure a grid raises.
    server.stop();
    // With the server stopped the grid has to fall back on the box, and the one for this business
    // was never opened, so both sources fail. The controller must swallow that and leave the list
    // alone.
    session.businessId = QStringLiteral("b-closed");
    EXPECT_NO_THROW(runCoroutine(punches.loadEmployees()));
    EXPECT_EQ(punches.employees.size(), 1u);
}

// Each record arrives with another corporation and business and marked passive, so a value passed
// through unchanged would fail. The punch also claims to come from a device and must leave as
// MANUAL.
TEST_F(AttendanceControllersTest, AManualPunchIsActiveManualAndOfTheSelectionWhateverItHeld) {
    runCoroutine(punches.saveRecord(AttendanceLog{.id = "p1",
                                                  .corporationId = "c-eski",
                                                  .businessId = "b-eski",
                                                  .source = "DEVICE",
                                                  .passive = true}));
    const Json punch = server.requestsTo("POST", "/attendance-log").at(0).json();
    EXPECT_EQ(punch["source"], "MANUAL");
    EXPECT_EQ(punch["passive"], false);
    EXPECT_EQ(punch["corporationId"], "c1");
    EXPECT_EQ(punch["businessId"], "b1");

    runCoroutine(settings.saveRecord(PdksSetting{
        .id = "s1", .corporationId = "c-eski", .businessId = "b-eski", .passive = true}));
    const Json setting = server.requestsTo("POST", "/pdks-setting").at(0).json();
    EXPECT_EQ(setting["passive"], false);
    EXPECT_EQ(setting["corporationId"], "c1");
    EXPECT_EQ(setting["businessId"], "b1");
}

}  // namespace

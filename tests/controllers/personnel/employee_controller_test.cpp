// The employee controller against the test application server with real
// boxes: its list request, and what it sets on a record before the service.

#include "controllers/personnel/employee_controller.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"

namespace {

// Checks the employee list request, the fields set on a record before it is saved or updated, and
// the loading flag after a failure. Signing in selects corporation c1 and business b1, which the
// requests must then carry. Tests look at the body the server received, so they cover the
// controller and its service together.
class EmployeeControllerTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    EmployeeService service;
    EmployeeController controller{service};
};

TEST_F(EmployeeControllerTest, TheListAsksForTheSelectedBusinesssActiveEmployeesByFirstName) {
    runCoroutine(controller.grid(nullptr));
    EXPECT_EQ(server.lastRequest().json(), Json::parse(R"({"filters":[
        {"propertyName":"passive","filterType":"equal","filterValue":[false]},
        {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}],
        "page":0,"pageSize":100,"sortField":"firstName","sortOrder":1})"));

    // Without a selected business the filter is left out altogether, not sent with an empty id, so
    // only the passive filter remains.
    session.businessId.reset();
    runCoroutine(controller.grid(nullptr));
    EXPECT_EQ(
        server.lastRequest().json()["filters"],
        Json::parse(R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]}])"));
    EXPECT_EQ(server.lastRequest().json()["pageSize"], 100);
}

// The record comes in passive and with other ids, so a value that is merely passed on would fail.
// A save replaces all three fields.
TEST_F(EmployeeControllerTest, ASaveTakesTheSessionsSelectionAndAnUpdateMakesTheRecordActive) {
    runCoroutine(controller.saveRecord(
        Employee{.id = "e1", .corporationId = "c-eski", .businessId = "b-eski", .passive = true}));
    const Json created = server.requestsTo("POST", "/employee").at(0).json();
    EXPECT_EQ(created["corporationId"], "c1");
    EXPECT_EQ(created["businessId"], "b1");
    EXPECT_EQ(created["passive"], false);

    // Also arrives passive, so the false in the request can only have been set on the way.
    runCoroutine(controller.updateRecord(Employee{.id = "e1", .passive = true}));
    EXPECT_EQ(server.requestsTo("PUT", "/employee").at(0).json()["passive"], false);
}

TEST_F(EmployeeControllerTest, ATerminationClearsTheLoadingFlagAlsoWhenItFails) {
    server.script("POST", "/employee/e1/terminate", ScriptedResponse::json(403, {}));
    // The exception must reach the caller, and the flag has to be cleared on that way out too, or
    // the view would go on showing a load.
    EXPECT_THROW(runCoroutine(controller.terminateEmployee("e1", DateTime::now())), ApiException);
    EXPECT_FALSE(controller.isLoading());
}

}  // namespace

// The device-role service against the test application server with real
// boxes: the list's box fallback, the assignment's answers and the offline
// removal.

#include "services/personnel/employee_device_role_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"

namespace {

// Goes through the model's own toJson, so seeded and boxed records have the shape the service
// reads. Every role is on the same device; tests tell them apart by id and employee.
Json deviceRoleJson(const char* id, const char* employeeId, const char* role = "USER") {
    return EmployeeDeviceRole{.id = QString::fromLatin1(id),
                              .employeeId = QString::fromLatin1(employeeId),
                              .deviceId = u"d1"_qs,
                              .role = QString::fromLatin1(role)}
        .toJson();
}

// Signed in before each test, since the box names below and the stamp on a saved role depend on
// the session.
class EmployeeDeviceRoleServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString rolesBox() const { return businessBox("employee_device_roles"); }
    QString journal() const { return businessBox("sync_journal"); }

    // A role without an id becomes an empty text, so it shows up in a failed comparison instead of
    // being dropped.
    static std::vector<std::string> idsOf(const std::vector<EmployeeDeviceRole>& roles) {
        std::vector<std::string> ids;
        for (const EmployeeDeviceRole& role : roles) {
            ids.push_back(role.id.value_or(QString()).toStdString());
        }
        return ids;
    }

    EmployeeDeviceRoleService roles;
};

// The first read is answered by the server and leaves r1 in the box; the second is refused and
// must be answered from that box.
TEST_F(EmployeeDeviceRoleServiceTest, TheServersRolesAreBoxedAndOtherwiseTheBoxAnswers) {
    server.seed("/employee-device-role", {deviceRoleJson("r1", "e1"), deviceRoleJson("r2", "e2")});
    EXPECT_EQ(idsOf(runCoroutine(roles.byEmployee("e1"))), std::vector<std::string>{"r1"});
    EXPECT_EQ(server.lastRequest().target, "/employee-device-role/by-employee/e1");
    EXPECT_EQ(storedIds(rolesBox()), std::vector<std::string>{"r1"});

    // The box now holds r1, r3 and r4. The fallback keeps to the employee, which drops r4, but
    // does not drop passive roles, so r3 stays in the answer.
    Json passive = deviceRoleJson("r3", "e1");
    passive["passive"] = true;
    putStored(rolesBox(), {passive, deviceRoleJson("r4", "e2")});
    // For this list even a refusal with 403 falls back to the box, while a refused assignment
    // raises.
    server.script("GET", "/employee-device-role/by-employee/e1",
                  ScriptedResponse::json(403, Json{{"message", "Yetkisiz"}}));
    EXPECT_EQ(idsOf(runCoroutine(roles.byEmployee("e1"))), (std::vector<std::string>{"r1", "r3"}));
}

TEST_F(EmployeeDeviceRoleServiceTest, AnAssignmentIsPostedToAssignStampedAndBoxed) {
    EmployeeDeviceRole role = EmployeeDeviceRole::create(
        {.employeeId = u"e1"_qs, .deviceId = u"d1"_qs, .role = u"MANAGER"_qs});
    // A stale name is put in first, so the check below proves that the signed-in user overwrites
    // it and does not merely fill a gap.
    role.updatedBy = u"eski"_qs;
    const std::optional<EmployeeDeviceRole> saved = runCoroutine(roles.assign(role));
    ASSERT_TRUE(saved);
    EXPECT_EQ(server.lastRequest().target, "/employee-device-role/assign");
    EXPECT_EQ(server.lastRequest().json()["updatedBy"], "ayse");
    EXPECT_EQ(storedIds(rolesBox()), std::vector<std::string>{saved->id->toStdString()});
    EXPECT_TRUE(commands(journal()).empty());
}

// The status says the server took the assignment, although the body cannot be read as a role.
// Journaling it would send the same creation again, and there is no record to box, so the caller
// gets an empty answer.
TEST_F(EmployeeDeviceRoleServiceTest, AnUnreadableSuccessIsNeitherJournaledNorBoxed) {
    server.script("POST", "/employee-device-role/assign",
                  ScriptedResponse::text(200, "{\"passive\": 3}", "application/json"));
    const std::optional<EmployeeDeviceRole> saved = runCoroutine(
        roles.assign(EmployeeDeviceRole::create({.employeeId = u"e1"_qs, .deviceId = u"d1"_qs})));
    EXPECT_EQ(saved, std::nullopt);
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_TRUE(storedIds(rolesBox()).empty());
}

// A refusal is the server's decision and not a lost connection, so nothing may be queued for
// another try.
TEST_F(EmployeeDeviceRoleServiceTest, ARefusedAssignmentRaises) {
    server.script("POST", "/employee-device-role/assign",
                  ScriptedResponse::json(409, Json{{"message", "Var"}}));
    EXPECT_THROW(runCoroutine(roles.assign(EmployeeDeviceRole::create({.employeeId = u"e1"_qs}))),
                 ApiException);
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(EmployeeDeviceRoleServiceTest, OutOfReachAssignAndRevokeAreJournaled) {
    putStored(rolesBox(), {deviceRoleJson("r1", "e1")});
    server.stop();
    // The role is built without create() and so carries no id. The service has to supply one,
    // because the box and the journal both file the role under it.
    const std::optional<EmployeeDeviceRole> saved =
        runCoroutine(roles.assign(EmployeeDeviceRole{.employeeId = u"e1"_qs}));
    ASSERT_TRUE(saved && saved->id);
    const std::optional<EmployeeDeviceRole> removed = runCoroutine(roles.revoke("r1"));
    ASSERT_TRUE(removed);
    // r9 is not in the box, so there is nothing to remove: the answer is empty and the journal
    // stays at the two entries checked below.
    EXPECT_EQ(runCoroutine(roles.revoke("r9")), std::nullopt);

    // The journal keeps the order of the calls, the creation before the deletion, and the box
    // already shows the outcome of both: r1 is gone and the new role is there.
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(queued[0]->id(), *saved->id);
    EXPECT_EQ(queued[1]->action(), "DELETE");
    EXPECT_EQ(queued[1]->id(), u"r1"_qs);
    EXPECT_EQ(storedIds(rolesBox()), std::vector<std::string>{saved->id->toStdString()});
}

}  // namespace

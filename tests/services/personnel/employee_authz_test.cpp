/*
 * Checks what the signed-in user's claims allow on the employees of a business. Each row of the
 * table turns groups and roles into permissions and places them in a fake session, which stands in
 * the registry for the length of the test. The checks under test receive only a business id and
 * find the session themselves, so the permissions must be set before they are asked.
 */
#include "services/personnel/employee_authz.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/registry.h"

namespace {

// The claims of one user, the business asked about and the two expected answers. An absent
// business id and an empty one are separate cases.
struct EmployeeAuthzCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    std::optional<QString> businessId;
    bool canManage;
    bool canEdit;
};

// The names contain spaces and cannot serve as test names, so the tests are numbered and a failure
// prints the case through this operator.
std::ostream& operator<<(std::ostream& out, const EmployeeAuthzCase& c) {
    return out << c.name;
}

class EmployeeAuthzTable : public ::testing::TestWithParam<EmployeeAuthzCase> {
protected:
    FakeSession session;
    // Declared after the session because members are destroyed in reverse order: the override ends
    // while the session it refers to still exists.
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_P(EmployeeAuthzTable, AsksTheSessionForTheRolesOfTheBusiness) {
    const EmployeeAuthzCase& c = GetParam();
    session.currentPermissions = UserPermissions::fromClaims(c.groups, c.roles);
    EXPECT_EQ(EmployeeAuthz::canManage(c.businessId), c.canManage);
    EXPECT_EQ(EmployeeAuthz::canEdit(c.businessId), c.canEdit);
}

// Builds a group path such as "/BUSINESS_b1/EmployeeManager/Admin".
QString employeeGroup(const char* role, const char* business = "b1",
                      const char* module = "EmployeeManager") {
    return u"/BUSINESS_%1/%2/%3"_qs.arg(QString::fromUtf8(business), QString::fromUtf8(module),
                                        QString::fromUtf8(role));
}

// The admin role holds everywhere, even with no business; a group counts only for its own business
// and module. Editor is the row where the two answers differ.
INSTANTIATE_TEST_SUITE_P(
    Roles, EmployeeAuthzTable,
    ::testing::Values(
        EmployeeAuthzCase{"global administrator", {}, {u"admin"_qs}, u"b1"_qs, true, true},
        EmployeeAuthzCase{
            "global administrator without a business", {}, {u"admin"_qs}, std::nullopt, true, true},
        EmployeeAuthzCase{"Admin", {employeeGroup("Admin")}, {}, u"b1"_qs, true, true},
        EmployeeAuthzCase{"Editor", {employeeGroup("Editor")}, {}, u"b1"_qs, false, true},
        EmployeeAuthzCase{"Viewer", {employeeGroup("Viewer")}, {}, u"b1"_qs, false, false},
        EmployeeAuthzCase{"Admin of another business",
                          {employeeGroup("Admin", "b2")},
                          {},
                          u"b1"_qs,
                          false,
                          false},
        EmployeeAuthzCase{"Admin of another module",
                          {employeeGroup("Admin", "b1", "PdksManager")},
                          {},
                          u"b1"_qs,
                          false,
                          false},
        EmployeeAuthzCase{"Admin but no business selected",
                          {employeeGroup("Admin")},
                          {},
                          std::nullopt,
                          false,
                          false},
        EmployeeAuthzCase{
            "Admin and an empty business id", {employeeGroup("Admin")}, {}, u""_qs, false, false}));

}  // namespace

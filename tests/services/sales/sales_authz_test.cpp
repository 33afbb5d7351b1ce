/*
 * Checks who may edit and who may delete sales, as a table of group and role claims. Each case
 * turns its claims into permissions on a fake session, which stands in for the registered
 * SessionContext while the test runs. The static SalesAuthz questions are then asked for the
 * case's business, so the permissions have to be set first.
 */
#include "services/sales/sales_authz.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/registry.h"

namespace {

struct SalesAuthzCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    std::optional<QString> businessId;
    bool canEdit;
    bool canDelete;
};

// GoogleTest prints a failing parameter with this, so the case names can be phrases with spaces.
std::ostream& operator<<(std::ostream& out, const SalesAuthzCase& c) {
    return out << c.name;
}

class SalesAuthzTable : public ::testing::TestWithParam<SalesAuthzCase> {
protected:
    FakeSession session;
    // Declared after session because members are destroyed in reverse: the override ends while the
    // session it refers to still exists.
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_P(SalesAuthzTable, AsksTheSessionForTheSalesRolesOfTheBusiness) {
    const SalesAuthzCase& c = GetParam();
    session.currentPermissions = UserPermissions::fromClaims(c.groups, c.roles);
    EXPECT_EQ(SalesAuthz::canEdit(c.businessId), c.canEdit);
    EXPECT_EQ(SalesAuthz::canDelete(c.businessId), c.canDelete);
}

// With the default module, "Editor" gives "/BUSINESS_b1/SalesManager/Editor".
QString salesGroup(const char* role, const char* module = "SalesManager") {
    return u"/BUSINESS_b1/%1/%2"_qs.arg(QString::fromUtf8(module), QString::fromUtf8(role));
}

// An Admin group counts only for its own module and with a business given, whereas the global
// admin role passes even without one.
INSTANTIATE_TEST_SUITE_P(
    Roles, SalesAuthzTable,
    ::testing::Values(
        SalesAuthzCase{"Viewer", {salesGroup("Viewer")}, {}, u"b1"_qs, false, false},
        SalesAuthzCase{"Editor", {salesGroup("Editor")}, {}, u"b1"_qs, true, false},
        SalesAuthzCase{"Admin", {salesGroup("Admin")}, {}, u"b1"_qs, true, true},
        SalesAuthzCase{"Admin of another module",
                       {salesGroup("Admin", "AssetManager")},
                       {},
                       u"b1"_qs,
                       false,
                       false},
        SalesAuthzCase{"Admin but no business selected",
                       {salesGroup("Admin")},
                       {},
                       std::nullopt,
                       false,
                       false},
        SalesAuthzCase{"global administrator without a business",
                       {},
                       {u"admin"_qs},
                       std::nullopt,
                       true,
                       true}));

}  // namespace

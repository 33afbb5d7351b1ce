/*
 * Checks the two stock permissions, creating an item and operating on stock, against a table of
 * group and role claims. Each row's claims become the permissions of a fake session, which the
 * Registry hands out in place of the real one. StockAuthz is then asked with nothing but the
 * business id and has to find the session itself, so no server or sign-in takes part.
 */
#include "services/inventory/stock_authz.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/registry.h"

namespace {

struct StockAuthzCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    std::optional<QString> businessId;
    bool canCreateItem;
    bool canOperate;
};

std::ostream& operator<<(std::ostream& out, const StockAuthzCase& c) {
    return out << c.name;
}

class StockAuthzTable : public ::testing::TestWithParam<StockAuthzCase> {
protected:
    FakeSession session;
    // Declared after the session it points to, so the override is undone before the session is
    // destroyed.
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_P(StockAuthzTable, AsksTheSessionForTheStockRolesOfTheBusiness) {
    const StockAuthzCase& c = GetParam();
    // Must come before the two questions, whose answers depend on the session's current
    // permissions.
    session.currentPermissions = UserPermissions::fromClaims(c.groups, c.roles);
    EXPECT_EQ(StockAuthz::canCreateItem(c.businessId), c.canCreateItem);
    EXPECT_EQ(StockAuthz::canOperate(c.businessId), c.canOperate);
}

// Builds a group path as the claims carry it: "Operator" gives
// "/BUSINESS_b1/StockManager/Operator".
QString stockGroup(const char* role, const char* business = "b1") {
    return u"/BUSINESS_%1/StockManager/%2"_qs.arg(QString::fromUtf8(business),
                                                   QString::fromUtf8(role));
}

// The global admin role passes even without a business. A group counts for its own business and
// the StockManager module alone, and gives nothing while no business is selected. Within it, Admin
// may do both, Operator may just operate and Viewer neither.
INSTANTIATE_TEST_SUITE_P(
    Roles, StockAuthzTable,
    ::testing::Values(
        StockAuthzCase{"global administrator with a business", {}, {u"admin"_qs}, u"b1"_qs, true,
                       true},
        StockAuthzCase{"global administrator without a business", {}, {u"admin"_qs},
                       std::nullopt, true, true},
        StockAuthzCase{"Admin", {stockGroup("Admin")}, {}, u"b1"_qs, true, true},
        StockAuthzCase{"Operator", {stockGroup("Operator")}, {}, u"b1"_qs, false, true},
        StockAuthzCase{"Viewer", {stockGroup("Viewer")}, {}, u"b1"_qs, false, false},
        StockAuthzCase{"Admin of another business", {stockGroup("Admin", "b2")}, {}, u"b1"_qs,
                       false, false},
        StockAuthzCase{"Admin with no business selected", {stockGroup("Admin")}, {},
                       std::nullopt, false, false},
        StockAuthzCase{"Admin of another module",
                       {u"/BUSINESS_b1/FinanceManager/Admin"_qs}, {}, u"b1"_qs, false, false}));

}  // namespace

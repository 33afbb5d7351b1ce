/*
 * Checks who may edit and who may delete an asset for a given business id. Each table row holds
 * claims and the two expected answers; the fixture overrides the registry's session with a fake
 * one, and the test turns the claims into that session's permissions before it asks both
 * questions.
 */
#include "services/assets/asset_authz.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/registry.h"

namespace {

struct AssetAuthzCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    std::optional<QString> businessId;
    bool canEdit;
    bool canDelete;
};

std::ostream& operator<<(std::ostream& out, const AssetAuthzCase& c) {
    return out << c.name;
}

class AssetAuthzTable : public ::testing::TestWithParam<AssetAuthzCase> {
protected:
    FakeSession session;
    // Declared after the session it refers to, so it is built later and destroyed first, while
    // that session still exists.
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_P(AssetAuthzTable, AsksTheSessionForTheAssetRolesOfTheBusiness) {
    const AssetAuthzCase& c = GetParam();
    session.currentPermissions = UserPermissions::fromClaims(c.groups, c.roles);
    EXPECT_EQ(AssetAuthz::canEdit(c.businessId), c.canEdit);
    EXPECT_EQ(AssetAuthz::canDelete(c.businessId), c.canDelete);
}

// Builds the group path of business b1: the role "Editor" gives
// "/BUSINESS_b1/AssetManager/Editor".
QString assetGroup(const char* role, const char* module = "AssetManager") {
    return u"/BUSINESS_b1/%1/%2"_qs.arg(QString::fromUtf8(module), QString::fromUtf8(role));
}

// A group counts only for its own module and with a business given: Admin of b1 gets nothing for
// nullopt, while the global "admin" role passes both checks without a business.
INSTANTIATE_TEST_SUITE_P(
    Roles, AssetAuthzTable,
    ::testing::Values(
        AssetAuthzCase{"Viewer", {assetGroup("Viewer")}, {}, u"b1"_qs, false, false},
        AssetAuthzCase{"Editor", {assetGroup("Editor")}, {}, u"b1"_qs, true, false},
        AssetAuthzCase{"Admin", {assetGroup("Admin")}, {}, u"b1"_qs, true, true},
        AssetAuthzCase{"Admin of another module",
                       {assetGroup("Admin", "SalesManager")},
                       {},
                       u"b1"_qs,
                       false,
                       false},
        AssetAuthzCase{"Admin but no business selected",
                       {assetGroup("Admin")},
                       {},
                       std::nullopt,
                       false,
                       false},
        AssetAuthzCase{"global administrator without a business",
                       {},
                       {u"admin"_qs},
                       std::nullopt,
                       true,
                       true}));

}  // namespace

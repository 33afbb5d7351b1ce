/*
 * Checks how two lists of strings, group paths and plain role names, turn into permissions, and
 * how those permissions answer questions about businesses, modules and roles. The UserPermissions
 * tests build a value with fromClaims and query it directly. The BusinessRoleAuthz tests go one
 * step further: they put such a value into a fake session that a scoped registry override
 * supplies, so the static checks have to find it there. The last test installs no override and
 * expects an exception.
 */
#include "util/user_permissions.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "util/business_role_authz.h"
#include "util/registry.h"

namespace {

using Roles = QSet<QString>;

TEST(UserPermissions, AdminInAnyLetterCaseMakesAnAdministratorWhoPassesEveryTest) {
    for (const QString& role : {u"admin"_qs, u"Admin"_qs, u"ADMIN"_qs}) {
        const auto permissions = UserPermissions::fromClaims({}, {role});
        EXPECT_TRUE(permissions.isGlobalAdmin()) << role.toStdString();
        // The group list is empty, so these two checks can pass only because an administrator
        // skips the lookup, even for an unknown or null business id.
        EXPECT_TRUE(permissions.hasModuleAccess(u"unknown"_qs, u"FinanceManager"_qs));
        EXPECT_TRUE(permissions.hasRoleInModule(QString(), u"FinanceManager"_qs, u"Editor"_qs));
    }
    // The whole name has to match; beginning with "admin" is not enough.
    EXPECT_FALSE(UserPermissions::fromClaims({}, {u"administrator"_qs}).isGlobalAdmin());
}

TEST(UserPermissions, CorporationsComeFromUpperCaseCorpRoles) {
    const auto permissions = UserPermissions::fromClaims(
        {}, {u"CORP_7"_qs, u"CORP_"_qs, u"corp_8"_qs, u"CORP_7"_qs, u"CORP_9"_qs});
    // "CORP_" has no id after the prefix, "corp_8" fails on letter case, and the repeated "CORP_7"
    // collapses in the set, which leaves 7 and 9.
    EXPECT_EQ(permissions.corporationIds(), (QSet<QString>{u"7"_qs, u"9"_qs}));
}

struct GroupCase {
    const char* path;
    bool counts;
};

std::ostream& operator<<(std::ostream& out, const GroupCase& c) {
    return out << c.path;
}

class GroupPath : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupPath, CountsOnlyAsBusinessModuleRole) {
    const auto permissions = UserPermissions::fromClaims({QString::fromUtf8(GetParam().path)}, {});
    EXPECT_EQ(permissions.hasRoleInModule(u"42"_qs, u"FinanceManager"_qs, u"Editor"_qs),
              GetParam().counts)
        << GetParam().path;
    // A refused path must not leave its business behind either: "/BUSINESS_42/FinanceManager"
    // yields no role and no id 42.
    EXPECT_EQ(!permissions.businessIds().isEmpty(), GetParam().counts) << GetParam().path;
}

// Empty segments are ignored, so missing, doubled or trailing slashes change nothing, but exactly
// three segments must remain: adding "Extra" makes four and the path is refused.
INSTANTIATE_TEST_SUITE_P(Permissions, GroupPath,
                         ::testing::Values(GroupCase{"/BUSINESS_42/FinanceManager/Editor", true},
                                           GroupCase{"BUSINESS_42/FinanceManager/Editor", true},
                                           GroupCase{"//BUSINESS_42//FinanceManager/Editor/", true},
                                           GroupCase{"/BUSINESS_42/FinanceManager/Editor/Extra",
                                                     false},
                                           GroupCase{"/BUSINESS_42/FinanceManager", false},
                                           GroupCase{"/business_42/FinanceManager/Editor", false},
                                           GroupCase{"/BUSINESS_/FinanceManager/Editor", false},
                                           GroupCase{"/REPORTFOLDER_3/Reports/Viewer", false}));

TEST(UserPermissions, RolesCollectPerModuleAndKeepTheirCase) {
    const auto permissions = UserPermissions::fromClaims(
        {u"/BUSINESS_42/FinanceManager/Editor"_qs, u"/BUSINESS_42/FinanceManager/Editor"_qs,
         u"/BUSINESS_42/FinanceManager/Viewer"_qs, u"/BUSINESS_7/PdksManager/Admin"_qs},
        {});
    EXPECT_EQ(permissions.businessModuleRoles()[u"42"_qs][u"FinanceManager"_qs],
              (Roles{u"Editor"_qs, u"Viewer"_qs}));
    EXPECT_EQ(permissions.businessIds(), (QSet<QString>{u"42"_qs, u"7"_qs}));
    EXPECT_FALSE(permissions.hasRoleInModule(u"42"_qs, u"FinanceManager"_qs, u"editor"_qs));
    EXPECT_TRUE(permissions.hasModuleAccess(u"7"_qs, u"PdksManager"_qs));
    // "Admin" arrived in a group path, so it is a role inside PdksManager of business 7 and does
    // not open other modules.
    EXPECT_FALSE(permissions.hasModuleAccess(u"7"_qs, u"FinanceManager"_qs));
    EXPECT_FALSE(permissions.hasModuleAccess(u"99"_qs, u"PdksManager"_qs));
    EXPECT_FALSE(permissions.hasModuleAccess(QString(), u"PdksManager"_qs));
    EXPECT_FALSE(UserPermissions::empty().hasModuleAccess(u"7"_qs, u"PdksManager"_qs));
}

class BusinessRoleAuthzTest : public ::testing::Test {
protected:
    FakeSession session;
    // Declared after session, so it is destroyed first and the override ends while the session
    // still exists.
    Registry::ScopedOverride<SessionContext> scoped{session};
};

TEST_F(BusinessRoleAuthzTest, NeedsOneOfTheRolesInTheGivenBusiness) {
    session.currentPermissions =
        UserPermissions::fromClaims({u"/BUSINESS_42/AssetManager/Editor"_qs}, {});
    EXPECT_TRUE(
        BusinessRoleAuthz::hasRole(u"AssetManager"_qs, u"42"_qs, {u"Admin"_qs, u"Editor"_qs}));
    EXPECT_FALSE(BusinessRoleAuthz::hasRole(u"AssetManager"_qs, u"42"_qs, {u"Viewer"_qs}));
    EXPECT_FALSE(BusinessRoleAuthz::hasRole(u"AssetManager"_qs, u"43"_qs, {u"Editor"_qs}));
    // An empty list of accepted roles matches nobody but an administrator.
    EXPECT_FALSE(BusinessRoleAuthz::hasRole(u"AssetManager"_qs, u"42"_qs, {}));
    EXPECT_FALSE(BusinessRoleAuthz::hasRole(u"AssetManager"_qs, QString(), {u"Editor"_qs}));
    EXPECT_FALSE(BusinessRoleAuthz::isGlobalAdmin());
}

TEST_F(BusinessRoleAuthzTest, AnAdministratorPassesEvenWithoutABusiness) {
    session.currentPermissions = UserPermissions::fromClaims({}, {u"Admin"_qs});
    EXPECT_TRUE(BusinessRoleAuthz::hasRole(u"AssetManager"_qs, QString(), {}));
    EXPECT_TRUE(BusinessRoleAuthz::isGlobalAdmin());
}

// A plain TEST, so no fixture installs a session. GoogleTest wants one fixture class per suite,
// hence a suite name other than BusinessRoleAuthzTest.
TEST(BusinessRoleAuthz, ReadsTheSessionOfTheMomentAndFailsLoudlyWithoutOne) {
    EXPECT_THROW(BusinessRoleAuthz::isGlobalAdmin(), RegistryError);
}

}  // namespace

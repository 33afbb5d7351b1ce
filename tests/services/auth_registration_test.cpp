// The fixtures' session is found under the names the program gives its own,
// so whatever looks the session up (the role test, the business page) works
// in every test as it does in the program.

#include <gtest/gtest.h>

#include "auth_fixture.h"
#include "support/gtest_printers.h"
#include "util/business_role_authz.h"

namespace {

using SessionRegistration = AuthFixture;

TEST_F(SessionRegistration, TheRoleTestAndTheSessionsOtherNamesReachTheFixturesSession) {
    seedTenant();
    setUser(Json::array(), {"/BUSINESS_b1/SalesManager/Editor"});
    ASSERT_TRUE(signIn());

    EXPECT_TRUE(BusinessRoleAuthz::hasRole(u"SalesManager"_qs, u"b1"_qs, {u"Admin"_qs, u"Editor"_qs}));
    EXPECT_FALSE(BusinessRoleAuthz::hasRole(u"SalesManager"_qs, u"b1"_qs, {u"Admin"_qs}));
    EXPECT_FALSE(BusinessRoleAuthz::isGlobalAdmin());

    Registry& registry = Registry::global();
    EXPECT_EQ(&registry.find<AuthService>(), auth.get());
    EXPECT_EQ(&registry.find<SessionContext>(), static_cast<SessionContext*>(auth.get()));
    EXPECT_EQ(&registry.find<SessionScope>(), static_cast<SessionScope*>(auth.get()));
    EXPECT_EQ(&registry.find<SessionCorporations>(), static_cast<SessionCorporations*>(auth.get()));

    // A new start registers the new session in the old one's place.
    restart();
    EXPECT_EQ(&registry.find<SessionCorporations>(), static_cast<SessionCorporations*>(auth.get()));
}

}  // namespace

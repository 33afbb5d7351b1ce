// The session ends the scopes its user and selection leave, against the
// identity and application peers: a state of each scope watches which steps
// of a session drop it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "auth_fixture.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/scoped_state.h"

namespace {

// Counts the calls to dropScopedState instead of clearing anything, so a test can see which scopes
// a session step ended.
class DropCountingState : public ScopedState {
public:
    explicit DropCountingState(StateScope scope) : ScopedState(scope) {}
    int drops = 0;

protected:
    void dropScopedState() override { ++drops; }
};

// The steps share one session and run in order, so what a step should drop depends on what the
// step before it left selected.
struct SessionStep {
    const char* name;
    std::function<void()> act;
    // Whether the user's, the corporation's and the business's state went.
    bool user;
    bool corporation;
    bool business;
};

class SessionScopes : public AuthFixture {
protected:
    void selectCorporation(const char* id) {
        // An id that is not in the session's list selects nothing and reports nothing; a wrong id
        // would show up only as missing drops.
        for (const Corporation& corporation : auth->corporations()) {
            if (corporation.id == QLatin1String(id)) {
                auth->selectCorporation(corporation);
            }
        }
    }
    void selectBusiness(const char* id) {
        for (const Business& business : auth->businesses()) {
            if (business.id == QLatin1String(id)) {
                auth->selectBusiness(business);
            }
        }
    }
};

TEST_F(SessionScopes, EachStepEndsTheScopesItLeavesAndNoOther) {
    seedTenant();
    DropCountingState user(StateScope::User);
    DropCountingState corporation(StateScope::Corporation);
    DropCountingState business(StateScope::Business);
    // Sign-in selects c2 with b2. Moving to c1 therefore changes the business as well, b1 is then
    // another business of c1, and choosing b1 again changes nothing. An ASSERT that fails in a
    // lambda leaves just that lambda, so the loop still checks the drops.
    const std::vector<SessionStep> steps{
        {"sign-in", [this] { ASSERT_TRUE(signIn()); }, true, true, true},
        {"token refresh", [this] { ASSERT_TRUE(runCoroutine(auth->refreshToken())); }, false,
         false, false},
        {"another corporation", [this] { selectCorporation("c1"); }, false, true, true},
        {"another business of it", [this] { selectBusiness("b1"); }, false, false, true},
        {"the same business again", [this] { selectBusiness("b1"); }, false, false, false},
        {"another user signs in over the session",
         [this] {
             // The new "sub" makes this another user, while baseUrl still names the test server.
             identity.setUser({{"sub", "u-mehmet"},
                               {"preferred_username", "mehmet"},
                               {"baseUrl", server.baseUrl()},
                               {"roles", {"admin"}},
                               {"groups", Json::array()}});
             ASSERT_TRUE(signIn());
         },
         true, true, true},
        {"sign-out", [this] { runCoroutine(auth->logout()); }, true, true, true},
    };
    for (const SessionStep& step : steps) {
        SCOPED_TRACE(step.name);
        // Reset before the step, so that the counts show this step's drops and not those of
        // earlier ones.
        user.drops = corporation.drops = business.drops = 0;
        step.act();
        // One step may drop a state more than once; the test asks just whether it was dropped.
        EXPECT_EQ(user.drops > 0, step.user);
        EXPECT_EQ(corporation.drops > 0, step.corporation);
        EXPECT_EQ(business.drops > 0, step.business);
    }
}

}  // namespace

/*
 * Checks the way of a sign-in link from its source to the exchange of its code. A table of links
 * tests how the code is read from one link, a scripted source tests when the router listens and
 * what it hands on, and the last test covers the source that takes its link from the launch
 * arguments.
 */
#include "app/deep_link_router.h"
#include "app/launch_argument_deep_links.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/deep_link_source.h"
#include "support/gtest_printers.h"

namespace {

struct CallbackCase {
    const char* name;
    const char* link;
    // nullopt means the link is ignored; an empty string is a code and is handed on.
    std::optional<QString> code;
};

class CallbackLinks : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(CallbackLinks, ExchangeACodeOrAreIgnored) {
    EXPECT_EQ(DeepLinkRouter::callbackCode(QString::fromUtf8(GetParam().link)), GetParam().code);
}

// The rows fix how a link is read. The fragment is cut off before the query is looked for, so
// "callback#done?code=9" has no query. The value is then decoded: "a%2Fb%20c" becomes "a/b c", and
// a plus becomes a space. The start of the link is compared with its letter case, while further
// characters such as "/extra" may follow before the query.
INSTANTIATE_TEST_SUITE_P(
    DeepLinkRouter, CallbackLinks,
    ::testing::Values(
        CallbackCase{"CallbackWithCode", "velkora://callback?code=abc.123", "abc.123"},
        CallbackCase{"CodeAmongOtherParameters",
                     "velkora://callback?session_state=s1&code=k9&state=x", "k9"},
        CallbackCase{"PercentEncodedCode", "velkora://callback?code=a%2Fb%20c", "a/b c"},
        CallbackCase{"PlusIsASpace", "velkora://callback?code=a+b", "a b"},
        CallbackCase{"FragmentIsNotPartOfTheQuery", "velkora://callback?x=1#code=9", std::nullopt},
        CallbackCase{"QuestionMarkInsideTheFragmentStartsNoQuery",
                     "velkora://callback#done?code=9", std::nullopt},
        CallbackCase{"FurtherCharactersBeforeTheQueryStillCount", "velkora://callback/extra?code=z",
                     "z"},
        CallbackCase{"EmptyCodeIsStillACode", "velkora://callback?code=", ""},
        CallbackCase{"CancelledSignInHasNoCode", "velkora://callback?error=access_denied&state=x",
                     std::nullopt},
        CallbackCase{"NoQuery", "velkora://callback", std::nullopt},
        CallbackCase{"AnotherPath", "velkora://open?code=abc", std::nullopt},
        CallbackCase{"AnotherScheme", "https://callback?code=abc", std::nullopt},
        CallbackCase{"SchemeLetterCaseCounts", "VELKORA://callback?code=abc", std::nullopt},
        CallbackCase{"CodeOnlyAsAParameterName", "velkora://callback?mycode=abc", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// A source whose launch link and forwarded links a test controls.
class ScriptedDeepLinks : public DeepLinkSource {
public:
    explicit ScriptedDeepLinks(std::optional<QString> initial) : m_initial(std::move(initial)) {}
    std::optional<QString> takeInitialLink() override {
        // Moving out of an optional would leave it engaged; the exchange empties it, so a second
        // call gets nullopt.
        return std::exchange(m_initial, std::nullopt);
    }
    void forward(const QString& link) { Q_EMIT linkReceived(link); }

private:
    std::optional<QString> m_initial;
};

// Runs the router through its life: a link before the start is lost, the launch link is handed on
// at the start, and later links are handed on if they carry a code.
TEST(DeepLinkRouter, HandsOnTheLaunchLinkOnceAndEveryForwardedCallback) {
    ScriptedDeepLinks source(QStringLiteral("velkora://callback?code=cold"));
    QStringList exchanged;
    DeepLinkRouter router(source, [&exchanged](const QString& link, const QString& code) {
        exchanged << code + QStringLiteral(" <- ") + link;
    });
    source.forward(QStringLiteral("velkora://callback?code=early"));  // before start: not heard
    router.start();
    // A second start must change nothing. Connected twice, the router would list "warm" twice
    // below.
    router.start();
    source.forward(QStringLiteral("velkora://callback?error=cancelled"));
    source.forward(QStringLiteral("velkora://callback?code=warm"));
    EXPECT_EQ(exchanged, (QStringList{QStringLiteral("cold <- velkora://callback?code=cold"),
                                      QStringLiteral("warm <- velkora://callback?code=warm")}));
    // The router has taken the launch link out of the source, so nobody can exchange the same code
    // again.
    EXPECT_EQ(source.takeInitialLink(), std::nullopt);
}

}  // namespace

namespace {

// The first matching argument wins and is returned as written, capital V included, since this
// search ignores the scheme's letter case. The second call gives nullopt and does not move on to
// the link with code 2.
TEST(LaunchArgumentDeepLinks, GivesTheFirstVelkoraArgumentToTheFirstTakerOnly) {
    LaunchArgumentDeepLinks links({QStringLiteral("--verbose"),
                                   QStringLiteral("Velkora://callback?code=1"),
                                   QStringLiteral("velkora://callback?code=2")});
    EXPECT_EQ(links.takeInitialLink(), QStringLiteral("Velkora://callback?code=1"));
    EXPECT_EQ(links.takeInitialLink(), std::nullopt);
    EXPECT_EQ(LaunchArgumentDeepLinks({QStringLiteral("--verbose")}).takeInitialLink(),
              std::nullopt);
}

}  // namespace

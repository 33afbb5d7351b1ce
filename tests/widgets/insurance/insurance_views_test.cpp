// The views the insurance and project pages share: the due badge, the money
// format, the permissions and the finance gate, the row card's actions and
// the opening of a stored document.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "models/insurance/insurance_money.h"
#include "services/insurance/insurance_authz.h"
#include "support/gtest_printers.h"
#include "support/recording_url_opener.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"
#include "support/test_server_fixture.h"
#include "config/app_colors.h"
#include "peers/test_app_server.h"
#include <QAbstractButton>
#include "widgets/app_empty_state.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"
#include "widgets/insurance/insurance_views.h"

namespace {

// Runs the shared insurance helpers over tables of inputs and over live widgets. The badge and
// money checks call a function and compare its result. The permission checks first write claims
// into the fixture's session, then ask the authorization calls and the finance gate, which are
// given no permissions of their own. The media check scripts a redirect on the fixture's server,
// runs the coroutine to its end and reads the recording opener and the snack bars. The order is
// therefore session or script first, call second, recorders last.
struct DueBadgeCase {
    const char* name;
    std::optional<int> daysLeft;
    bool renewed;
    std::optional<QString> text;
    QRgb color;
};

// Lets the test framework print a failing row by its name instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const DueBadgeCase& c) {
    return out << c.name;
}

class InsuranceDueBadges : public ::testing::TestWithParam<DueBadgeCase> {};

TEST_P(InsuranceDueBadges, ShowTheStateOfTheDueDate) {
    const DueBadgeCase& c = GetParam();
    const std::optional<InsuranceDueBadge::Look> look =
        InsuranceDueBadge::look(c.daysLeft, c.renewed);
    // Must stop the test on a mismatch, because the comparison below dereferences c.text whenever
    // there is a look.
    ASSERT_EQ(look.has_value(), c.text.has_value());
    // The widget has no parent here, so the unique_ptr owns it. A null result is the expected
    // outcome when look has no value.
    std::unique_ptr<QWidget> badge(InsuranceDueBadge::make(c.daysLeft, c.renewed));
    EXPECT_EQ(badge != nullptr, c.text.has_value());
    if (look) {
        EXPECT_EQ(look->text, *c.text);
        EXPECT_EQ(look->color.rgba(), c.color);
    }
}

// The rows sit on the edges between states: -1 is overdue and is written without its sign, 0 to 7
// is approaching, 8 is still in time. A renewed policy wins over its date, so -30 gives no overdue
// badge. The 0 colour of the absent row is not compared, as that row has no look.
INSTANTIATE_TEST_SUITE_P(
    Days, InsuranceDueBadges,
    ::testing::Values(
        DueBadgeCase{"renewed", -30, true, u"Yenilendi"_qs, AppColors::kTeal},
        DueBadgeCase{"absent", std::nullopt, false, std::nullopt, 0},
        DueBadgeCase{"yesterday", -1, false, u"Vadesi Geçti · 1g"_qs, AppColors::kDanger},
        DueBadgeCase{"today", 0, false, u"Yaklaşıyor · 0g"_qs, AppColors::kWarning},
        DueBadgeCase{"a week", 7, false, u"Yaklaşıyor · 7g"_qs, AppColors::kWarning},
        DueBadgeCase{"eight days", 8, false, u"Zamanı Var · 8g"_qs, AppColors::kTeal}));

// In doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17, and -0.004 rounds to a negative zero; both must
// print as plain 0,00. The nearest double to 2.675 lies slightly below it, so rounding the binary
// value would give 2,67, while the expected 2,68 follows the decimal digits. A missing amount
// prints as zero.
TEST(InsuranceMoney, IsTurkishWithTwoDecimalsAndNeverASignedZero) {
    const struct {
        std::optional<double> value;
        const char* shown;
    } cases[] = {
        {1234.5, "1.234,50 ₺"},
        {std::nullopt, "0,00 ₺"},
        {-50, "-50,00 ₺"},
        {1000000, "1.000.000,00 ₺"},
        {0.1 + 0.2 - 0.3, "0,00 ₺"},
        {-0.004, "0,00 ₺"},
        {2.675, "2,68 ₺"},
        {1e40, "1e+40 ₺"},  // beyond Decimal: written, not thrown
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fmtMoney(c.value), QString::fromUtf8(c.shown));
    }
    // The same sum again, this time handed over as a Decimal, so a zero result has to look alike
    // for both kinds of argument.
    const Decimal sum =
        Decimal::fromDouble(0.1) + Decimal::fromDouble(0.2) - Decimal::fromDouble(0.3);
    EXPECT_EQ(fmtMoney(sum), u"0,00 ₺"_qs);
}

class InsuranceAuthzTest : public TestServerFixture {
protected:
    // Replaces the whole permission set, so nothing granted by an earlier row or step carries
    // over.
    void grant(const QStringList& groups, const QStringList& roles = {}) {
        session.currentPermissions = UserPermissions::fromClaims(groups, roles);
    }
};

TEST_F(InsuranceAuthzTest, RolesCountOnlyInTheirBusinessAndAnAdministratorAlwaysPasses) {
    // A group grants rights for one business and one module: the b1 editor gets nothing in b2, and
    // a FinanceManager admin gets nothing here. Without a business even a group Admin is refused,
    // while the admin role passes with no business at all.
    const struct {
        const char* name;
        QStringList groups;
        QStringList roles;
        std::optional<QString> business;
        bool edits;
        bool deletes;
    } cases[] = {
        {"editor", {u"/BUSINESS_b1/InsuranceManager/Editor"_qs}, {}, u"b1"_qs, true, false},
        {"editor elsewhere", {u"/BUSINESS_b1/InsuranceManager/Editor"_qs}, {}, u"b2"_qs, false,
         false},
        {"admin", {u"/BUSINESS_b1/InsuranceManager/Admin"_qs}, {}, u"b1"_qs, true, true},
        {"other module", {u"/BUSINESS_b1/FinanceManager/Admin"_qs}, {}, u"b1"_qs, false, false},
        {"no business", {u"/BUSINESS_b1/InsuranceManager/Admin"_qs}, {}, std::nullopt, false,
         false},
        {"administrator", {}, {u"admin"_qs}, std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        grant(c.groups, c.roles);
        EXPECT_EQ(InsuranceAuthz::canEdit(c.business), c.edits) << c.name;
        EXPECT_EQ(InsuranceAuthz::canDelete(c.business), c.deletes) << c.name;
    }
}

TEST_F(InsuranceAuthzTest, TheFinanceGateShowsThePageOnlyToEditorsOfTheSelectedBusiness) {
    session.businessId = u"b1"_qs;
    grant({u"/BUSINESS_b1/InsuranceManager/Viewer"_qs});
    int built = 0;
    // Counts its calls, so the test can tell a page that was never built from one that was built
    // and then hidden.
    const auto builder = [&built] {
        ++built;
        return new QWidget;
    };
    std::unique_ptr<QWidget> refused(insuranceFinanceGate(builder));
    auto* state = qobject_cast<AppEmptyState*>(refused.get());
    // The cast gives null for any other widget, and the message is read through this pointer next.
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->messageLabel()->text(), u"Bu ekranı görüntüleme yetkiniz yok."_qs);
    EXPECT_EQ(built, 0);

    // Swaps Viewer for Editor in the same business. The builder's count then goes from 0 to 1, so
    // the page is built exactly once.
    grant({u"/BUSINESS_b1/InsuranceManager/Editor"_qs});
    std::unique_ptr<QWidget> page(insuranceFinanceGate(builder));
    EXPECT_EQ(built, 1);
}

// findChild also finds hidden children, so a null result means the part was not created at all.
TEST(InsuranceRowCard, ShowsOnlyTheActionsItIsGiven) {
    InsuranceRowCard bare({.title = u"KSK-1"_qs});
    EXPECT_EQ(bare.findChild<QWidget*>(u"insuranceRowEdit"_qs), nullptr);
    EXPECT_EQ(bare.findChild<QWidget*>(u"insuranceRowDelete"_qs), nullptr);
    EXPECT_EQ(bare.findChild<QWidget*>(u"insuranceRowSubtitle"_qs), nullptr);

    int edits = 0;
    InsuranceRowCard editable({.title = u"KSK-1"_qs,
                               .subtitle = u"Ayşe"_qs,
                               .amount = fmtMoney(1234.5),
                               .onEdit = [&edits] { ++edits; }});
    auto* edit = editable.findChild<QAbstractButton*>(u"insuranceRowEdit"_qs);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toolTip(), u"Düzenle"_qs);
    // Clicks the real button, which shows that the callback is wired to it and runs once per
    // click.
    edit->click();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(editable.findChild<QWidget*>(u"insuranceRowDelete"_qs), nullptr);
    EXPECT_EQ(editable.findChild<ElidedLabel*>(u"insuranceRowAmount"_qs)->text(),
              u"1.234,50 ₺"_qs);
}

class OpenInsuranceMediaTest : public TestServerFixture {
protected:
    void SetUp() override { window.show(); }

    // The order of these members matters: bars takes the window's address, and openerOverride
    // refers to opener. Destruction runs in reverse, so the override is lifted before the opener
    // it points to goes away.
    QWidget window;
    SnackBarRecorder bars{&window};
    RecordingUrlOpener opener;
    Registry::ScopedOverride<ExternalUrlOpener> openerOverride{opener};
};

TEST_F(OpenInsuranceMediaTest, OpensOnlyAWebAddress) {
    TestAppServer files;
    files.script("GET", "/blob/f1", ScriptedResponse::text(200, "%PDF"), -1);
    // The query is part of the address on purpose: the opened URL must match the redirect target
    // in full, including what follows the question mark.
    const std::string web = files.baseUrl() + "/blob/f1?sig=a";
    const struct {
        const char* name;
        std::string location;
        bool opens;
    } cases[] = {
        {"web", web, true},
        {"file", "file:///etc/passwd", false},
        {"own scheme", "velkora://callback?code=x", false},
    };
    for (const auto& c : cases) {
        opener.opened.clear();
        // The opener's list is cleared for each row, but the snack bar log keeps growing, so only
        // messages after this index belong to the current row.
        const qsizetype before = bars.messages().size();
        server.script("GET", "/media/f1/url", ScriptedResponse::redirect(302, c.location));

        runCoroutine(openInsuranceMedia(&window, u"f1"_qs));

        // Stops on a wrong count, since front() on an empty list is undefined.
        ASSERT_EQ(opener.opened.size(), c.opens ? 1 : 0) << c.name;
        if (c.opens) {
            EXPECT_EQ(opener.opened.front().toString(), QString::fromStdString(c.location))
                << c.name;
        }
        const QStringList shown = bars.messages().mid(before);
        EXPECT_EQ(shown, c.opens ? QStringList() : QStringList{u"Belge açılamadı."_qs}) << c.name;
    }
}

}  // namespace

/*
 * Checks which roles of which business open the finance and target permission checks, and where a
 * record starts to count as past. Both fixtures put a fake session in the registry, because the
 * checks take no session argument, and fill it with permissions built from group and role claims.
 * The first table turns six answers into a string of ones and zeros per set of claims. The second
 * fixes the clock and passes the answer of isPast on to canEditRevenueTracking, so the day
 * boundary and the editing right are tested together.
 */
#include "services/finance/finance_authz.h"

#include <gtest/gtest.h>

#include "services/finance/target_authz.h"
#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/registry.h"

namespace {

// Expected answers in the order: canManage, canEdit, canEditExpenseCategory,
// canEditRevenueTracking for a current and for a past record, TargetAuthz::canEdit.
struct FinanceAuthzCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    std::optional<QString> businessId;
    // Six characters, '1' for granted and '0' for refused. "011100" means no managing, then
    // editing, expense categories and current revenue records, but neither past records nor
    // targets.
    const char* passes;
};

std::ostream& operator<<(std::ostream& out, const FinanceAuthzCase& c) {
    return out << c.name;
}

class FinanceAuthzTable : public ::testing::TestWithParam<FinanceAuthzCase> {
protected:
    // Must stay declared before scopedSession: members are destroyed in reverse order, so the
    // override ends while the session it refers to still exists.
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_P(FinanceAuthzTable, AsksTheSessionForTheRolesOfTheBusiness) {
    const FinanceAuthzCase& c = GetParam();
    session.currentPermissions = UserPermissions::fromClaims(c.groups, c.roles);
    const std::optional<QString>& b = c.businessId;
    QString passes;
    // The order of this list gives each character of the expected string its meaning; moving a
    // call means rewriting the whole table.
    for (bool pass : {FinanceAuthz::canManage(b), FinanceAuthz::canEdit(b),
                      FinanceAuthz::canEditExpenseCategory(b),
                      FinanceAuthz::canEditRevenueTracking(b, false),
                      FinanceAuthz::canEditRevenueTracking(b, true), TargetAuthz::canEdit(b)}) {
        passes += pass ? u'1' : u'0';
    }
    // Comparing the joined string shows all six answers in one failure, and the position of the
    // differing character tells which check changed.
    EXPECT_EQ(passes, QString::fromUtf8(c.passes));
}

// Builds a group path such as "/BUSINESS_b1/FinanceManager/Editor". The business defaults to b1,
// the one most cases ask about; passing b2 gives a role that must not count there.
QString financeGroup(const char* module, const char* role, const char* business = "b1") {
    return u"/BUSINESS_%1/%2/%3"_qs.arg(QString::fromUtf8(business), QString::fromUtf8(module),
                                         QString::fromUtf8(role));
}

// The global administrator comes from the roles claim and passes even without a business; group
// roles give nothing when the business is missing or empty. Roles do not imply each other freely:
// ArchiveEditor opens past and current revenue records but not canEdit, and the two modules grant
// nothing in each other, so finance Admin ends in 0 and target Editor is the single 1 at the end.
INSTANTIATE_TEST_SUITE_P(
    Roles, FinanceAuthzTable,
    ::testing::Values(
        FinanceAuthzCase{"global administrator without a business", {}, {u"admin"_qs},
                         std::nullopt, "111111"},
        FinanceAuthzCase{"roles but no business selected",
                         {financeGroup("FinanceManager", "Admin"),
                          financeGroup("FinanceManager", "Viewer")},
                         {},
                         std::nullopt,
                         "000000"},
        FinanceAuthzCase{"roles and an empty business id",
                         {financeGroup("FinanceManager", "Viewer")},
                         {},
                         u""_qs,
                         "000000"},
        FinanceAuthzCase{"Admin", {financeGroup("FinanceManager", "Admin")}, {}, u"b1"_qs,
                         "111110"},
        FinanceAuthzCase{"Editor", {financeGroup("FinanceManager", "Editor")}, {}, u"b1"_qs,
                         "011100"},
        FinanceAuthzCase{"ArchiveEditor", {financeGroup("FinanceManager", "ArchiveEditor")}, {},
                         u"b1"_qs, "001110"},
        FinanceAuthzCase{"Editor and ArchiveEditor",
                         {financeGroup("FinanceManager", "Editor"),
                          financeGroup("FinanceManager", "ArchiveEditor")},
                         {},
                         u"b1"_qs,
                         "011110"},
        FinanceAuthzCase{"Viewer", {financeGroup("FinanceManager", "Viewer")}, {}, u"b1"_qs,
                         "001000"},
        FinanceAuthzCase{"Admin of another business",
                         {financeGroup("FinanceManager", "Admin", "b2")},
                         {},
                         u"b1"_qs,
                         "000000"},
        FinanceAuthzCase{"target Editor", {financeGroup("TargetManager", "Editor")}, {}, u"b1"_qs,
                         "000001"},
        FinanceAuthzCase{"target Admin without Editor", {financeGroup("TargetManager", "Admin")},
                         {}, u"b1"_qs, "000000"}));

struct PastCase {
    const char* date;  // ISO-8601; empty for no date
    bool past;
};

std::ostream& operator<<(std::ostream& out, const PastCase& c) {
    return out << c.date;
}

// 2024-03-07 10:00 here (UTC+3).
class FinanceRecordPast : public ::testing::TestWithParam<PastCase> {
protected:
    FinanceRecordPast() {
        // Editor is the role that tells current from past records. With Admin or ArchiveEditor
        // both kinds are editable, and the second expectation of the test would fail for past
        // dates.
        session.currentPermissions =
            UserPermissions::fromClaims({financeGroup("FinanceManager", "Editor")}, {});
    }

    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_P(FinanceRecordPast, AnEditorMayChangeRecordsFromTodaysLocalMidnightOn) {
    const QString text = QString::fromUtf8(GetParam().date);
    const std::optional<DateTime> date =
        text.isEmpty() ? std::nullopt : DateTime::parseIso8601(text);
    // Stops the case if a date text fails to parse. Without this a parse failure would look like a
    // missing date, which counts as not past, and cases expecting false would pass for the wrong
    // reason.
    ASSERT_EQ(date.has_value(), !text.isEmpty());
    EXPECT_EQ(FinanceAuthz::isPast(date), GetParam().past);
    EXPECT_EQ(FinanceAuthz::canEditRevenueTracking(u"b1"_qs, FinanceAuthz::isPast(date)),
              !GetParam().past);
}

// Local midnight is 21:00 UTC on the day before. 22:30Z is therefore already 01:30 on the 7th and
// current, while 20:59:59.999Z is the last millisecond of the 6th and past. Texts without a zone
// are read as local time, a future day is current, and a missing date is never past.
INSTANTIATE_TEST_SUITE_P(Dates, FinanceRecordPast,
                         ::testing::Values(PastCase{"2024-03-06T22:30:00Z", false},
                                           PastCase{"2024-03-06T20:59:59.999Z", true},
                                           PastCase{"2024-03-07T00:00:00.000", false},
                                           PastCase{"2024-03-06T23:59:00.000", true},
                                           PastCase{"2023-03-07T10:00:00.000", true},
                                           PastCase{"2024-03-08T09:00:00.000", false},
                                           PastCase{"", false}));

}  // namespace

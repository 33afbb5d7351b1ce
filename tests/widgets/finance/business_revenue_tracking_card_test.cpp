// A ledger card names the entry's kind in one Turkish word whatever code the
// entry was stored with, and its colour follows the same reading.

#include "widgets/finance/business_revenue_tracking_card.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "widgets/app_info_row.h"

namespace {

// Builds a card from a ledger record, finds the kind by its row label and asks isExpense() about
// the same record. Both must read the stored code alike: "EXPENSE" and "GİDER" are shown as
// "Gider" and count as expenses. An unknown kind is shown as stored and a missing one gets a
// fallback text, and neither is an expense. A separate test covers the amount as the form shows
// it.
struct KindCase {
    const char* name;
    std::optional<QString> type;
    QString shown;
    bool expense;
};

class LedgerCardKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(LedgerCardKind, ShowsOneWordAndItsColour) {
    BusinessRevenueTracking record;
    record.id = QStringLiteral("ledger-1");
    record.type = GetParam().type;
    record.amount = 1500;
    const BusinessRevenueTrackingCard card(record, {}, {}, {}, {});
    QString shown;
    // Without a row of this label the text stays empty, which no case expects, so the test fails.
    for (const AppInfoRow* row : card.findChildren<AppInfoRow*>()) {
        if (row->label() == u"Gelir/Gider") {
            shown = row->shownValue();
        }
    }
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(BusinessRevenueTrackingCard::isExpense(record), GetParam().expense);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LedgerCardKind,
    ::testing::Values(KindCase{"Expense", u"Gider"_qs, u"Gider"_qs, true},
                      KindCase{"Income", u"Gelir"_qs, u"Gelir"_qs, false},
                      KindCase{"OldExpenseCode", u"EXPENSE"_qs, u"Gider"_qs, true},
                      KindCase{"OldIncomeCode", u"INCOME"_qs, u"Gelir"_qs, false},
                      KindCase{"UpperCaseDotted", u"GİDER"_qs, u"Gider"_qs, true},
                      KindCase{"OtherKindAsItIs", u"Transfer"_qs, u"Transfer"_qs, false},
                      KindCase{"Missing", std::nullopt, u"Bilinmeyen Tip"_qs, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LedgerAmountText, OpensTheFormTheTurkishWay) {
    // A dot groups the thousands and a comma precedes the decimals, filled up to two: -12.5
    // becomes -12,50.
    EXPECT_EQ(ledgerAmountText(1500), u"1.500,00"_qs);
    EXPECT_EQ(ledgerAmountText(-12.5), u"-12,50"_qs);
    // Beyond what a decimal holds the form still opens.
    EXPECT_FALSE(ledgerAmountText(1e300).isEmpty());
}

}  // namespace

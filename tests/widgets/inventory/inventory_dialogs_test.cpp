// The fulfilment and receive dialogs in a window, driven as a user fills
// them: which amounts pass, what each check says, and what they hand back.

#include <gtest/gtest.h>

#include <QCheckBox>

#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "widgets/app_form_field.h"
#include "widgets/inventory/inventory_fulfillment_dialog.h"
#include "widgets/inventory/inventory_receive_dialog.h"

namespace {

// Opens each dialog through its static ask, which returns a coroutine, then fills the fields,
// takes a decision and only afterwards runs the coroutine to read the answer. An accepted decision
// closes the dialog and yields the values. A refused one leaves it open with a single snack bar
// message, and the test dismisses it and expects no answer. The parameter rows carry both the
// input and the expected outcome, and an empty refusal marks a row that must be accepted.
class InventoryDialogs : public ::testing::Test, public ScreenTestWindow {
protected:
    InventoryDialogs() : ScreenTestWindow(900, 700) {}
    // Deletes dialogs a test left open, for example after a failed assertion. This body runs
    // before the ScreenTestWindow base is destroyed, so the window is still there to be asked for
    // its host.
    ~InventoryDialogs() override {
        if (DialogHost* host = DialogHost::of(&window)) {
            qDeleteAll(host->dialogs());
        }
    }
    QStringList bars() { return snackBarLog(&window); }
};

// Starts each line with an approved quantity of 1 and an old note, so the result shows what a
// decision touched: approving replaces the 1 and drops or replaces the note, rejecting leaves both
// as they were.
InventoryRequest fulfilLine(const char* id, const char* item, std::optional<double> quantity) {
    InventoryRequest request;
    request.id = QString::fromUtf8(id);
    request.itemName = QString::fromUtf8(item);
    request.quantity = quantity;
    request.status = InventoryRequestStatus::kPending;
    request.approvedQuantity = 1;
    request.approvalNote = u"eski"_qs;
    return request;
}

// The approved and notes lists may be shorter than requests; a line without an entry keeps what
// the dialog put in its field. An empty string is different, as it clears the field.
struct FulfilCase {
    const char* name;
    std::vector<InventoryRequest> requests;
    std::vector<std::optional<QString>> approved;  // typed per line (none: untouched)
    std::vector<QString> notes;
    bool reject;
    // What the dialog shows when it stays open; empty when it closes.
    QString refusal;
    // Per line when it closes: status, approvedQuantity, approvalNote, rejectReason.
    std::vector<std::tuple<QString, std::optional<double>, std::optional<QString>,
                           std::optional<QString>>>
        decided;
};

class FulfilmentDialogCases : public InventoryDialogs,
                              public ::testing::WithParamInterface<FulfilCase> {};

TEST_P(FulfilmentDialogCases, ChecksTheAmountsAndWritesTheDecision) {
    const FulfilCase& c = GetParam();
    auto* dialog = new InventoryFulfillmentDialog(c.requests);
    QCoro::Task<std::optional<std::vector<InventoryRequest>>> asked =
        InventoryFulfillmentDialog::ask(&window, dialog);
    // Delivers the events posted while opening before any field is touched.
    QCoreApplication::processEvents();
    for (size_t i = 0; i < c.requests.size(); ++i) {
        // Both checks are needed: the list may end before this line, or hold an entry that says to
        // leave the field alone.
        if (i < c.approved.size() && c.approved[i]) {
            dialog->approvedField(i)->setText(*c.approved[i]);
        }
        if (i < c.notes.size()) {
            dialog->noteField(i)->setText(c.notes[i]);
        }
    }
    c.reject ? dialog->rejectAll() : dialog->approveAll();
    if (!c.refusal.isEmpty()) {
        EXPECT_FALSE(dialog->isDismissed());
        EXPECT_EQ(bars(), QStringList{c.refusal});
        // The coroutine is still waiting after a refusal. Dismissing ends it, so that running it
        // below can finish, and with no value.
        dialog->dismiss();
        EXPECT_EQ(runCoroutine(std::move(asked)), std::nullopt);
        return;
    }
    const std::optional<std::vector<InventoryRequest>> result = runCoroutine(std::move(asked));
    ASSERT_TRUE(result);
    // Guards the indexed access in the loop, which assumes one result per request in the order
    // they were given.
    ASSERT_EQ(result->size(), c.decided.size());
    for (size_t i = 0; i < c.decided.size(); ++i) {
        const auto& [status, quantity, note, reason] = c.decided[i];
        EXPECT_EQ(result->at(i).id, c.requests[i].id);
        EXPECT_EQ(result->at(i).status, status) << i;
        EXPECT_EQ(result->at(i).approvedQuantity, quantity) << i;
        EXPECT_EQ(result->at(i).approvalNote, note) << i;
        EXPECT_EQ(result->at(i).rejectReason, reason) << i;
    }
    EXPECT_TRUE(bars().isEmpty());
}

const QString kApproved = InventoryRequestStatus::kApproved;
const QString kRejected = InventoryRequestStatus::kRejected;

// The accepted range excludes 0 and includes the asked amount. A cleared field means the full
// amount, but the typo 5a is refused and does not fall back to 100. A line without a quantity has
// an upper bound of 0, so nothing can pass. With two lines, 9 against 2 blocks the decision
// although the first line is valid. Rejecting skips the amount check, so the typed 0 does no harm;
// the trimmed note becomes the reason, and a blank one gives way to the bulk reason.
INSTANTIATE_TEST_SUITE_P(
    Decisions, FulfilmentDialogCases,
    ::testing::Values(
        FulfilCase{"ClearedFieldApprovesTheAsked",
                   {fulfilLine("r1", "Un", 5)}, {u""_qs}, {}, false, {},
                   {{kApproved, 5.0, std::nullopt, std::nullopt}}},
        FulfilCase{"ATypoIsRefusedNotTakenAsTheAsked",
                   {fulfilLine("r1", "Un", 100)}, {u"5a"_qs}, {}, false,
                   u"Un: onaylanan miktar 0 ile 100 arasında olmalı"_qs, {}},
        FulfilCase{"ZeroIsRefused",
                   {fulfilLine("r1", "Un", 5)}, {u"0"_qs}, {}, false,
                   u"Un: onaylanan miktar 0 ile 5 arasında olmalı"_qs, {}},
        FulfilCase{"MoreThanAskedIsRefused",
                   {fulfilLine("r1", "Un", 5)}, {u"6"_qs}, {}, false,
                   u"Un: onaylanan miktar 0 ile 5 arasında olmalı"_qs, {}},
        FulfilCase{"DecimalComma",
                   {fulfilLine("r1", "Un", 5)}, {u"4,5"_qs}, {u"  yarısı yolda "_qs}, false, {},
                   {{kApproved, 4.5, u"yarısı yolda"_qs, std::nullopt}}},
        FulfilCase{"ASecondInvalidLineChangesNeither",
                   {fulfilLine("r1", "Un", 5), fulfilLine("r2", "Şeker", 2)},
                   {u"3"_qs, u"9"_qs}, {}, false,
                   u"Şeker: onaylanan miktar 0 ile 2 arasında olmalı"_qs, {}},
        FulfilCase{"UntouchedFractionApprovesItExactly",
                   {fulfilLine("r1", "Un", 2.5)}, {}, {}, false, {},
                   {{kApproved, 2.5, std::nullopt, std::nullopt}}},
        FulfilCase{"AFractionBoundIsWrittenWithItsDecimals",
                   {fulfilLine("r1", "Un", 2.5)}, {u"3"_qs}, {}, false,
                   u"Un: onaylanan miktar 0 ile 2,5 arasında olmalı"_qs, {}},
        FulfilCase{"NoQuantityCannotBeApproved",
                   {fulfilLine("r1", "Un", std::nullopt)}, {}, {}, false,
                   u"Un: onaylanan miktar 0 ile 0 arasında olmalı"_qs, {}},
        FulfilCase{"RejectNotesOrBulkReason",
                   {fulfilLine("r1", "Un", 5), fulfilLine("r2", "Şeker", 2)}, {u"0"_qs},
                   {u" stok yok "_qs, u"  "_qs}, true, {},
                   {{kRejected, 1.0, u"eski"_qs, u"stok yok"_qs},
                    {kRejected, 1.0, u"eski"_qs, u"Toplu red"_qs}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(InventoryDialogs, FulfilmentOpensWithTheExactAmountsAndKapatGivesNothing) {
    auto* dialog = new InventoryFulfillmentDialog({fulfilLine("r1", "Un", 2.5)});
    QCoro::Task<std::optional<std::vector<InventoryRequest>>> asked =
        InventoryFulfillmentDialog::ask(&window, dialog);
    QCoreApplication::processEvents();
    // The field must open with the fraction itself and a decimal comma, since an untouched field
    // is approved as it stands; a rounded 2 or 3 would change the decision.
    EXPECT_EQ(dialog->approvedField(0)->text(), u"2,5"_qs);
    const int width = dialog->panelGeometry(window.size()).width();
    EXPECT_EQ(width, 600);
    auto* close = dialog->findChild<QAbstractButton*>(u"fulfilmentClose"_qs);
    ASSERT_TRUE(close);
    close->click();
    // Closing gives no value, which a caller can tell apart from a list of decided lines.
    EXPECT_EQ(runCoroutine(std::move(asked)), std::nullopt);
}

// Sets only the approved quantity and no asked one, because the receive dialog takes the sent
// amount from there: a line approved for 10 opens with 10.
InventoryRequest shippedLine(std::optional<double> approved) {
    InventoryRequest request;
    request.id = u"r1"_qs;
    request.itemName = u"Un"_qs;
    request.status = InventoryRequestStatus::kShipped;
    request.approvedQuantity = approved;
    return request;
}

// The received and backOrder fields are compared only for rows that close, so refused rows just
// fill them with 0 and false.
struct ReceiveCase {
    const char* name;
    std::optional<double> sent;
    std::optional<QString> typed;  // none: untouched
    bool untick;
    QString note;
    QString opensWith;
    // The back-order line while shown; empty when hidden.
    QString backOrderLine;
    QString refusal;  // empty when it closes
    double received;
    bool backOrder;
};

class ReceiveDialogCases : public InventoryDialogs,
                           public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(ReceiveDialogCases, ChecksTheAmountAndOffersTheBackOrder) {
    const ReceiveCase& c = GetParam();
    auto* dialog = new InventoryReceiveDialog(shippedLine(c.sent));
    QCoro::Task<std::optional<InventoryReceiveResult>> asked =
        InventoryReceiveDialog::ask(&window, dialog);
    QCoreApplication::processEvents();
    // Read before anything is typed, as setText would replace the opening value.
    EXPECT_EQ(dialog->quantityField()->text(), c.opensWith);
    if (c.typed) {
        dialog->quantityField()->setText(*c.typed);
    }
    dialog->noteField()->setText(c.note);
    QCheckBox* box = dialog->backOrderBox();
    // isVisibleTo tells whether the box would show along with the dialog, so the check does not
    // depend on the window being on screen. It runs after the typing because the typed amount
    // decides whether something is missing.
    EXPECT_EQ(box->isVisibleTo(dialog), !c.backOrderLine.isEmpty());
    if (!c.backOrderLine.isEmpty()) {
        EXPECT_EQ(box->text(), c.backOrderLine);
        // The back order is on by default once the amount is short; a user has to untick it to
        // decline, which the next step does for some rows.
        EXPECT_TRUE(box->isChecked());
    }
    if (c.untick) {
        box->setChecked(false);
    }
    dialog->complete();
    if (!c.refusal.isEmpty()) {
        EXPECT_FALSE(dialog->isDismissed());
        EXPECT_EQ(bars(), QStringList{c.refusal});
        // Ends the coroutine that the refused dialog keeps waiting, as in the fulfilment test.
        dialog->dismiss();
        EXPECT_FALSE(runCoroutine(std::move(asked)));
        return;
    }
    const std::optional<InventoryReceiveResult> result = runCoroutine(std::move(asked));
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->receivedQuantity, c.received);
    EXPECT_EQ(result->createBackOrder, c.backOrder);
    // The dialog trims the note and treats a blank one as none, so three spaces must come back as
    // no value and not as an empty string.
    const QString note = c.note.trimmed();
    EXPECT_EQ(result->note, note.isEmpty() ? std::nullopt : std::optional<QString>(note));
}

// Zero is valid here, unlike in the fulfilment dialog: receiving 0 of 10 leaves 10 missing. The
// line shows sent minus typed while that is above zero, so 7,5 of 10 gives 2,5. It appears even
// for -1, as 10 - (-1) = 11, and only completing refuses that amount. For 11 nothing is missing,
// and x is no number, so both hide the line and are then refused with different messages.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ReceiveDialogCases,
    ::testing::Values(
        ReceiveCase{"All", 10, {}, false, u""_qs, u"10"_qs, {}, {}, 10, false},
        ReceiveCase{"Short", 10, u"7"_qs, false, u" kırık "_qs, u"10"_qs,
                    u"Eksik 3 adet için otomatik yeni talep oluştur"_qs, {}, 7, true},
        ReceiveCase{"ShortUnticked", 10, u"7"_qs, true, u""_qs, u"10"_qs,
                    u"Eksik 3 adet için otomatik yeni talep oluştur"_qs, {}, 7, false},
        ReceiveCase{"Nothing", 10, u"0"_qs, false, u"   "_qs, u"10"_qs,
                    u"Eksik 10 adet için otomatik yeni talep oluştur"_qs, {}, 0, true},
        ReceiveCase{"TooMany", 10, u"11"_qs, false, u""_qs, u"10"_qs, {},
                    u"!Gönderilen miktardan fazla teslim alamazsınız."_qs, 0, false},
        ReceiveCase{"Negative", 10, u"-1"_qs, false, u""_qs, u"10"_qs,
                    u"Eksik 11 adet için otomatik yeni talep oluştur"_qs,
                    u"!Lütfen geçerli bir miktar girin."_qs, 0, false},
        ReceiveCase{"NotANumber", 10, u"x"_qs, false, u""_qs, u"10"_qs, {},
                    u"!Lütfen geçerli bir miktar girin."_qs, 0, false},
        ReceiveCase{"UntouchedFraction", 2.5, {}, false, u""_qs, u"2,5"_qs, {}, {}, 2.5, false},
        ReceiveCase{"ShortOfAFraction", 2.5, u"1"_qs, false, u""_qs, u"2,5"_qs,
                    u"Eksik 1,5 adet için otomatik yeni talep oluştur"_qs, {}, 1, true},
        ReceiveCase{"CommaDecimal", 10, u"7,5"_qs, false, u""_qs, u"10"_qs,
                    u"Eksik 2,5 adet için otomatik yeni talep oluştur"_qs, {}, 7.5, true},
        // The missing amount is the one the back order asks for: exact, never
        // rounded (a whole number stays whole, a kilogram keeps its grams).
        ReceiveCase{"FractionTyped", 10, u"2,4"_qs, false, u""_qs, u"10"_qs,
                    u"Eksik 7,6 adet için otomatik yeni talep oluştur"_qs, {}, 2.4, true},
        ReceiveCase{"Grams", 0.5, u"0,125"_qs, false, u""_qs, u"0,5"_qs,
                    u"Eksik 0,375 adet için otomatik yeni talep oluştur"_qs, {}, 0.125, true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace

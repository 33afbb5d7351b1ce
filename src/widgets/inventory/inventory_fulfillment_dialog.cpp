/*
 * Lets the user settle a batch of requests in one dialog and hands decided copies back. The
 * constructor builds one card per request, and the amount and note fields are kept in vectors that
 * run parallel to the requests by index. approveAll() and rejectAll() fill a shared result before
 * they dismiss the dialog; ask() waits for the closing and then reads it. Closing in another way
 * leaves the result empty.
 */
#include "widgets/inventory/inventory_fulfillment_dialog.h"

#include "config/app_text_styles.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/inventory/inventory_numbers.h"
#include "widgets/snack_bars.h"
#include "widgets/surface_box.h"
#include "config/app_tokens.h"
#include "widgets/transparent_scroll.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kFulfilApprovedWidth = 80;
constexpr int kFulfilMaxListHeight = 420;

// Blank text becomes no note at all, which is also what lets rejectAll() put its default reason
// in.
std::optional<QString> fulfilTrimmedNote(const AppFormField* field) {
    const QString note = field->text().trimmed();
    return note.isEmpty() ? std::nullopt : std::optional<QString>(note);
}

}  // namespace

InventoryFulfillmentDialog::InventoryFulfillmentDialog(std::vector<InventoryRequest> requests,
                                                       QWidget* parent)
    : AdminDialog(QStringLiteral("Talebi Karşıla / Onayla"), kMaxWidth, false, parent)
    , m_requests(std::move(requests))
    , m_result(std::make_shared<std::optional<std::vector<InventoryRequest>>>()) {
    setObjectName(QStringLiteral("inventoryFulfillmentDialog"));
    // The share applies until the cap: a window 500 wide gives 460, one 1000 wide would give 920
    // and is held at 600.
    setPanelWidthRule([](int windowWidth) {
        return std::min(kMaxWidth, int(windowWidth * kWidthShare));
    });
    auto* list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Must run once per request and in order, because requestCard() appends the fields that are
    // later looked up by this index.
    for (size_t i = 0; i < m_requests.size(); ++i) {
        column->addWidget(requestCard(i));
    }
    // Takes up spare height so that a few cards stay together at the top.
    column->addStretch(1);
    QScrollArea* scroll = makeTransparentScroll(list);
    scroll->setObjectName(QStringLiteral("fulfilmentScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured after the cards are in, so a short list gets the height it needs while a long one
    // asks for 420 and scrolls.
    scroll->setMinimumHeight(std::min(list->sizeHint().height(), kFulfilMaxListHeight));
    content()->addWidget(scroll);

    auto* close = new AppButton(AppButton::Variant::Secondary, QStringLiteral("Kapat"),
                                std::nullopt, [this] { dismiss(); });
    close->setObjectName(QStringLiteral("fulfilmentClose"));
    auto* reject = new AppButton(AppButton::Variant::Danger, QStringLiteral("Hepsini Reddet"),
                                 std::nullopt, [this] { rejectAll(); });
    reject->setObjectName(QStringLiteral("fulfilmentRejectAll"));
    auto* approve = new AppButton(AppButton::Variant::Success, QStringLiteral("Hepsini Onayla"),
                                  std::nullopt, [this] { approveAll(); });
    approve->setObjectName(QStringLiteral("fulfilmentApproveAll"));
    actions()->addWidget(close);
    actions()->addWidget(reject);
    actions()->addWidget(approve);
}

// Besides returning the card it registers the card's two fields in m_approved and m_notes. Calling
// it again for the same request would shift the indexes of those after it.
QWidget* InventoryFulfillmentDialog::requestCard(size_t index) {
    const InventoryRequest& request = m_requests[index];
    auto* card = new SurfaceBox([] {
        return SurfaceBox::outlined(AppTokens::formFieldBg(), AppTokens::formBorder(), 1, 8);
    });
    card->setObjectName(QStringLiteral("fulfilmentLine"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 4);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel(request.itemName.value_or(QStringLiteral("Ürün")),
                                 AppTextStyles::cardTitle(), 1);
    name->setObjectName(QStringLiteral("fulfilmentItem"));
    texts->addWidget(name);
    auto* asked = new ElidedLabel(
        QStringLiteral("İstenen: ") +
            (request.quantity ? InventoryNumbers::upToTwo(*request.quantity) : QString()),
        AppTextStyles::bodySm(), 1);
    asked->setObjectName(QStringLiteral("fulfilmentAsked"));
    texts->addWidget(asked);
    row->addLayout(texts, 1);
    AppFormFieldOptions numeric;
    numeric.keyboardType = Qt::ImhFormattedNumbersOnly;
    auto* approved = new AppFormField(nullptr, QStringLiteral("Onaylanan"), numeric);
    approved->setObjectName(QStringLiteral("fulfilmentApproved"));
    // Never narrower than its label resting in the box.
    approved->setFixedWidth(std::max(kFulfilApprovedWidth, approved->minimumSizeHint().width()));
    // The exact amount, so that an untouched field approves what was asked.
    approved->setText(request.quantity ? InventoryNumbers::exact(*request.quantity) : QString());
    if (approved->lineEdit()) {
        approved->lineEdit()->setAlignment(Qt::AlignCenter);
    }
    row->addWidget(approved, 0, Qt::AlignTop);
    column->addLayout(row);
    auto* note = new AppFormField(nullptr, QStringLiteral("Açıklama (onay notu / red nedeni)"));
    note->setObjectName(QStringLiteral("fulfilmentNote"));
    column->addWidget(note);
    // Both lists grow together, so one index finds the amount and the note of the same request.
    m_approved.push_back(approved);
    m_notes.push_back(note);
    return card;
}

void InventoryFulfillmentDialog::approveAll() {
    // A click that arrives once the dialog is closing must not replace a decision already made.
    if (isDismissed()) {
        return;
    }
    // Amounts are checked for all requests before anything is decided, so one bad line leaves the
    // dialog open with every entry as typed.
    std::vector<double> values;
    for (size_t i = 0; i < m_requests.size(); ++i) {
        const InventoryRequest& request = m_requests[i];
        // An empty field approves the asked amount; a text that does not read is refused.
        std::optional<double> value = InventoryNumbers::read(m_approved[i]->text());
        // Empty text is told apart from unreadable text here. If the request has no quantity
        // either, the value stays empty and is refused below.
        if (m_approved[i]->text().trimmed().isEmpty()) {
            value = request.quantity;
        }
        // With 5 asked, 0.5 and 5 pass while 0, 6 and unreadable text do not. A request without a
        // quantity has only the lower bound.
        const bool fits = value && *value > 0 && (!request.quantity || *value <= *request.quantity);
        if (!fits) {
            showSnackBar(this, request.itemName.value_or(QStringLiteral("Ürün")) +
                                   QStringLiteral(": onaylanan miktar 0 ile ") +
                                   InventoryNumbers::upToTwo(request.quantity.value_or(0)) +
                                   QStringLiteral(" arasında olmalı"));
            return;
        }
        // Each pass either appends one value or returns, so values[i] belongs to request i in the
        // second loop.
        values.push_back(*value);
    }
    // Works on a copy, leaving m_requests as it was given.
    std::vector<InventoryRequest> decided = m_requests;
    for (size_t i = 0; i < decided.size(); ++i) {
        decided[i].status = InventoryRequestStatus::kApproved;
        decided[i].approvedQuantity = values[i];
        // A reason left from before must not stay on an approved line.
        decided[i].rejectReason.reset();
        decided[i].approvalNote = fulfilTrimmedNote(m_notes[i]);
    }
    *m_result = std::move(decided);
    dismiss(true);
}

void InventoryFulfillmentDialog::rejectAll() {
    if (isDismissed()) {
        return;
    }
    // The amount fields are not read, so an invalid amount does not hold up a rejection.
    std::vector<InventoryRequest> decided = m_requests;
    for (size_t i = 0; i < decided.size(); ++i) {
        decided[i].status = InventoryRequestStatus::kRejected;
        // Every rejected line carries a reason: its own note, or "Toplu red" when that is blank.
        decided[i].rejectReason =
            fulfilTrimmedNote(m_notes[i]).value_or(QStringLiteral("Toplu red"));
    }
    *m_result = std::move(decided);
    dismiss(true);
}

QCoro::Task<std::optional<std::vector<InventoryRequest>>> InventoryFulfillmentDialog::ask(
    QWidget* context, InventoryFulfillmentDialog* dialog) {
    // Takes its own share of the result before waiting, because the dialog may be deleted by the
    // time the wait ends. Reading dialog->m_result afterwards could touch a destroyed object.
    auto result = dialog->m_result;
    co_await DialogHost::open(context, dialog);
    // Still empty when neither decision was completed, which callers must treat as a cancelled
    // dialog.
    co_return *result;
}

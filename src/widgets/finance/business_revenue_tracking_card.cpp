/*
 * Turns one ledger record into the content of a record card. The whole content, with its button
 * handlers, is put together before the base class is constructed, and the card adds no state of
 * its own. Handlers keep copies of the record, so later changes to the caller's record do not
 * reach a card already made. The static helpers hold the rules for the expense test and for
 * category names, and the content builder uses both.
 */
#include "widgets/finance/business_revenue_tracking_card.h"

#include "config/pivot_categories.h"
#include "util/date_format.h"
#include "util/turkish_format.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_button.h"
#include "widgets/records/pending_tag.h"

namespace {

constexpr QRgb kLedgerExpenseRed = 0xFFFF5370;
constexpr QRgb kLedgerIncomeGreen = 0xFF69FF47;

// Absent, empty and blank text all count as no text.
bool ledgerHasText(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty();
}

RecordCardContent ledgerCardContent(const BusinessRevenueTracking& record,
                                    const BusinessRevenueTrackingCard::Action& onEdit,
                                    const BusinessRevenueTrackingCard::Action& onDelete,
                                    const BusinessRevenueTrackingCard::Action& onRequeue,
                                    const std::vector<ExpenseCategory>& categories) {
    // One accent serves the card and two of its values. The value colours further down are keyed
    // by label, so "Tutar" and "Gelir/Gider" must be spelled there as in the lines.
    const QColor accent = QColor::fromRgba(
        BusinessRevenueTrackingCard::isExpense(record) ? kLedgerExpenseRed : kLedgerIncomeGreen);
    // The id and amount lines are there even without a value, while date, category and description
    // lines appear only when the record has them.
    QList<RecordCardContent::Line> lines{{QStringLiteral("Id"), record.id}};
    if (record.date) {
        lines.append({QStringLiteral("Tarih"), dateFormatDetailed().format(*record.date)});
    }
    // An absent amount passes no value on, whereas an amount of 0 is still formatted as money.
    lines.append({QStringLiteral("Tutar"),
                  record.amount
                      ? std::optional<QString>(TurkishFormat::moneyOrDash(*record.amount, 2))
                      : std::nullopt});
    // Older entries carry "INCOME"/"EXPENSE" or upper-case codes; users read one word.
    lines.append({QStringLiteral("Gelir/Gider"),
                  record.type ? PivotFunctions::financeTypeKey(record.type) : u"Bilinmeyen Tip"_qs});
    // A record without a category id gets no line; one with an unknown id gets a line reading
    // "Diğer".
    if (record.expenseCategoryId) {
        lines.append({QStringLiteral("Kategori"),
                      BusinessRevenueTrackingCard::categoryName(*record.expenseCategoryId,
                                                                categories)});
    }
    if (record.description) {
        lines.append({QStringLiteral("Açıklama"), record.description});
    }
    QList<QWidget*> actions;
    if (onDelete) {
        // Copies the action and the record, because the references passed in may be gone by the
        // time the button is pressed. The task is returned so that the button can follow the work.
        actions.append(RecordCard::deleteButton([onDelete, record] { return onDelete(record); }));
    }
    if (onEdit) {
        actions.append(RecordCard::editButton([onEdit, record] { return onEdit(record); }));
    }
    std::optional<AiInfoPanelOptions> ai;
    // Either text is enough, so an entry with only a description gets the panel before any AI
    // comment exists.
    if (ledgerHasText(record.description) || ledgerHasText(record.aiComment)) {
        AiInfoPanelOptions options;
        options.aiComment = record.aiComment;
        options.aiProcessed = record.aiProcessed;
        if (onRequeue) {
            // The panel's handler returns nothing, so the action's task is dropped here instead of
            // being handed on as the buttons do.
            options.onRequeue = [onRequeue, record] { onRequeue(record); };
        }
        ai = options;
    }
    return {
        .pending = new PendingTag(BoxScope::Business, QStringLiteral("BusinessRevenueTracking"),
                                  record.id),
        .lines = lines,
        .valueColors = {{QStringLiteral("Tutar"), accent}, {QStringLiteral("Gelir/Gider"), accent}},
        .createTime = record.createTime,
        .updateTime = record.updateTime,
        .actions = actions,
        .ai = ai,
        .accent = accent,
    };
}

}  // namespace

QString ledgerAmountText(double amount) {
    // Past what a Decimal holds the plain number keeps the form open; the form
    // then refuses it as no amount.
    return TurkishFormat::numberUpToOrPlain(amount, 2, 2);
}

// The record, the actions and the categories are read only while the content is built; the card
// keeps no reference to the caller's list.
BusinessRevenueTrackingCard::BusinessRevenueTrackingCard(
    const BusinessRevenueTracking& record, Action onEdit, Action onDelete, Action onRequeue,
    const std::vector<ExpenseCategory>& categories, QWidget* parent)
    : RecordCard(ledgerCardContent(record, onEdit, onDelete, onRequeue, categories), parent) {
    setObjectName(QStringLiteral("recordCard"));
}

bool BusinessRevenueTrackingCard::isExpense(const BusinessRevenueTracking& record) {
    return PivotFunctions::isExpenseType(record.type);
}

QString BusinessRevenueTrackingCard::categoryName(const QString& categoryId,
                                                  const std::vector<ExpenseCategory>& categories) {
    // The first category with the id decides: if it has no name the search ends with "Diğer", even
    // if a later entry has the same id.
    for (const ExpenseCategory& category : categories) {
        if (category.id == categoryId) {
            const QString name = category.name.value_or(QString());
            return name.isEmpty() ? QStringLiteral("Diğer") : name;
        }
    }
    return QStringLiteral("Diğer");
}

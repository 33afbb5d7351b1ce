/*
 * Assembles a customer's card once, from the record given to the constructor; nothing refreshes it
 * later, so a changed customer needs a new card. The body is built by free functions because it is
 * an argument of the AppCard constructor and must exist before the card does. Edit and delete
 * callbacks receive a copy of the customer taken at that time.
 */
#include "widgets/sales/customer_card.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/records/pending_tag.h"
#include "widgets/records/record_card.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QColor customerCyan() {
    return QColor::fromRgba(AppColors::kAccentCyan);
}

AppCardOptions cyanAccent() {
    AppCardOptions options;
    options.accent = customerCyan();
    return options;
}

// The person glyph on a small cyan-tinted square.
QWidget* personBadge() {
    auto* square = new SurfaceBox([] {
        QColor tint = customerCyan();
        tint.setAlphaF(0.14);
        return SurfaceBox::outlined(tint, Qt::transparent, 0, 8);
    });
    square->setFixedSize(40, 40);
    auto* inside = new QHBoxLayout(square);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(new ThemedGlyph(AppIcons::glyph(u"person").value_or(0), 22,
                                      [] { return AppTokens::accentReadable(); }),
                      0, Qt::AlignCenter);
    return square;
}

// Folds an absent text and an empty one into the same empty string, so callers need a single
// isEmpty() test.
QString nonEmpty(const std::optional<QString>& text) {
    return text.value_or(QString());
}

QWidget* customerBody(const Customer& customer, const CustomerCard::Action& onEdit,
                      const CustomerCard::Action& onDelete, PendingTag* pending) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The layout gives the tag its parent, so the body owns it from here on.
    column->addWidget(pending, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(personBadge(), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = nonEmpty(customer.name);
    auto* title = new ElidedLabel(name.isEmpty() ? QStringLiteral("—") : name,
                                  AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("customerName"));
    texts->addWidget(title);
    const QString contact = CustomerCard::contactLine(customer);
    if (!contact.isEmpty()) {
        auto* line = new ElidedLabel(contact, AppTextStyles::caption(), 1);
        line->setObjectName(QStringLiteral("customerContact"));
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    // A text that is not empty implies a held value, which makes the dereference below valid.
    if (!nonEmpty(customer.taxNumber).isEmpty()) {
        auto* tax = new AppTagBadge(*customer.taxNumber, [] { return QColor::fromRgba(AppColors::kTeal); });
        tax->setObjectName(QStringLiteral("customerTaxNumber"));
        row->addWidget(tax, 0, Qt::AlignTop);
    }
    column->addLayout(row);

    if (onEdit || onDelete) {
        // The lambdas copy both the action and the customer, since the parameters are references
        // that end with this call while a click comes much later. An absent action is passed on as
        // nullptr.
        column->addLayout(RecordCard::iconActions(
            QStringLiteral("customer"),
            onEdit ? std::function<void()>([onEdit, customer] { onEdit(customer); }) : nullptr,
            onDelete ? std::function<void()>([onDelete, customer] { onDelete(customer); }) : nullptr));
    }
    return body;
}

}  // namespace

CustomerCard::CustomerCard(const Customer& customer, Action onEdit, Action onDelete,
                           QWidget* parent)
    : AppCard(customerBody(customer, onEdit, onDelete,
                           new PendingTag(BoxScope::Business, QStringLiteral("Customer"),
                                          customer.id)),
              cyanAccent(), parent) {
    setObjectName(QStringLiteral("customerCard"));
    // The tag is created while the base class is being constructed, before this member can hold a
    // value, so it is looked up in the child tree afterwards. findChild returns the first match; a
    // second PendingTag in the body would make the result ambiguous.
    m_pending = findChild<PendingTag*>();
}

QString CustomerCard::contactLine(const Customer& customer) {
    QStringList parts;
    // The phone comes before the e-mail. If just one is filled, it stands alone without a
    // separator.
    for (const std::optional<QString>& part : {customer.phone, customer.email}) {
        if (!nonEmpty(part).isEmpty()) {
            parts.append(*part);
        }
    }
    return parts.join(QStringLiteral(" · "));
}

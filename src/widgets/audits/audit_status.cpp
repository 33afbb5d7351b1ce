/*
 * Maps a recorded result to its label and colour in one function, which both the badge and the
 * selector chips draw on. The selector makes one chip per entry of the fixed result order, and a
 * click goes through choose(), which updates the chips first and then tells the callback.
 */
#include "widgets/audits/audit_status.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "models/audits/audit_check_entry.h"
#include "widgets/admin/flow_row.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_tag_badge.h"

#include <QVBoxLayout>

namespace {

// The order is also the key to m_chips: chip i stands for entry i, so the chips must be added in
// exactly this order.
const QStringList& auditResultOrder() {
    static const QStringList order{AuditCheckEntry::kSuccess, AuditCheckEntry::kMissing,
                                   AuditCheckEntry::kFailed};
    return order;
}

}  // namespace

// The three known results go through AppTokens::readable for the given theme; the greys are
// already picked per theme and are used as they are.
AuditStatusInfo auditStatusInfo(const std::optional<QString>& status, bool dark) {
    const auto tone = [dark](QRgb colour) {
        return AppTokens::readable(QColor::fromRgba(colour), dark);
    };
    const QColor grey = dark ? QColor(0x47, 0x55, 0x69) : QColor(0x90, 0xA4, 0xAE);
    if (!status) {
        return {QStringLiteral("Belirsiz"), grey};
    }
    if (*status == AuditCheckEntry::kSuccess) {
        return {QStringLiteral("Başarılı"), tone(AppColors::kSuccess)};
    }
    if (*status == AuditCheckEntry::kMissing) {
        return {QStringLiteral("Eksik"), tone(AppColors::kAmber)};
    }
    if (*status == AuditCheckEntry::kFailed) {
        return {QStringLiteral("Başarısız"), tone(AppColors::kDanger)};
    }
    return {*status, grey};
}

AppTagBadge* makeAuditStatusBadge(const std::optional<QString>& status) {
    // The label is worked out once, while the colour comes from a lambda that asks for the current
    // theme at each call. It captures the status by value, so it does not depend on the caller's
    // argument staying alive.
    auto* badge = new AppTagBadge(auditStatusInfo(status, isDarkNow()).label,
                                  [status] { return auditStatusInfo(status, isDarkNow()).color; });
    badge->setObjectName(QStringLiteral("auditStatusBadge"));
    return badge;
}

AuditStatusSelector::AuditStatusSelector(std::optional<QString> selected,
                                         std::function<void(const QString&)> onChanged,
                                         QWidget* parent)
    : QWidget(parent), m_selected(std::move(selected)), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("auditStatusSelector"));
    auto* row = new FlowRow(8, 8);
    for (const QString& status : auditResultOrder()) {
        // Compares with the member, since the `selected` parameter has been moved from. No
        // selection equals none of the values, so all chips start unchecked.
        auto* chip = new AppChoiceChip(auditStatusInfo(status, isDarkNow()).label,
                                       m_selected == status);
        chip->setObjectName(u"auditStatus_" + status);
        connect(chip, &QAbstractButton::clicked, this, [this, status] { choose(status); });
        m_chips.append(chip);
        row->addWidget(chip);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row);
}

// A value outside the order gives index -1 and so a null pointer, which callers have to check for.
AppChoiceChip* AuditStatusSelector::chip(const QString& status) const {
    const qsizetype index = auditResultOrder().indexOf(status);
    return index < 0 ? nullptr : m_chips.at(index);
}

// Does not call the callback, so it suits changes made by code. None or an unknown value unchecks
// every chip, yet selected() still returns it.
void AuditStatusSelector::setSelected(const std::optional<QString>& status) {
    m_selected = status;
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        m_chips.at(i)->setChecked(m_selected == auditResultOrder().at(i));
    }
}

void AuditStatusSelector::choose(const QString& status) {
    // Must be compared before setSelected() overwrites the old value, or no choice would ever
    // count as a change. A second click on the chosen chip therefore stays silent.
    const bool changed = m_selected != status;
    setSelected(status);  // a click on the chosen chip would clear it
    if (changed && m_onChanged) {
        m_onChanged(status);
    }
}

/*
 * Turns one flag, fixed at construction, into the text and the tint of a pill; both go to the base
 * class, so the chip itself neither paints nor updates anything.
 */
#include "widgets/ai_status_chip.h"

#include "config/app_colors.h"
#include "config/app_text_style.h"

namespace {

PillLabel::Look chipLook(bool processed) {
    const QColor color = QColor::fromRgba(processed ? AppColors::kSuccess : AppColors::kAmber);
    return PillLabel::Look::tinted(color, appFont(10, 600), 0.15, 0.4, 999, QMargins(8, 2, 8, 2));
}

}  // namespace

AiStatusChip::AiStatusChip(bool processed, QWidget* parent)
    : PillLabel(processed ? QStringLiteral("İşlendi") : QStringLiteral("Bekliyor"),
                chipLook(processed), parent)
    , m_processed(processed) {
    setObjectName(QStringLiteral("aiStatusChip"));
}

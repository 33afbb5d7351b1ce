#include "widgets/ai_status_chip.h"

#include "config/app_colors.h"
#include "config/app_text_style.h"

namespace {

PillLabel::Look chipLook(bool processed) {
    const QColor color = QColor::fromRgba(processed ? AppColors::kSuccess : AppColors::kAmber);
    PillLabel::Look look;
    look.font = appFont(10, 600);
    look.text = color;
    look.fill = AppColors::withOpacity(color, 0.15);
    look.border = AppColors::withOpacity(color, 0.4);
    look.radius = 999;
    look.padding = QMargins(8, 2, 8, 2);
    return look;
}

}  // namespace

AiStatusChip::AiStatusChip(bool processed, QWidget* parent)
    : PillLabel(processed ? QStringLiteral("İşlendi") : QStringLiteral("Bekliyor"),
                chipLook(processed), parent)
    , m_processed(processed) {
    setObjectName(QStringLiteral("aiStatusChip"));
}

#include "widgets/app_tag_badge.h"

#include "config/app_colors.h"
#include "config/app_text_style.h"

namespace {

PillLabel::Look tagLook(const QColor& color) {
    PillLabel::Look look;
    look.font = appFont(11, 600);
    look.text = color;
    look.fill = AppColors::withOpacity(color, 0.12);
    look.border = AppColors::withOpacity(color, 0.45);
    look.radius = 4;
    look.padding = QMargins(6, 2, 6, 2);
    return look;
}

}  // namespace

AppTagBadge::AppTagBadge(const QString& label, const QColor& color, QWidget* parent)
    : PillLabel(label, tagLook(color), parent), m_color(color) {}

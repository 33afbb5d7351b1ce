#include "widgets/apply_text_style.h"

#include <QWidget>

void applyTextStyle(QWidget* widget, const AppTextStyle& style) {
    widget->setFont(style.font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, style.color);
    palette.setColor(QPalette::Text, style.color);
    widget->setPalette(palette);
}

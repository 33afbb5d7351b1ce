/*
 * Fills a line one pixel high across the widget's width.
 */
#include "widgets/app_divider.h"

#include "config/app_tokens.h"

#include <QPainter>

AppDivider::AppDivider(int height, QWidget* parent) : QWidget(parent) {
    setFixedHeight(std::max(1, height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AppDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Whole-number division picks the row: a height of 16 gives row 7.
    const int y = (height() - 1) / 2;
    painter.fillRect(QRect(0, y, width(), 1), AppTokens::border());
}

/*
 * Paints a bottom sheet's background and grip, asking for the colours at each paint.
 */
#include "widgets/sheet_panel.h"

#include <QPainter>
#include <QPainterPath>

#include "config/app_tokens.h"

void SheetPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF box(rect());
    // Reaching 16 pixels below the widget cuts off the lower rounded corners.
    shape.addRoundedRect(box.adjusted(0, 0, 0, 16), 16, 16);
    painter.fillPath(shape, AppTokens::raisedBg());
    QPainterPath grip;
    grip.addRoundedRect(QRectF(box.center().x() - 20, 10, 40, 4), 2, 2);
    painter.fillPath(grip, AppTokens::textDisabled());
}

/*
 * Frames the toolbar: the layout leaves one pixel free on all sides, and paintEvent() fills and
 * outlines a single closed path there. The toolbar may be null, which leaves an empty frame.
 */
#include "widgets/app_editor_toolbar.h"

#include "config/app_tokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal kToolbarRadius = 8;

}  // namespace

AppEditorToolbar::AppEditorToolbar(QWidget* toolbar, QWidget* parent)
    : QWidget(parent), m_toolbar(toolbar) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    if (toolbar) {
        layout->addWidget(toolbar);
    }
}

void AppEditorToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the 1-pixel outline falls on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = kToolbarRadius;
    QPainterPath path;
    path.moveTo(box.bottomLeft());
    path.lineTo(box.left(), box.top() + r);
    // The negative sweep turns clockwise, from the left (180 degrees) up to the top (90), as the
    // path runs up the left side and then right.
    path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(box.right() - r, box.top());
    path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(box.bottomRight());
    // Closing the path adds the bottom edge, so the outline is complete there too.
    path.closeSubpath();
    painter.fillPath(path, AppTokens::editorToolbarBg());
    painter.setPen(QPen(AppTokens::border(), 1));
    painter.drawPath(path);
}

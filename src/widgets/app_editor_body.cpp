/*
 * Frames the editor and keeps the frame's height tied to the window's through a size watcher. The
 * layout leaves one pixel free at the sides and the bottom, where paintEvent() draws the border
 * around the editor.
 */
#include "widgets/app_editor_body.h"

#include "config/app_tokens.h"
#include "widgets/window_size_watcher.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal kBodyRadius = 8;

}  // namespace

AppEditorBody::AppEditorBody(QWidget* editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 1);
    // Without an editor the frame is still sized and painted, just empty.
    if (editor) {
        layout->addWidget(editor);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Whole-number division: a window 801 high gives a frame of 400.
    WindowSizeWatcher::attach(this, [this](QSize window) { setFixedHeight(window.height() / 2); });
}

void AppEditorBody::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel pen on pixels and keeps the lines sharp. The top
    // has no line, so there the fill runs to the very edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0, -0.5, -0.5);
    const qreal r = kBodyRadius;
    // Left, bottom and right edges; the left one is drawn apart in its own colour.
    QPainterPath rest;
    // This path stays open, from the end of the left edge round to the top right; closing it would
    // draw a line along the top.
    rest.moveTo(box.left(), box.bottom() - r);
    rest.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
    rest.lineTo(box.right() - r, box.bottom());
    rest.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 270, 90);
    rest.lineTo(box.topRight());
    QPainterPath fill;
    fill.moveTo(box.topLeft());
    fill.lineTo(box.left(), box.bottom() - r);
    // The fill's left edge ends where the other path begins, so joining them and closing along the
    // top gives the whole shape.
    fill.connectPath(rest);
    fill.closeSubpath();
    painter.fillPath(fill, AppTokens::editorBg());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppTokens::editorBorder(), 1));
    painter.drawLine(box.topLeft(), QPointF(box.left(), box.bottom() - r));
    painter.setPen(QPen(AppTokens::border(), 1));
    painter.drawPath(rest);
}

/*
 * Keeps the latest picture and repaints the whole widget from it in layers: black ground, picture,
 * aiming frame.
 */
#include "widgets/barcode_preview.h"

#include <QPainter>
#include <QPainterPath>

BarcodePreview::BarcodePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("barcodePreview"));
    // Qt no longer erases the background, so paintEvent() must cover every pixel itself; the black
    // fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BarcodePreview::setFrame(const QImage& frame) {
    m_frame = frame;
    update();
}

QRect BarcodePreview::aimingFrame() const {
    QRect aim(0, 0, kAimWidth, kAimHeight);
    aim.moveCenter(rect().center());
    return aim;
}

void BarcodePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isNull()) {
        // A 640x480 picture in a 400x400 widget becomes 533x400; centred, it loses about 66 pixels
        // on each side.
        const QSize covering = m_frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        QRect target(QPoint(), covering);
        target.moveCenter(rect().center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_frame);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    // The inset of 1 keeps the 2 pixel wide pen inside the aiming frame.
    painter.drawRoundedRect(QRectF(aimingFrame()).adjusted(1, 1, -1, -1), 12, 12);
}

/*
 * Encodes a text with libqrencode into an image of one pixel per module, quiet zone included, and
 * enlarges it only when it is drawn or rendered. The widget keeps the small image in m_code; a
 * null image means the encoding failed and leaves the widget plain white.
 */
#include "widgets/qr_code_view.h"

#include <qrencode.h>

#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

constexpr int kQuietModules = 4;

QImage modules(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code) {
        return {};
    }
    const int side = code->width + 2 * kQuietModules;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        // Rows are reached through scanLine because QImage pads them to four bytes, so they need
        // not be adjacent.
        uchar* line = image.scanLine(y + kQuietModules);
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module byte says black.
            if (code->data[y * code->width + x] & 1) {
                line[x + kQuietModules] = 0;
            }
        }
    }
    return image;
}

}  // namespace

QrCodeView::QrCodeView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("qrCodeView"));
    setFixedSize(kSide, kSide);
}

void QrCodeView::setText(const QString& text) {
    // A text whose encoding failed is tried again, as its image is null.
    if (text == m_text && !m_code.isNull()) {
        return;
    }
    m_text = text;
    m_code = modules(text);
    update();
}

QImage QrCodeView::render(const QString& text, int moduleSide) {
    const QImage code = modules(text);
    if (code.isNull()) {
        return code;
    }
    return code.scaled(code.size() * moduleSide, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_code.isNull()) {
        return;
    }
    // Whole pixels per module keep the edges sharp.
    const int moduleSide = std::max(1, std::min(width(), height()) / m_code.width());
    // A code of 21 modules is 29 wide with its quiet zone: 240 / 29 gives 8 pixels a module, so
    // 232 pixels centred in the widget.
    QRect target(QPoint(), m_code.size() * moduleSide);
    target.moveCenter(rect().center());
    painter.drawImage(target, m_code);
}

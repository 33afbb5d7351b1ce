#include "widgets/depth_background.h"

#include "config/app_decorations.h"
#include "config/theme_resolver.h"
#include "widgets/box_decoration_painter.h"
#include "widgets/theme_events.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Reduces a 16-bit picture to 8 bits with an ordered dither, which hides the
// steps of faint gradients.
QImage dithered(const QImage& deep) {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    QImage out(deep.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(deep.devicePixelRatio());
    for (int y = 0; y < deep.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgba64*>(deep.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < deep.width(); ++x) {
            // A threshold in 1/16ths of an 8-bit step, spread over 257.
            const int bias = (kBayer[y & 3][x & 3] * 257 + 8) / 16;
            const auto channel = [bias](quint16 v) { return std::min(255, (v + bias) / 257); };
            dst[x] = qRgb(channel(src[x].red()), channel(src[x].green()), channel(src[x].blue()));
        }
    }
    return out;
}

}  // namespace

DepthBackground::DepthBackground(QWidget* child, QWidget* parent)
    : QWidget(parent), m_controller(kCycleMs), m_dark(isDarkNow()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setChild(child);
    connect(&m_controller, &AnimationController::valueChanged, this, &DepthBackground::onValue);
    m_controller.repeatWhileShown(this);
}

void DepthBackground::setChild(QWidget* child) {
    if (m_child == child) {
        return;
    }
    if (m_child) {
        m_child->deleteLater();
    }
    m_child = child;
    if (child) {
        layout()->addWidget(child);
    }
}

void DepthBackground::showPhase(double phase) {
    m_controller.stop();
    onValue(phase);
}

void DepthBackground::onValue(double value) {
    const double phase = DepthPainter::quantizedPhase(value);
    if (phase == m_phase && !m_picture.isNull()) {
        return;
    }
    m_phase = phase;
    m_picture = QPixmap();
    update();
}

void DepthBackground::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshMode();
}

void DepthBackground::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        refreshMode();
    }
}

void DepthBackground::refreshMode() {
    const bool dark = isDarkNow();
    if (dark != m_dark) {
        m_dark = dark;
        m_picture = QPixmap();
        update();
    }
}

void DepthBackground::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_picture = QPixmap();
}

QImage DepthBackground::render() const {
    const qreal dpr = devicePixelRatioF();
    const QSizeF area = size();
    QImage deep(size() * dpr, QImage::Format_RGBA64_Premultiplied);
    deep.setDevicePixelRatio(dpr);
    deep.fill(Qt::black);
    QPainter p(&deep);
    BoxDecorationPainter::paint(p, QRectF(QPointF(0, 0), area), getBackgroundDecoration());
    DepthPainter::paint(p, area, DepthPainter::forMode(m_dark, m_phase));
    DepthPainter::paintVignette(p, area, m_dark);
    p.end();
    return dithered(deep);
}

QPixmap DepthBackground::picture() {
    if (m_picture.isNull() && width() > 0 && height() > 0) {
        m_picture = QPixmap::fromImage(render());
    }
    return m_picture;
}

qint64 DepthBackground::pictureKey() {
    return picture().cacheKey();
}

void DepthBackground::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    if (m_picture.isNull()) {
        m_picture = QPixmap::fromImage(render());
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

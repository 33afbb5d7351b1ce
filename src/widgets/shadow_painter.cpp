/*
 * Draws box shadows from blurred pictures held in one shared cache. paint() works out the shadow's
 * shape in device pixels, then either stretches a small square picture in nine patches or, when
 * the box is too small for that, draws a picture made for its exact size. Both kinds are rendered
 * opaque on a cache miss, and the shadow's alpha comes in as painter opacity.
 */
#include "widgets/shadow_painter.h"

#include "widgets/alpha_blur.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// Cost in kilobytes: about 32 MB of shadow pictures at most.
QCache<QString, QPixmap>& pictureCache() {
    static QCache<QString, QPixmap> cache(32 * 1024);
    return cache;
}

// Blurs change in half-pixel steps, so animated blurs reuse pictures.
qreal quantizedBlur(qreal blur) {
    // A blur of 3.3 doubles to 6.6, rounds to 7 and gives 3.5; a negative blur counts as 0.
    return std::round(std::max<qreal>(blur, 0) * 2) / 2;
}

// A rounded rectangle of `shape` device pixels placed `extent` pixels inside
// the picture, blurred, in the opaque colour `rgb`.
QPixmap renderPicture(QSize shape, int radius, int extent, double sigma, QRgb rgb, qreal dpr) {
    const QSize size = shape + QSize(2 * extent, 2 * extent);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the canvas is read below.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(QPointF(extent, extent), QSizeF(shape)), radius, radius);
    }
    // Only coverage is blurred; the colour is put back afterwards, pixel by pixel.
    QImage alpha = canvas.convertToFormat(QImage::Format_Alpha8);
    blurAlpha(alpha, sigma);

    QImage colored(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* src = alpha.constScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(colored.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The image format is premultiplied, so colour channels must be scaled by the blurred
            // alpha.
            dst[x] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), src[x]));
        }
    }
    QPixmap pixmap = QPixmap::fromImage(colored);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

// Returns a copy, not the cache's pointer: a later insert may evict the entry, and insert itself
// deletes a picture at once if it costs more than the whole cache allows.
QPixmap cachedPicture(const QString& key, const std::function<QPixmap()>& make) {
    if (const QPixmap* hit = pictureCache().object(key)) {
        return *hit;
    }
    QPixmap picture = make();
    // Four bytes a pixel, in kilobytes: 256 × 256 costs 256. Tiny pictures still cost 1, so their
    // number stays bounded too.
    const qint64 cost = std::max<qint64>(1, qint64(picture.width()) * picture.height() * 4 / 1024);
    pictureCache().insert(key, new QPixmap(picture), cost);
    return picture;
}

// Draws `picture` into `target` in nine patches: the corners of `margin`
// pixels unscaled, edges and centre stretched from the middle pixel.
void drawNinePatch(QPainter& painter, const QRectF& target, const QPixmap& picture, int margin,
                   qreal dpr) {
    const qreal m = margin / dpr;
    const int side = picture.width();
    const qreal xs[] = {target.left(), target.left() + m, target.right() - m, target.right()};
    const qreal ys[] = {target.top(), target.top() + m, target.bottom() - m, target.bottom()};
    // The middle patch is a single source pixel, so the picture must be exactly 2 × margin + 1
    // pixels wide and high.
    const int sx[] = {0, margin, margin + 1, side};
    const int sy[] = {0, margin, margin + 1, side};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF to(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            const QRectF from(QPointF(sx[col], sy[row]), QPointF(sx[col + 1], sy[row + 1]));
            if (to.width() > 0 && to.height() > 0) {
                painter.drawPixmap(to, picture, from);
            }
        }
    }
}

// Moves the edges to whole device pixels so that patches stay sharp: at a ratio of 1.5 a left edge
// of 10.3 becomes 15.45, then 15, and returns as 10. The 1 taken off below makes up for QRect's
// inclusive right and bottom.
QRectF snapped(const QRectF& rect, qreal dpr) {
    const QRect device(
        QPoint(int(std::round(rect.left() * dpr)), int(std::round(rect.top() * dpr))),
        QPoint(int(std::round(rect.right() * dpr)) - 1, int(std::round(rect.bottom() * dpr)) - 1));
    return QRectF(device.left() / dpr, device.top() / dpr, device.width() / dpr,
                  device.height() / dpr);
}

}  // namespace

qreal ShadowPainter::sigmaForBlur(qreal blur) {
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

// Uses the same quantized blur as paint(), so both agree. Blur 10, spread 2 and offset (0, 4) give
// 2 + 4 + 19 = 25. The larger offset counts for all sides, and a negative spread does not reduce
// the reach.
qreal ShadowPainter::reach(const BoxShadow& shadow) {
    const qreal offset = std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y()));
    return std::max<qreal>(0, shadow.spread) + offset +
           std::ceil(3 * sigmaForBlur(quantizedBlur(shadow.blur)));
}

qreal ShadowPainter::reach(const BoxShadows& shadows) {
    qreal result = 0;
    for (const BoxShadow& s : shadows) {
        result = std::max(result, reach(s));
    }
    return result;
}

void ShadowPainter::paint(QPainter& painter, const QRectF& box, qreal radius,
                          const BoxShadows& shadows, bool circle) {
    for (const BoxShadow& shadow : shadows) {
        paint(painter, box, radius, shadow, circle);
    }
}

void ShadowPainter::paint(QPainter& painter, const QRectF& box, qreal radius,
                          const BoxShadow& shadow, bool circle) {
    if (shadow.color.alpha() == 0 || box.isEmpty()) {
        return;
    }
    QRectF shape = box;
    if (circle) {
        const qreal side = std::min(box.width(), box.height());
        shape = QRectF(0, 0, side, side);
        shape.moveCenter(box.center());
    }
    const qreal spread = shadow.spread;
    // A negative spread shrinks the shape and can use it up entirely, hence the check that
    // follows.
    shape = shape.adjusted(-spread, -spread, spread, spread).translated(shadow.offset);
    if (shape.width() <= 0 || shape.height() <= 0) {
        return;
    }
    const qreal half = std::min(shape.width(), shape.height()) / 2;
    // The corner grows with the spread but stays between square and half the shorter side.
    const qreal r = circle ? half : std::clamp(radius + spread, qreal(0), half);

    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double sigma = sigmaForBlur(quantizedBlur(shadow.blur)) * dpr;
    // Three standard deviations on each side hold practically all of the blur.
    const int extent = int(std::ceil(3 * sigma));
    const int radiusPx = int(std::round(r * dpr));
    const QRgb rgb = shadow.color.rgb();
    const QRectF full =
        snapped(shape.adjusted(-extent / dpr, -extent / dpr, extent / dpr, extent / dpr), dpr);

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplied with the opacity already set, so a fading widget fades its shadow too.
    painter.setOpacity(painter.opacity() * shadow.color.alphaF());

    // A corner patch holds the blur outside the shape, the rounding, and the blur reaching
    // inwards; past that the edge no longer changes and can be stretched. With radius 8 and extent
    // 19 the margin is 46.
    const int margin = radiusPx + 2 * extent;
    const qreal minSide = 2.0 * margin / dpr + 1.0 / dpr;
    if (full.width() >= minSide && full.height() >= minSide) {
        // The key leaves out the box size, as one picture serves all large boxes, and the alpha,
        // which is applied when drawing.
        const QString key = QStringLiteral("n/%1/%2/%3/%4/%5")
                                .arg(rgb, 0, 16)
                                .arg(radiusPx)
                                .arg(extent)
                                .arg(sigma, 0, 'f', 3)
                                .arg(dpr);
        // With the extent added on both sides this comes to 2 × margin + 1: radius 8 and extent 19
        // give 55, and a picture 93 wide.
        const int shapeSide = 2 * (radiusPx + extent) + 1;
        const QPixmap picture = cachedPicture(key, [&] {
            return renderPicture(QSize(shapeSide, shapeSide), radiusPx, extent, sigma, rgb, dpr);
        });
        drawNinePatch(painter, full, picture, margin, dpr);
    } else {
        // Taken back from the snapped rectangle, so the picture matches the device pixels it
        // covers; the size therefore belongs in this key.
        const QSize shapePx(int(std::round(full.width() * dpr)) - 2 * extent,
                            int(std::round(full.height() * dpr)) - 2 * extent);
        const QString key = QStringLiteral("e/%1/%2/%3/%4/%5/%6x%7")
                                .arg(rgb, 0, 16)
                                .arg(radiusPx)
                                .arg(extent)
                                .arg(sigma, 0, 'f', 3)
                                .arg(dpr)
                                .arg(shapePx.width())
                                .arg(shapePx.height());
        const QPixmap picture = cachedPicture(key, [&] {
            return renderPicture(shapePx.expandedTo(QSize(1, 1)), radiusPx, extent, sigma, rgb,
                                 dpr);
        });
        painter.drawPixmap(full, picture, QRectF(picture.rect()));
    }
    painter.restore();
}

int ShadowPainter::cachedPictureCount() {
    return int(pictureCache().count());
}

void ShadowPainter::clearCache() {
    pictureCache().clear();
}

/*
 * Draws a picture with four looping motions around it. Each controller holds one phase from 0 to 1
 * and asks for a repaint when it changes; paintEvent() reads all four together and paints from
 * back to front: floor glow, picture, glint, steam. The static helpers turn a phase into positions
 * and opacities as fractions of the icon size, so the whole drawing scales with that one number.
 */
#include "widgets/animated_desktop_icon.h"

#include "config/app_colors.h"
#include "widgets/shadow_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr auto kPictureResource = ":/assets/images/desktop.svg";

// Offsets on the picture's design grid of 64 units.
constexpr qreal kGlintLeft = 18.0 / 64;
constexpr qreal kGlintTop = 17.0 / 64;
constexpr qreal kGlintWidth = 18.0 / 64;
constexpr qreal kGlintHeight = 11.0 / 64;
constexpr qreal kSteamLeft = 7.5 / 64;
constexpr qreal kSteamTop = 24.0 / 64;

}  // namespace

AnimatedDesktopIcon::AnimatedDesktopIcon(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_float(3200), m_pulse(2400), m_glint(2600), m_steam(3000) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    for (AnimationController* c : {&m_float, &m_pulse, &m_glint, &m_steam}) {
        // Qt merges pending update() calls, so four phases that change in the same frame normally
        // cost one repaint.
        connect(c, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
    // These two run back as well, so the glow dims without a jump. The other two restart at 0,
    // which does not show: the glint is then outside its window, and a steam dot that wraps has
    // faded out.
    m_float.repeatWhileShown(this, true);
    m_pulse.repeatWhileShown(this, true);
    m_glint.repeatWhileShown(this);
    m_steam.repeatWhileShown(this);
}

BoxShadow AnimatedDesktopIcon::floorGlow(qreal size, double pulse) {
    return BoxShadow{AppColors::withOpacity(AppColors::kAccentCyan, 0.16 + 0.14 * pulse),
                     QPointF(0, 0), 0.28 * size, 0.02 * size};
}

// The floor glow reaches this far below and beside the box.
qreal AnimatedDesktopIcon::glowRoom() const {
    // The pulse changes only the glow's colour, so the room is the same in every phase and the
    // fixed size holds.
    return std::ceil(ShadowPainter::reach(floorGlow(m_size, 1)));
}

QSize AnimatedDesktopIcon::sizeHint() const {
    const qreal room = glowRoom();
    return QSize(int(std::ceil(m_size + 2 * room)), int(std::ceil(1.18 * m_size + 2 * room)));
}

QRectF AnimatedDesktopIcon::contentBox() const {
    return QRectF(glowRoom(), glowRoom(), m_size, 1.18 * m_size);
}

AnimatedDesktopIcon::Phases AnimatedDesktopIcon::phases() const {
    return {m_float.value(), m_pulse.value(), m_glint.value(), m_steam.value()};
}

void AnimatedDesktopIcon::showPhases(const Phases& p) {
    m_float.setValue(p.floating);
    m_pulse.setValue(p.pulse);
    m_glint.setValue(p.glint);
    m_steam.setValue(p.steam);
    update();
}

qreal AnimatedDesktopIcon::iconLift(qreal size, double floating) {
    // The sine is 0 at both ends of the phase, so one way of the loop is already a full rise and
    // fall: for size 100 the lift goes from 14 to 19 and back to 14.
    return 0.14 * size + 0.05 * size * std::sin(kPi * floating);
}

qreal AnimatedDesktopIcon::glintBandLeft(qreal size, double glint) {
    // Runs from 0.4 window widths left of the window to its right edge. For size 64 the window is
    // 18 wide and the band starts at -7.2, stands at 5.4 half-way and ends at 18; at both ends it
    // lies wholly outside.
    return (1.4 * glint - 0.4) * kGlintWidth * size;
}

AnimatedDesktopIcon::SteamDot AnimatedDesktopIcon::steamDot(int index, qreal s, double steam) {
    // The second dot runs half a cycle apart from the first: at steam 0.75 it is at 0.25. While q
    // goes from 0 to 1 the dot climbs 0.22 of the size, sways once to each side and fades in and
    // out, with its highest opacity, 0.385, half-way.
    const double q = std::fmod(steam + 0.5 * index, 1.0);
    const double b = kPi * q;
    const qreal fade = std::clamp(0.55 * std::sin(b), 0.0, 1.0);
    return SteamDot{
        QPointF(kSteamLeft * s + 0.02 * s * std::sin(2 * b), kSteamTop * s - 0.22 * s * q),
        0.035 * s, 0.7 * fade};
}

const QPixmap& AnimatedDesktopIcon::picture(qreal dpr) {
    const QSize pixels(int(std::round(m_size * dpr)), int(std::round(m_size * dpr)));
    // The SVG is drawn only when the size in device pixels changes, for instance on a move to a
    // screen with another scale. Size 120 at a ratio of 1.5 gives 180 pixels a side; the ratio set
    // on the pixmap brings it back to 120 when drawn.
    if (m_picture.size() != pixels) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(QString::fromLatin1(kPictureResource));
        QPainter p(&image);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        p.end();
        m_picture = QPixmap::fromImage(image);
        m_picture.setDevicePixelRatio(dpr);
    }
    return m_picture;
}

void AnimatedDesktopIcon::paintFloorGlow(QPainter& painter, const QRectF& box, double pulse) {
    const qreal s = m_size;
    const QRectF floor(box.center().x() - 0.35 * s, box.bottom() - 0.16 * s, 0.7 * s, 0.16 * s);
    const QColor cyan = QColor::fromRgba(AppColors::kAccentCyan);
    ShadowPainter::paint(painter, floor, 0, floorGlow(s, pulse), true);
    const qreal d = floor.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withOpacity(cyan, 0.08 + 0.1 * pulse));
    // A circle as high as the floor box, in its middle: for size 100 the box is 70 by 16 and the
    // circle 16 across.
    painter.drawEllipse(QRectF(floor.center().x() - d / 2, floor.top(), d, d));
}

void AnimatedDesktopIcon::paintGlint(QPainter& painter, const QRectF& icon, double glint) {
    const qreal s = m_size;
    const QRectF window(icon.left() + kGlintLeft * s, icon.top() + kGlintTop * s, kGlintWidth * s,
                        kGlintHeight * s);
    const QRectF band(window.left() + glintBandLeft(s, glint), window.top(), 0.045 * s,
                      window.height());
    QLinearGradient gradient(band.topLeft(), band.topRight());
    gradient.setColorAt(0, Qt::transparent);
    gradient.setColorAt(0.5, AppColors::withOpacity(QColor(Qt::white), 0.55));
    gradient.setColorAt(1, Qt::transparent);
    painter.save();
    // Cuts the band off at the edges of the screen area. The clip must be undone afterwards, or
    // the steam, which lies outside that area, would vanish.
    painter.setClipRect(window, Qt::IntersectClip);
    painter.fillRect(band, gradient);
    painter.restore();
}

void AnimatedDesktopIcon::paintSteam(QPainter& painter, const QRectF& icon, double steam) {
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 2; ++i) {
        const SteamDot dot = steamDot(i, m_size, steam);
        if (dot.opacity <= 0) {
            continue;
        }
        painter.setBrush(AppColors::withOpacity(QColor(Qt::white), dot.opacity));
        painter.drawEllipse(
            QRectF(icon.topLeft() + dot.topLeft, QSizeF(dot.diameter, dot.diameter)));
    }
}

void AnimatedDesktopIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box = contentBox();
    const Phases p = phases();
    paintFloorGlow(painter, box, p.pulse);

    const qreal s = m_size;
    // Glint and steam are placed from this same rectangle, so they ride along with the bobbing
    // picture. For size 100 the box is 118 high, and the icon's top moves between 4 below the
    // box's top and 1 above it.
    const qreal bottom = box.bottom() - iconLift(s, p.floating);
    const QRectF icon(box.center().x() - s / 2, bottom - s, s, s);
    painter.drawPixmap(icon.topLeft(), picture(devicePixelRatioF()));
    paintGlint(painter, icon, p.glint);
    paintSteam(painter, icon, p.steam);
}

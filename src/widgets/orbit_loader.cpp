/*
 * Draws a ring and two arcs whose angles follow from a single progress value. The controller
 * supplies that value while the widget is shown, and each change asks for a repaint. The drawing
 * itself is a static function without widget state, so it can be used with any painter, size and
 * progress.
 */
#include "widgets/orbit_loader.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "widgets/theme_events.h"

#include <QEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Qt measures arcs in sixteenths of a degree, counter-clockwise.
int qtAngle(double radians) {
    // The sign flips because the angles given here run clockwise: a quarter turn, pi / 2, becomes
    // -1440.
    return int(std::lround(-radians * 180.0 / kPi * 16.0));
}

void drawArc(QPainter& painter, QPointF center, qreal radius, double start, double sweep,
             const QPen& pen) {
    painter.setPen(pen);
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    painter.drawArc(box, qtAngle(start), qtAngle(sweep));
}

}  // namespace

OrbitLoader::OrbitLoader(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_color(AppTokens::accentReadable()), m_controller(kCycleMs) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_controller, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    m_controller.repeatWhileShown(this);
}

double OrbitLoader::outerStartAngle(double progress) {
    return progress * 2 * kPi;
}

double OrbitLoader::innerStartAngle(double progress) {
    // The minus sign makes the inner arc run against the outer one: at progress 0.25 it stands at
    // -0.8 pi, or -144 degrees.
    return -1.6 * progress * 2 * kPi;
}

void OrbitLoader::paint(QPainter& painter, const QSizeF& size, double t, const QColor& color) {
    // The 2 px margin keeps the 2.5 px stroke, half of which lies outside the radius, within the
    // widget. A size of 44 gives a radius of 20; at 4 or less nothing is drawn.
    const qreal r = size.width() / 2 - 2;
    if (r <= 0) {
        return;
    }
    const QPointF c(size.width() / 2, size.height() / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppColors::withOpacity(color, 0.12), 2.5));
    painter.drawEllipse(c, r, r);
    drawArc(painter, c, r, outerStartAngle(t), 0.7 * kPi,
            QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
    drawArc(painter, c, 0.62 * r, innerStartAngle(t), 0.9 * kPi,
            QPen(AppColors::withOpacity(color, 0.45), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.restore();
}

void OrbitLoader::showProgress(double progress) {
    m_controller.setValue(progress);
    update();
}

void OrbitLoader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QSizeF(size()), m_controller.value(), m_color);
}

void OrbitLoader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        // The colour is stored rather than read at each paint, so a theme change has to fetch it
        // again.
        m_color = AppTokens::accentReadable();
        update();
    }
}

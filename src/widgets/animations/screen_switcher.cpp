#include "widgets/animations/screen_switcher.h"

#include "config/app_curves.h"
#include "widgets/gradual_teardown.h"

#include <QPainter>

ScreenSwitcher::ScreenSwitcher(QWidget* parent) : QWidget(parent), m_in(kInMs) {
    m_in.setValue(1.0);
    connect(&m_in, &AnimationController::valueChanged, this, [this] { update(); });
    connect(&m_in, &AnimationController::completed, this, &ScreenSwitcher::finishIncoming);
}

ScreenSwitcher::~ScreenSwitcher() = default;

qreal ScreenSwitcher::incomingOpacity(double t) {
    return AppCurves::easeOutQuint().valueForProgress(
        AppCurves::easeOutCubic().valueForProgress(t));
}

qreal ScreenSwitcher::outgoingOpacity(double t) {
    return AppCurves::easeOutQuint().valueForProgress(AppCurves::easeInCubic().valueForProgress(t));
}

bool ScreenSwitcher::isSwitching() const {
    return m_in.isAnimating() || !m_outgoing.empty();
}

void ScreenSwitcher::setScreen(QWidget* screen, const QString& key) {
    const bool animate = m_current && key != m_key;
    QWidget* previous = m_current;
    m_key = key;
    m_current = screen;
    if (screen) {
        screen->setParent(this);
        screen->setGeometry(animate ? GradualTeardown::outOfView(rect()) : rect());
        screen->show();
        screen->raise();
    }
    if (previous && previous != screen) {
        retire(previous, animate);
    }
    if (!animate || !screen) {
        m_in.setValue(1.0);
        finishIncoming();
        return;
    }
    m_in.setValue(0.0);
    m_in.forward();
    update();
}

void ScreenSwitcher::retire(QWidget* screen, bool animate) {
    if (animate && isVisible() && !screen->size().isEmpty()) {
        auto* controller = new AnimationController(kOutMs, this);
        controller->setValue(1.0);
        m_outgoing.push_back(Outgoing{screen->grab(), controller});
        connect(controller, &AnimationController::valueChanged, this, [this] { update(); });
        connect(controller, &AnimationController::completed, this, [this, controller] {
            m_outgoing.remove_if(
                [controller](const Outgoing& o) { return o.controller == controller; });
            controller->deleteLater();
            update();
        });
        controller->reverse();
    }
    GradualTeardown::dispose(screen);
    update();
}

void ScreenSwitcher::finishIncoming() {
    if (m_current) {
        m_current->setGeometry(rect());
    }
    update();
}

void ScreenSwitcher::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_current) {
        m_current->setGeometry(incomingAway() ? GradualTeardown::outOfView(rect()) : rect());
    }
}

void ScreenSwitcher::paintEvent(QPaintEvent*) {
    const bool incoming = incomingAway();
    if (m_outgoing.empty() && !incoming) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF c = QRectF(rect()).center();
    const auto drawScaled = [&painter, c](const QPixmap& picture, qreal opacity) {
        const qreal s = scaleFor(opacity);
        painter.save();
        painter.setOpacity(opacity);
        painter.translate(c);
        painter.scale(s, s);
        painter.translate(-c);
        painter.drawPixmap(QPointF(0, 0), picture);
        painter.restore();
    };
    for (const Outgoing& out : m_outgoing) {
        drawScaled(out.snapshot, outgoingOpacity(out.controller->value()));
    }
    if (incoming) {
        const qreal opacity = incomingOpacity(m_in.value());
        if (opacity > 0) {
            drawScaled(m_current->grab(), opacity);
        }
    }
}

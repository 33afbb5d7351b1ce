#include "widgets/animations/screen_switcher.h"

#include "config/app_curves.h"
#include "widgets/gradual_teardown.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cstring>

ScreenSwitcher::ScreenSwitcher(QWidget* parent) : QWidget(parent), m_in(kInMs) {
    m_in.setValue(1.0);
    connect(&m_in, &AnimationController::valueChanged, this, [this] { update(); });
    connect(&m_in, &AnimationController::completed, this, &ScreenSwitcher::finishIncoming);
}

ScreenSwitcher::~ScreenSwitcher() = default;

namespace {

// `buffer` made `size` in `format`, its memory kept where it already is.
void fit(QImage& buffer, QSize size, QImage::Format format) {
    if (buffer.size() != size || buffer.format() != format) {
        buffer = QImage(size, format);
    }
}

// `QWidget::grab` readies the whole window for drawing twice (once to size
// the picture, once to draw it): each a walk over every widget in it, a
// screen still going included. Drawing into a picture of the known size
// does it once.
void renderInto(QImage& buffer, QWidget* widget) {
    const qreal ratio = widget->devicePixelRatioF();
    fit(buffer, widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    buffer.setDevicePixelRatio(ratio);
    buffer.fill(Qt::transparent);
    widget->render(&buffer);
}

}  // namespace

bool ScreenSwitcher::copyShown(QImage& buffer) const {
    // Only where the backing store is one image kept between frames; on
    // other platforms it can be a buffer that is not drawn yet.
    static const bool kept = [] {
        const QString platform = QGuiApplication::platformName();
        return platform == u"xcb" || platform == u"offscreen" || platform == u"windows";
    }();
    QBackingStore* store = kept ? backingStore() : nullptr;
    const QWindow* handle = window()->windowHandle();
    if (!store || !handle || !handle->isExposed() || !store->paintDevice() ||
        store->paintDevice()->devType() != QInternal::Image) {
        return false;
    }
    const auto* image = static_cast<const QImage*>(store->paintDevice());
    const qreal ratio = image->devicePixelRatio();
    const QRect inWindow(mapTo(window(), QPoint(0, 0)), size());
    const QRect source(QPoint(qRound(inWindow.x() * ratio), qRound(inWindow.y() * ratio)),
                       QSize(qRound(inWindow.width() * ratio), qRound(inWindow.height() * ratio)));
    // A frame of another scale (the window moved between screens) is not
    // what it shows now; one of less than a byte a pixel is drawn instead.
    if (!qFuzzyCompare(ratio, devicePixelRatioF()) || !image->rect().contains(source) ||
        image->depth() % 8 != 0) {
        return false;
    }
    fit(buffer, source.size(), image->format());
    const qsizetype pixel = image->depth() / 8;
    const qsizetype rowBytes = source.width() * pixel;
    for (int y = 0; y < source.height(); ++y) {
        std::memcpy(buffer.scanLine(y), image->constScanLine(source.y() + y) + source.x() * pixel,
                    rowBytes);
    }
    buffer.setDevicePixelRatio(ratio);
    return true;
}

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
        // What the window shows now is the old screen (and whatever fades
        // with it); drawing it again would walk every widget it holds.
        QImage picture = std::exchange(m_spare, QImage());
        if (!copyShown(picture)) {
            renderInto(picture, screen);
        }
        m_outgoing.push_back(Outgoing{std::move(picture), controller});
        connect(controller, &AnimationController::valueChanged, this, [this] { update(); });
        connect(controller, &AnimationController::completed, this, [this, controller] {
            const auto done = std::find_if(
                m_outgoing.begin(), m_outgoing.end(),
                [controller](const Outgoing& o) { return o.controller == controller; });
            if (done != m_outgoing.end()) {
                m_spare = std::move(done->snapshot);
                m_outgoing.erase(done);
            }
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
    const auto drawScaled = [&painter, c](const QImage& picture, qreal opacity) {
        const qreal s = scaleFor(opacity);
        painter.save();
        painter.setOpacity(opacity);
        painter.translate(c);
        painter.scale(s, s);
        painter.translate(-c);
        painter.drawImage(QPointF(0, 0), picture);
        painter.restore();
    };
    for (const Outgoing& out : m_outgoing) {
        drawScaled(out.snapshot, outgoingOpacity(out.controller->value()));
    }
    if (incoming) {
        const qreal opacity = incomingOpacity(m_in.value());
        if (opacity > 0) {
            renderInto(m_inFrame, m_current);
            drawScaled(m_inFrame, opacity);
        }
    }
}

/*
 * Lays a coloured barrier over its parent with a panel centred on it, and runs both through one
 * animation. The first show plays it forwards; dismiss sends the result at once, plays it
 * backwards, and then the dialog hides and deletes itself. It must therefore be created on the
 * heap. Every change that affects the panel's size or place goes through relayout.
 */
#include "widgets/overlay_dialog.h"

#include "widgets/animations/depth_effect.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

OverlayDialog::OverlayDialog(QWidget* parent)
    : QWidget(parent), m_controller(m_transition.durationMs) {
    setFocusPolicy(Qt::StrongFocus);
    // Keeps mouse events that the dialog does not handle from reaching the widget beneath it.
    setAttribute(Qt::WA_NoMousePropagation);
    connect(&m_controller, &AnimationController::valueChanged, this,
            &OverlayDialog::applyTransition);
}

// No `dismissed` here: its slots read the derived dialog, already destroyed by
// now. A wait for the result ends through `destroyed` (see DialogHost::open).
OverlayDialog::~OverlayDialog() = default;

void OverlayDialog::setPanel(QWidget* panel) {
    if (m_panel) {
        m_panel->deleteLater();
    }
    m_panel = panel;
    panel->setParent(this);
    // The panel is placed again whenever its content asks for another size.
    panel->installEventFilter(this);
    // Changing the parent hides a widget, so the panel has to be shown again.
    panel->show();
    relayout();
}

void OverlayDialog::setInsets(const QMargins& insets) {
    m_insets = insets;
    relayout();
}

void OverlayDialog::setMaximumPanelSize(const QSize& size) {
    m_maximumPanel = size;
    relayout();
}

void OverlayDialog::setBarrierColor(const QColor& color) {
    m_barrierColor = color;
    update();
}

void OverlayDialog::setBarrierLabel(const QString& label) {
    setAccessibleName(label);
}

void OverlayDialog::setTransition(const DialogTransition& transition) {
    // The curves and the starting scale are read at every frame, whereas the controller keeps its
    // own duration and must be told.
    m_transition = transition;
    m_controller.setDuration(transition.durationMs);
}

// Width is settled first, since the height of wrapped content depends on it. With a layer of 800 x
// 600, insets of 40 all round, a hint of 500 x 700 and no tighter limits, the panel becomes 500 x
// 520 at (150, 40).
QRect OverlayDialog::panelGeometry(const QSize& layer) const {
    if (!m_panel) {
        return {};
    }
    const int availableWidth = std::max(0, layer.width() - m_insets.left() - m_insets.right());
    const int availableHeight = std::max(0, layer.height() - m_insets.top() - m_insets.bottom());
    const QSize hint = m_panel->sizeHint();
    // The rule receives the full layer width, insets included. Its answer replaces the size hint
    // but is still cut to the maximum and to the room available.
    const int wanted = m_panelWidthRule ? m_panelWidthRule(layer.width())
                                        : std::clamp(hint.width(), m_panel->minimumWidth(),
                                                     m_panel->maximumWidth());
    const int width = std::min({wanted, m_maximumPanel.width(), availableWidth});
    const int tall =
        std::clamp(m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width) : hint.height(),
                   m_panel->minimumHeight(), m_panel->maximumHeight());
    const int height = std::min({tall, m_maximumPanel.height(), availableHeight});
    const int x = m_insets.left() + (availableWidth - width) / 2;
    const int y = m_insets.top() + (availableHeight - height) / 2;
    return QRect(x, y, width, height);
}

void OverlayDialog::setPanelWidthRule(std::function<int(int)> rule) {
    m_panelWidthRule = std::move(rule);
    relayout();
}

void OverlayDialog::relayout() {
    if (m_panel) {
        m_panel->setGeometry(panelGeometry(size()));
    }
}

void OverlayDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends this event when the panel's layout has become outdated. It is only observed, not
    // consumed, so the panel still handles it.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest) {
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
    // The entrance plays once; hiding and showing the dialog again does not repeat it. The first
    // frame is applied before the animation starts, so the panel does not flash at full size.
    if (!m_entered) {
        m_entered = true;
        applyTransition();
        m_controller.forward();
    }
}

void OverlayDialog::applyTransition() {
    update();
    if (!m_panel) {
        return;
    }
    const double t = m_controller.value();
    // At rest the reveal channel goes back to a neutral frame, and the effect is released if
    // nothing else uses it.
    if (t >= 1.0) {
        if (DepthEffect* effect = DepthEffect::find(m_panel)) {
            effect->setFrame(DepthEffect::Channel::Reveal, MotionFrame{});
            DepthEffect::releaseIfIdle(m_panel);
        }
        return;
    }
    const qreal opacity = m_transition.fadeCurve.valueForProgress(t);
    const qreal grow = m_transition.scaleCurve.valueForProgress(t);
    // A starting scale of 0.9 with the curve halfway gives 0.9 + 0.1 * 0.5 = 0.95.
    const qreal scale = m_transition.fromScale + (1 - m_transition.fromScale) * grow;
    DepthEffect::of(m_panel)->setFrame(DepthEffect::Channel::Reveal,
                                       MotionFrame{scale, QPointF(), opacity});
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    const qreal shown = m_transition.fadeCurve.valueForProgress(m_controller.value());
    if (shown <= 0) {
        return;
    }
    QColor barrier = m_barrierColor;
    // The barrier's own alpha is the upper limit: 0.5 with the fade at 0.4 paints at 0.2.
    barrier.setAlphaF(float(barrier.alphaF() * shown));
    QPainter(this).fillRect(rect(), barrier);
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Presses that the panel's content leaves unhandled arrive here too, hence the check that the
    // point lies outside it.
    if (m_dismissible && m_panel && !m_panel->geometry().contains(event->position().toPoint())) {
        dismiss();
    }
}

void OverlayDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (m_dismissible) {
            dismiss();
        }
        // Accepted even when the dialog may not be dismissed, so that Escape does not act on
        // something behind it.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Keeps Tab inside the dialog. From its last field the walk passes through the widgets of the page
// behind and comes round to the first field.
bool OverlayDialog::focusNextPrevChild(bool next) {
    QWidget* start = QApplication::focusWidget();
    if (!start || !isAncestorOf(start)) {
        start = this;
    }
    QWidget* candidate = start;
    // The focus chain runs through the whole window; take the next stop that
    // lies inside this dialog.
    for (int guard = 0; guard < 10000; ++guard) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == start) {
            break;
        }
        if (isAncestorOf(candidate) && candidate->isVisibleTo(this) && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Reports success even when no stop was found; otherwise Qt would look for one outside the
    // dialog.
    return true;
}

void OverlayDialog::dismiss(const QVariant& result) {
    if (m_dismissed) {
        return;
    }
    m_dismissed = true;
    // While the dialog fades out, clicks already go to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Q_EMIT dismissed(result);
    // Connected only now, as the end of the entrance must not close the dialog, and before reverse
    // so that its end is not missed.
    connect(&m_controller, &AnimationController::completed, this, &OverlayDialog::finishClosing);
    m_controller.reverse();
}

void OverlayDialog::finishClosing() {
    hide();
    deleteLater();
}

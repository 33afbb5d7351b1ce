/*
 * Slides a row of pages by one fractional number, m_position, which the turn animation, a drag and
 * a jump all write through setPosition. A press stops a running turn, moves shift the row with the
 * mouse, and the release of a drag hands over to animateToPage. The current index changes as a
 * turn starts, not as it ends, so pageChanged arrives while the old page is still in view.
 */
#include "widgets/swipe_page_view.h"

#include "config/app_curves.h"

#include <QMouseEvent>

#include <cmath>

namespace {

constexpr double kTurnFraction = 0.2;
// Pixels the mouse must travel sideways before a press becomes a drag; less than that leaves the
// row where it is.
constexpr int kDragStart = 8;

}  // namespace

SwipePageView::SwipePageView(QWidget* parent)
    : QWidget(parent), m_turn(kTurnMs), m_curve(AppCurves::easeOutCubic()) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // From page 0 to page 2, an eased value of 0.5 puts the row at 1.0. Both ends are read at each
    // tick, so they are set before a turn is started.
    connect(&m_turn, &AnimationController::valueChanged, this, [this](double t) {
        setPosition(m_from + (m_to - m_from) * m_curve.valueForProgress(t));
    });
}

void SwipePageView::addPage(QWidget* page) {
    page->setParent(this);
    m_pages.append(page);
    layoutPages();
    updateGeometry();
}

int SwipePageView::heightForWidth(int width) const {
    int tallest = 0;
    for (QWidget* page : m_pages) {
        tallest = std::max(tallest, page->hasHeightForWidth() ? page->heightForWidth(width)
                                                              : page->sizeHint().height());
    }
    return tallest;
}

QSize SwipePageView::sizeHint() const {
    int widest = 0;
    for (QWidget* page : m_pages) {
        widest = std::max(widest, page->sizeHint().width());
    }
    return QSize(widest, heightForWidth(widest));
}

void SwipePageView::setCurrent(int index) {
    if (index != m_current) {
        m_current = index;
        Q_EMIT pageChanged(index);
    }
}

void SwipePageView::animateToPage(int index, int durationMs) {
    if (m_pages.isEmpty()) {
        return;
    }
    index = std::clamp(index, 0, count() - 1);
    setCurrent(index);
    // The turn starts from where the row stands, which may be between two pages after a drag or an
    // interrupted turn, so it does not jump.
    m_from = m_position;
    m_to = index;
    m_turn.setDuration(durationMs);
    m_turn.setValue(0.0);
    m_turn.forward();
}

void SwipePageView::jumpToPage(int index) {
    if (m_pages.isEmpty()) {
        return;
    }
    index = std::clamp(index, 0, count() - 1);
    // A turn still running would overwrite the position set below at its next tick.
    m_turn.stop();
    setCurrent(index);
    setPosition(index);
}

void SwipePageView::setPosition(double position) {
    m_position = position;
    layoutPages();
}

void SwipePageView::layoutPages() {
    const int w = width();
    for (int i = 0; i < m_pages.size(); ++i) {
        // At width 400 and position 0.25, page 0 lies at -100 and page 1 at 300.
        const int x = int(std::round((i - m_position) * w));
        m_pages[i]->setGeometry(x, 0, w, height());
        // Only what is in view is shown.
        m_pages[i]->setVisible(std::abs(i - m_position) < 1.0 && w > 0);
    }
}

void SwipePageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void SwipePageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_turn.stop();
    m_dragging = false;
    m_pressAt = event->position();
    m_pressPosition = m_position;
}

void SwipePageView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || width() <= 0) {
        return;
    }
    const double dx = event->position().x() - m_pressAt.x();
    if (!m_dragging && std::abs(dx) < kDragStart) {
        return;
    }
    m_dragging = true;
    const double last = std::max(0, count() - 1);
    // Dragging left goes forward: at width 400, a dx of -100 from page 1 gives 1.25. The clamp
    // holds the row at its first and last page.
    setPosition(std::clamp(m_pressPosition - dx / width(), 0.0, last));
}

void SwipePageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging) {
        return;
    }
    m_dragging = false;
    const double dx = event->position().x() - m_pressAt.x();
    const int start = int(std::round(m_pressPosition));
    int target = start;
    // At width 400 the drag must pass 80 pixels, and it turns one page however long it is. The
    // target may be -1 or count(); animateToPage clamps it.
    if (std::abs(dx) > kTurnFraction * width()) {
        target = dx < 0 ? start + 1 : start - 1;
    }
    animateToPage(target);
}

/*
 * Draws a scrolling, zooming day planner and turns mouse, wheel, key and pinch input into paging,
 * zooming, event activation and slot selection. m_geometry maps between pixels and minutes;
 * relayout() and scrollContentsBy() keep it in step with the viewport and the scroll bar, and both
 * painting and hit testing read it. eventBoxes() is worked out afresh for each of these uses, so a
 * click meets what is drawn. A press on an event is settled at the release; a press on free time
 * starts the hold timer, which opens a selection that moves stretch and the release reports.
 */
#include "widgets/planner/calendar_planner_view.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "config/app_tokens.h"
#include "util/clock_timer.h"
#include "util/date_format.h"
#include "widgets/glyph_button.h"

namespace {

constexpr char32_t kPlannerPreviousGlyph = 0xE5CB;
constexpr char32_t kPlannerNextGlyph = 0xE5CC;
constexpr int kPlannerMoveTolerance = 8;
constexpr double kPlannerWheelStep = 1.1;

QDate plannerToday() {
    const DateTime now = DateTime::now().toLocal();
    return QDate(now.year(), now.month(), now.day());
}

QDate plannerDayOf(const DateTime& value) {
    const DateTime local = value.toLocal();
    return QDate(local.year(), local.month(), local.day());
}

// Minutes since local midnight, with the seconds as a fraction: 09:30:30 gives 570.5.
double plannerMinuteOf(const DateTime& value) {
    const DateTime local = value.toLocal();
    return local.hour() * 60 + local.minute() + local.second() / 60.0;
}

const DateFormat& plannerHeaderFormat() {
    static const DateFormat format(QStringLiteral("dd.MM.yyyy ddd"));
    return format;
}

}  // namespace

CalendarPlannerView::CalendarPlannerView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_firstDay(plannerToday())
    , m_previous(new GlyphButton(kPlannerPreviousGlyph, 20, AppTokens::textPrimary(), this))
    , m_next(new GlyphButton(kPlannerNextGlyph, 20, AppTokens::textPrimary(), this))
    , m_minuteTick(new ClockTimer(this))
    , m_hold(new ClockTimer(this)) {
    setObjectName(QStringLiteral("calendarPlannerView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    // Must be set before relayout() below, which counts the header rows (48 + 26 = 74 px) into the
    // scroll range.
    m_geometry.gridTop = kHeaderHeight + kAllDayHeight;

    m_previous->setObjectName(QStringLiteral("plannerPreviousDay"));
    m_previous->setToolTip(QStringLiteral("Önceki gün"));
    m_previous->setColorSource([] { return AppTokens::textPrimary(); });
    connect(m_previous, &GlyphButton::clicked, this, [this] { page(-1); });
    m_next->setObjectName(QStringLiteral("plannerNextDay"));
    m_next->setToolTip(QStringLiteral("Sonraki gün"));
    m_next->setColorSource([] { return AppTokens::textPrimary(); });
    connect(m_next, &GlyphButton::clicked, this, [this] { page(1); });

    m_minuteTick->start(std::chrono::minutes(1));
    // The repaint each minute moves the current-time line on, and today's accent in the header
    // after midnight.
    connect(m_minuteTick, &ClockTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    m_hold->setSingleShot(true);
    connect(m_hold, &ClockTimer::timeout, this, &CalendarPlannerView::holdReached);
    relayout();
}

void CalendarPlannerView::setEvents(std::vector<CalendarEvent> events) {
    m_events = std::move(events);
    // The pressed event is an index into the old list and could name another event in the new one,
    // so the pending click is dropped.
    m_pressedEvent.reset();
    viewport()->update();
}

void CalendarPlannerView::setDayMarks(QHash<QDate, CalendarDayMark> marks) {
    m_marks = std::move(marks);
    viewport()->update();
}

// The reach is counted from today at the time of the call. A day beyond it is pulled to the limit,
// and the signal goes out only if the day kept differs from the one shown, after the member is
// updated.
void CalendarPlannerView::setFirstDay(const QDate& day) {
    const QDate now = plannerToday();
    const QDate kept = std::clamp(day, now.addDays(-kReachDays), now.addDays(kReachDays));
    if (kept == m_firstDay) {
        return;
    }
    m_firstDay = kept;
    viewport()->update();
    Q_EMIT firstVisibleDayChanged(m_firstDay);
}

void CalendarPlannerView::page(int days) {
    setFirstDay(m_firstDay.addDays(days));
}

// Keeps the minute under anchorY in place while the scale changes; without an anchor that is the
// minute at the top of the grid. From zoom 1 to 2 with a scroll of 576, the top shows minute 576 /
// 1.2 = 480, so the new scroll is 480 * 2.4 = 1152.
void CalendarPlannerView::setZoom(double zoom, std::optional<double> anchorY) {
    const double kept = PlannerGeometry::clampZoom(zoom);
    // Also ends here when zooming on at a limit, so the view does not shift.
    if (kept == m_geometry.zoom) {
        return;
    }
    const double y = anchorY.value_or(m_geometry.gridTop);
    // Read before the zoom changes, since minuteAt() uses the current scale.
    const double minute = m_geometry.minuteAt(y);
    m_geometry.zoom = kept;
    // The scroll range has to grow first, or setValue() would cut the new position to the old
    // range.
    relayout();
    verticalScrollBar()->setValue(
        int(std::lround(m_geometry.scrollFor(minute, y, viewport()->height()))));
    viewport()->update();
}

// Brings geometry, scroll range and paging buttons in line with the current size and zoom. It has
// to run after a change of either, before anything is scrolled to.
void CalendarPlannerView::relayout() {
    m_geometry.width = viewport()->width();
    // The column count follows the whole window's width, not this widget's, so a narrow planner in
    // a wide window still shows five days.
    m_geometry.days = PlannerGeometry::daysFor(window()->width());
    QScrollBar* bar = verticalScrollBar();
    // Lets the end of the day just reach the bottom edge: at zoom 1 in a viewport 600 high the
    // range is 74 + 1728 - 600 = 1202. If the whole day fits, it is 0.
    bar->setRange(0, std::max(0, int(std::ceil(m_geometry.gridTop + m_geometry.dayHeight() -
                                               viewport()->height()))));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(int(30 * m_geometry.pixelsPerMinute()));
    // Read back after setRange(), which may have pulled the value into the new range.
    m_geometry.scrollY = bar->value();
    // The two buttons share the header space above the time ruler, 28 px each.
    const int half = PlannerGeometry::kRulerWidth / 2;
    m_previous->setGeometry(0, 8, half, 32);
    m_next->setGeometry(half, 8, half, 32);
}

void CalendarPlannerView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void CalendarPlannerView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    relayout();
    // Only the first show scrolls to the start hour (480 * 1.2 = 576 px at zoom 1); later ones
    // keep the user's position. It waits for relayout(), as the scroll bar needs its range first.
    if (!m_scrolledToStart) {
        m_scrolledToStart = true;
        verticalScrollBar()->setValue(int(std::lround(kStartMinute * m_geometry.pixelsPerMinute())));
    }
}

// Repaints the whole viewport instead of shifting its pixels, because the headers stay put while
// the grid moves under them.
void CalendarPlannerView::scrollContentsBy(int, int) {
    m_geometry.scrollY = verticalScrollBar()->value();
    viewport()->update();
}

DateTime CalendarPlannerView::timeOf(int day, int minute) const {
    const QDate date = m_firstDay.addDays(day);
    return DateTime::local(date.year(), date.month(), date.day(), minute / 60, minute % 60);
}

std::optional<DateTime> CalendarPlannerView::timeAt(const QPoint& point) const {
    const int day = m_geometry.dayAt(point.x());
    if (day < 0 || point.y() < m_geometry.gridTop) {
        return std::nullopt;
    }
    // A point below the last line counts as 23:59, so the result stays on the column's own day.
    const int minute =
        std::clamp(int(m_geometry.minuteAt(point.y())), 0, PlannerGeometry::kMinutesPerDay - 1);
    return timeOf(day, minute);
}

std::optional<std::pair<DateTime, DateTime>> CalendarPlannerView::selection() const {
    if (!m_selecting) {
        return std::nullopt;
    }
    return std::make_pair(timeOf(m_selectionDay, m_selectionStart),
                          timeOf(m_selectionDay, m_selectionEnd));
}

// Cuts the timed events into one piece per shown day, places overlapping pieces in lanes and turns
// them into rectangles. An event that crosses midnight gives several boxes with the same index.
// The boxes are in scrolled coordinates and may lie outside the viewport.
std::vector<CalendarPlannerView::EventBox> CalendarPlannerView::eventBoxes() const {
    std::vector<EventBox> boxes;
    for (int day = 0; day < m_geometry.days; ++day) {
        const QDate date = m_firstDay.addDays(day);
        const DateTime dayStart = DateTime::local(date.year(), date.month(), date.day());
        const QDate next = date.addDays(1);
        const DateTime dayEnd = DateTime::local(next.year(), next.month(), next.day());
        struct Piece {
            double from;
            double to;
            size_t event;
        };
        std::vector<Piece> pieces;
        for (size_t i = 0; i < m_events.size(); ++i) {
            const CalendarEvent& event = m_events[i];
            // Both comparisons are strict, so an event ending exactly at midnight leaves no piece
            // on the following day.
            if (event.allDay || !(event.start < dayEnd) || !(dayStart < event.end)) {
                continue;
            }
            const double from = event.start < dayStart ? 0 : plannerMinuteOf(event.start);
            // An end at the next midnight has minute 0 but another date, so the date test makes it
            // 1440: 22:00 to 00:00 becomes 1320 to 1440.
            const double to = dayEnd < event.end || plannerDayOf(event.end) != date
                                  ? PlannerGeometry::kMinutesPerDay
                                  : plannerMinuteOf(event.end);
            // A piece counts as at least 15 minutes long, so a very short event can still be seen
            // and hit. Lanes use this end too: after 10:00 to 10:05, an event at 10:05 goes beside
            // it.
            pieces.push_back({from, std::max(to, from + 15), i});
        }
        // The lane search needs the pieces in order of start. The stable sort keeps events with
        // the same start in list order, so they do not swap lanes between repaints.
        std::stable_sort(pieces.begin(), pieces.end(),
                         [](const Piece& a, const Piece& b) { return a.from < b.from; });
        // Side by side where they overlap: each takes the first free lane.
        std::vector<double> laneEnds;
        std::vector<size_t> lanes;
        for (const Piece& piece : pieces) {
            size_t lane = 0;
            // A lane is free again when its last piece ends at or before this start. With 9:00 to
            // 10:00, 9:30 to 10:30 and 10:00 to 11:00, the lanes are 0, 1 and 0.
            while (lane < laneEnds.size() && laneEnds[lane] > piece.from) {
                ++lane;
            }
            if (lane == laneEnds.size()) {
                laneEnds.push_back(piece.to);
            } else {
                laneEnds[lane] = piece.to;
            }
            lanes.push_back(lane);
        }
        // The lane count holds for the whole day, so one overlap narrows that day's other boxes as
        // well. In a column 204 wide, two lanes are 100 each, and the boxes are 98 wide, starting
        // 2 and 102 px in.
        const double laneCount = std::max<size_t>(1, laneEnds.size());
        for (size_t k = 0; k < pieces.size(); ++k) {
            QRectF rect = m_geometry.boxFor(day, pieces[k].from, pieces[k].to);
            const double laneWidth = (rect.width() - 4) / laneCount;
            rect.setLeft(rect.left() + 2 + lanes[k] * laneWidth);
            rect.setWidth(laneWidth - 2);
            boxes.push_back({rect.adjusted(0, 1, 0, -1), pieces[k].event});
        }
    }
    return boxes;
}

std::optional<size_t> CalendarPlannerView::eventAt(const QPoint& point) const {
    // Boxes scrolled up under the headers are covered there and must not take the press.
    if (point.y() < m_geometry.gridTop) {
        return std::nullopt;
    }
    const std::vector<EventBox> boxes = eventBoxes();
    // Searched backwards because later boxes are painted over earlier ones, so the topmost wins.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        if (it->rect.contains(point)) {
            return it->event;
        }
    }
    return std::nullopt;
}

// Snaps to quarter hours: down without roundUp, to the nearest one with it. Minute 608 gives 600
// or 615, while 607 gives 600 either way.
int CalendarPlannerView::snappedMinute(const QPoint& point, bool roundUp) const {
    const double minute = m_geometry.minuteAt(point.y());
    const double steps = minute / kSnapMinutes;
    const int snapped = int(roundUp ? std::lround(steps) : std::floor(steps)) * kSnapMinutes;
    return std::clamp(snapped, 0, PlannerGeometry::kMinutesPerDay);
}

bool CalendarPlannerView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture value is a change relative to the current zoom: 0.1 means a tenth
            // larger.
            setZoom(m_geometry.zoom * (1 + gesture->value()), gesture->position().y());
            return true;
        }
    }
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            setZoom(m_geometry.zoom * pinch->scaleFactor(),
                    viewport()->mapFromGlobal(pinch->centerPoint().toPoint()).y());
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CalendarPlannerView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        // A Ctrl+wheel event without vertical movement changes nothing, but is still accepted
        // below so that it does not scroll the view.
        if (delta != 0) {
            setZoom(delta > 0 ? m_geometry.zoom * kPlannerWheelStep : m_geometry.zoom / kPlannerWheelStep,
                    event->position().y());
        }
        event->accept();
        return;
    }
    // A purely sideways wheel event pages one day, whatever its size; a diagonal one goes on to
    // normal scrolling.
    if (event->angleDelta().x() != 0 && event->angleDelta().y() == 0) {
        page(event->angleDelta().x() > 0 ? -1 : 1);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void CalendarPlannerView::keyPressEvent(QKeyEvent* event) {
    // Taken before the base class, which would use these keys for horizontal scrolling.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        page(event->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CalendarPlannerView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    m_pressAt = point;
    m_selecting = false;
    m_pressedEvent = eventAt(point);
    // The hold starts only on free time inside the grid. Presses on the headers or the ruler have
    // no time, and those on an event wait for the release.
    if (!m_pressedEvent && timeAt(point)) {
        m_hold->start(std::chrono::milliseconds(kHoldMilliseconds));
    }
}

void CalendarPlannerView::holdReached() {
    if (!m_pressAt || m_pressedEvent) {
        return;
    }
    const int day = m_geometry.dayAt(m_pressAt->x());
    if (day < 0) {
        return;
    }
    m_selecting = true;
    m_selectionDay = day;
    // The latest start is 23:45, so that at least one step fits before midnight. A hold at 10:20
    // selects 10:15 to 10:45; one at the very end gets 23:45 to 24:00.
    m_selectionStart = std::min(snappedMinute(*m_pressAt, false),
                                PlannerGeometry::kMinutesPerDay - kSnapMinutes);
    m_selectionEnd = std::min(m_selectionStart + kSlotMinutes, PlannerGeometry::kMinutesPerDay);
    viewport()->update();
}

void CalendarPlannerView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressAt) {
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_selecting) {
        // The end stays at least one step after the start, so dragging upwards shrinks the slot to
        // 15 minutes and does not turn it round. The day stays the pressed one, even if the
        // pointer leaves its column.
        m_selectionEnd = std::max(m_selectionStart + kSnapMinutes, snappedMinute(point, true));
        viewport()->update();
        return;
    }
    // Counted as horizontal plus vertical distance: 5 and 4 px make 9 and pass the limit of 8.
    // From then on this press neither selects nor activates, even if the pointer comes back.
    if ((point - *m_pressAt).manhattanLength() > kPlannerMoveTolerance) {
        m_hold->stop();  // a drag before the hold is no selection
        m_pressedEvent.reset();
    }
}

void CalendarPlannerView::mouseReleaseEvent(QMouseEvent* event) {
    m_hold->stop();
    if (!m_pressAt || event->button() != Qt::LeftButton) {
        return;
    }
    m_pressAt.reset();
    if (m_selecting) {
        // The state is cleared before the signal, so a receiver that asks for selection() finds
        // none. The day and minutes themselves stay set for the two times sent.
        m_selecting = false;
        viewport()->update();
        Q_EMIT slotSelected(timeOf(m_selectionDay, m_selectionStart),
                            timeOf(m_selectionDay, m_selectionEnd));
        return;
    }
    const std::optional<size_t> pressed = m_pressedEvent;
    m_pressedEvent.reset();
    // Activates only if the release is over the event that was pressed, though it may be over
    // another of its boxes.
    if (pressed && eventAt(event->position().toPoint()) == pressed &&
        *pressed < m_events.size()) {
        // The signal passes a reference; the copy keeps it valid if a receiver calls setEvents()
        // and replaces the list.
        const CalendarEvent activated = m_events[*pressed];
        Q_EMIT eventActivated(activated);
    }
}

void CalendarPlannerView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(viewport()->rect(), AppTokens::cardBg());
    painter.save();
    // Keeps scrolled lines and boxes out of the header area. The restore below lifts the clip so
    // that the headers can be painted there.
    painter.setClipRect(QRect(0, m_geometry.gridTop, viewport()->width(),
                              viewport()->height() - m_geometry.gridTop));
    paintGrid(painter);
    paintEvents(painter);
    painter.restore();
    paintHeaders(painter);
}

void CalendarPlannerView::paintGrid(QPainter& painter) const {
    const PlannerGeometry& g = m_geometry;
    const QColor line = AppTokens::border();
    const QColor shade = [] {
        QColor c = AppTokens::textPrimary();
        c.setAlphaF(0.06);
        return c;
    }();
    for (int day = 0; day < g.days; ++day) {
        // Shades midnight to 7:00 and 18:00 to midnight, before the lines so that these stay
        // clear.
        painter.fillRect(g.boxFor(day, 0, 7 * 60), shade);
        painter.fillRect(g.boxFor(day, 18 * 60, PlannerGeometry::kMinutesPerDay), shade);
    }
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    // Runs to 24 for the line that closes the day; the first and last lines get no label.
    for (int hour = 0; hour <= 24; ++hour) {
        const double y = g.yForMinute(hour * 60);
        painter.setPen(QPen(line, 1));
        painter.drawLine(QPointF(PlannerGeometry::kRulerWidth, y), QPointF(g.width, y));
        // Half-hour lines are left out at small zooms; at 0.75 they are still 27 px from the hour
        // lines.
        if (hour < 24 && g.zoom >= 0.75) {
            const double half = g.yForMinute(hour * 60 + 30);
            QColor faint = line;
            faint.setAlphaF(0.4);
            painter.setPen(QPen(faint, 1, Qt::DotLine));
            painter.drawLine(QPointF(PlannerGeometry::kRulerWidth, half), QPointF(g.width, half));
        }
        if (hour > 0 && hour < 24) {
            painter.setPen(AppTokens::textSecondary());
            painter.drawText(g.hourLabelBox(hour), Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
        }
    }
    painter.setPen(QPen(line, 1));
    for (int day = 0; day <= g.days; ++day) {
        const double x = g.xForDay(day);
        painter.drawLine(QPointF(x, g.gridTop), QPointF(x, g.yForMinute(24 * 60)));
    }
    // The current time.
    const DateTime now = DateTime::now();
    const int nowDay = int(m_firstDay.daysTo(plannerDayOf(now)));
    // The line is drawn only when today is among the shown columns; the difference is negative
    // once today lies before the first day.
    if (nowDay >= 0 && nowDay < g.days) {
        const double y = g.yForMinute(plannerMinuteOf(now));
        const QColor red = QColor::fromRgba(0xFFE53935);
        painter.setPen(QPen(red, 2));
        painter.drawLine(QPointF(g.xForDay(nowDay), y), QPointF(g.xForDay(nowDay + 1), y));
        painter.setBrush(red);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(g.xForDay(nowDay), y), 4, 4);
    }
    if (m_selecting) {
        QColor accent = AppTokens::accentReadable();
        accent.setAlphaF(0.3);
        painter.setPen(QPen(AppTokens::accentReadable(), 1.5));
        painter.setBrush(accent);
        painter.drawRoundedRect(g.boxFor(m_selectionDay, m_selectionStart, m_selectionEnd)
                                    .adjusted(2, 1, -2, -1),
                                4, 4);
    }
}

void CalendarPlannerView::paintEvents(QPainter& painter) const {
    QFont text = font();
    text.setPixelSize(12);
    painter.setFont(text);
    for (const EventBox& box : eventBoxes()) {
        const CalendarEvent& event = m_events[box.event];
        painter.setPen(Qt::NoPen);
        painter.setBrush(event.color);
        painter.drawRoundedRect(box.rect, 4, 4);
        painter.setPen(event.textColor);
        QRectF inner = box.rect.adjusted(6, 3, -4, -2);
        // A box that begins above the shown hours keeps its title in sight.
        inner.setTop(std::max(inner.top(), double(m_geometry.gridTop + 3)));
        const QString times = event.start.toLocal().toQDateTime().toString(QStringLiteral("HH:mm")) +
                              u" – " +
                              event.end.toLocal().toQDateTime().toString(QStringLiteral("HH:mm"));
        // The times are added only if 30 px remain inside the margins. At zoom 1 a half-hour box
        // is 36 px high, less 2 and 5 for margins, so its 29 px show the title alone; an hour has
        // 65 and shows both.
        const QString shown = inner.height() >= 30 ? event.title + u'\n' + times : event.title;
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    }
}

void CalendarPlannerView::paintHeaders(QPainter& painter) const {
    const PlannerGeometry& g = m_geometry;
    painter.fillRect(QRectF(0, 0, g.width, g.gridTop), AppTokens::cardBg());
    QFont base = font();
    base.setPixelSize(12);
    for (int day = 0; day < g.days; ++day) {
        const QDate date = m_firstDay.addDays(day);
        const QRectF cell(g.xForDay(day), 0, g.columnWidth(), kHeaderHeight);
        const QString label = plannerHeaderFormat().format(
            DateTime::local(date.year(), date.month(), date.day()));
        const auto mark = m_marks.constFind(date);
        // A marked day gives its label the upper half of the cell and the caption the lower. Its
        // white text replaces the accent that today would otherwise have.
        if (mark != m_marks.constEnd()) {
            painter.fillRect(cell.adjusted(1, 1, -1, -1), mark->color);
            QFont bold = base;
            bold.setBold(true);
            painter.setFont(bold);
            painter.setPen(Qt::white);
            painter.drawText(cell.adjusted(4, 4, -4, -kHeaderHeight / 2), Qt::AlignCenter, label);
            // Set before the caption is measured, as elidedText() below uses the metrics of the
            // painter's current font.
            painter.setFont(base);
            const QRectF below = cell.adjusted(4, kHeaderHeight / 2, -4, -4);
            painter.drawText(below, Qt::AlignCenter,
                             painter.fontMetrics().elidedText(mark->caption, Qt::ElideRight,
                                                              int(below.width())));
        } else {
            painter.setFont(base);
            painter.setPen(date == plannerToday() ? AppTokens::accentReadable() : AppTokens::textPrimary());
            painter.drawText(cell, Qt::AlignCenter, label);
        }
    }
    // The all-day row.
    const QRectF row(0, kHeaderHeight, g.width, kAllDayHeight);
    painter.setPen(QPen(AppTokens::border(), 1));
    painter.drawLine(row.topLeft(), row.topRight());
    painter.drawLine(row.bottomLeft(), row.bottomRight());
    QFont small = base;
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(AppTokens::textSecondary());
    painter.drawText(QRectF(0, kHeaderHeight, PlannerGeometry::kRulerWidth - 6, kAllDayHeight),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Tüm gün"));
    std::map<int, int> used;  // chips per day
    painter.setFont(base);
    for (const CalendarEvent& event : m_events) {
        if (!event.allDay) {
            continue;
        }
        // An all-day entry appears only on the day it starts, so one that began before the first
        // shown day has no chip.
        const int day = int(m_firstDay.daysTo(plannerDayOf(event.start)));
        // The order of the tests matters: only shown days reach the counter, and the first entry
        // in list order gets the chip.
        if (day < 0 || day >= g.days || used[day]++ > 0) {
            continue;  // one chip per day fits the row
        }
        const QRectF chip(g.xForDay(day) + 2, kHeaderHeight + 3, g.columnWidth() - 4,
                          kAllDayHeight - 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(event.color);
        painter.drawRoundedRect(chip, 4, 4);
        painter.setPen(event.textColor);
        const QRectF inner = chip.adjusted(6, 0, -4, 0);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(event.title, Qt::ElideRight,
                                                          int(inner.width())));
    }
}

#pragma once

#include <QAbstractScrollArea>
#include <QDate>
#include <QHash>
#include <QPoint>

#include <optional>
#include <vector>

#include "util/date_time.h"
#include "widgets/planner/calendar_event.h"
#include "widgets/planner/planner_geometry.h"

class ClockTimer;
class GlyphButton;

// A day planner: day columns side by side (five in a wide window, one in a
// narrow one) under their headers, a row of all-day entries, a time ruler,
// the off hours shaded and a line at the current time. Events are boxes in
// their colours; pressing one activates it. Holding the press on free time
// selects a slot, which a drag stretches. Ctrl+wheel and pinch zoom; the
// first day moves a day at a time within a year either side of today.
class CalendarPlannerView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 48;
    static constexpr int kAllDayHeight = 26;
    static constexpr int kReachDays = 365;
    static constexpr int kSlotMinutes = 30;     // a held press selects this much
    static constexpr int kSnapMinutes = 15;
    static constexpr int kHoldMilliseconds = 500;
    static constexpr int kStartMinute = 8 * 60;  // first shown at the top

    struct EventBox {
        QRectF rect;
        size_t event;  // index in events()
    };

    explicit CalendarPlannerView(QWidget* parent = nullptr);

    void setEvents(std::vector<CalendarEvent> events);
    const std::vector<CalendarEvent>& events() const { return m_events; }
    void setDayMarks(QHash<QDate, CalendarDayMark> marks);

    QDate firstDay() const { return m_firstDay; }
    // Moves to `day`, kept within the reach; tells a change.
    void setFirstDay(const QDate& day);
    void page(int days);
    int dayCount() const { return m_geometry.days; }
    double zoom() const { return m_geometry.zoom; }
    void setZoom(double zoom, std::optional<double> anchorY = std::nullopt);
    const PlannerGeometry& geometry() const { return m_geometry; }

    // The timed boxes as drawn now (also what a press hits).
    std::vector<EventBox> eventBoxes() const;
    // The day and minute of a point of the grid; nothing above it or over the ruler.
    std::optional<DateTime> timeAt(const QPoint& point) const;
    // The slot being selected, while a held press stretches it.
    std::optional<std::pair<DateTime, DateTime>> selection() const;

Q_SIGNALS:
    void firstVisibleDayChanged(const QDate& day);
    void eventActivated(const CalendarEvent& event);
    void slotSelected(const DateTime& start, const DateTime& end);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayout();
    void holdReached();
    std::optional<size_t> eventAt(const QPoint& point) const;
    DateTime timeOf(int day, int minute) const;
    int snappedMinute(const QPoint& point, bool roundUp) const;
    void paintHeaders(QPainter& painter) const;
    void paintGrid(QPainter& painter) const;
    void paintEvents(QPainter& painter) const;

    PlannerGeometry m_geometry;
    std::vector<CalendarEvent> m_events;
    QHash<QDate, CalendarDayMark> m_marks;
    QDate m_firstDay;
    bool m_scrolledToStart = false;
    GlyphButton* m_previous;
    GlyphButton* m_next;
    ClockTimer* m_minuteTick;
    ClockTimer* m_hold;
    std::optional<QPoint> m_pressAt;
    std::optional<size_t> m_pressedEvent;
    bool m_selecting = false;
    int m_selectionDay = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};

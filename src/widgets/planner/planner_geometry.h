#pragma once

#include <QRectF>

#include <algorithm>

// Where the planner puts minutes and days: a ruler at the left, the day
// columns beside it, and under the header rows the day's minutes at 1.2 px
// each times the zoom, scrolled by `scrollY`. Pure arithmetic, no painting.
class PlannerGeometry {
public:
    static constexpr double kPixelsPerMinute = 1.2;
    static constexpr double kMinZoom = 0.5;
    static constexpr double kMaxZoom = 2.5;
    static constexpr int kWideWindow = 800;
    static constexpr int kRulerWidth = 56;
    static constexpr int kMinutesPerDay = 24 * 60;
    static constexpr int kHourLabelHeight = 16;

    // Five days side by side in a window of 800 or wider, else one.
    static int daysFor(int windowWidth) { return windowWidth >= kWideWindow ? 5 : 1; }
    static double clampZoom(double zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

    int width = 0;     // the viewport's
    int days = 1;      // columns shown
    int gridTop = 0;   // where minute 0 is drawn when not scrolled
    double zoom = 1.0;
    double scrollY = 0;

    double pixelsPerMinute() const { return kPixelsPerMinute * zoom; }
    double dayHeight() const { return kMinutesPerDay * pixelsPerMinute(); }
    double columnWidth() const { return double(std::max(0, width - kRulerWidth)) / days; }

    double yForMinute(double minute) const { return gridTop + minute * pixelsPerMinute() - scrollY; }
    double minuteAt(double y) const { return (y - gridTop + scrollY) / pixelsPerMinute(); }
    double xForDay(int day) const { return kRulerWidth + day * columnWidth(); }
    // The column under x, or -1 over the ruler or beyond the last column.
    int dayAt(double x) const {
        if (x < kRulerWidth || columnWidth() <= 0) {
            return -1;
        }
        const int day = int((x - kRulerWidth) / columnWidth());
        return day < days ? day : -1;
    }
    // The box of a stretch of a day's minutes in its column.
    QRectF boxFor(int day, double fromMinute, double toMinute) const {
        return QRectF(xForDay(day), yForMinute(fromMinute), columnWidth(),
                      (toMinute - fromMinute) * pixelsPerMinute());
    }
    // The ruler label of an hour: centred on its line, but moved under a line
    // at the top of the grid, where the header would cut it in half.
    QRectF hourLabelBox(int hour) const {
        const double y = yForMinute(hour * 60);
        double top = y - kHourLabelHeight / 2.0;
        if (y >= gridTop && top < gridTop) {
            top = gridTop;
        }
        return QRectF(0, top, kRulerWidth - 8, kHourLabelHeight);
    }
    // The scroll that puts `minute` at `y` (kept within the day).
    double scrollFor(double minute, double y, double viewportHeight) const {
        const double wanted = gridTop + minute * pixelsPerMinute() - y;
        const double most = std::max(0.0, gridTop + dayHeight() - viewportHeight);
        return std::clamp(wanted, 0.0, most);
    }
};

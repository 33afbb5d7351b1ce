/*
 * Stateless arithmetic and text for chart axes; isLabelled takes its spacing from step, the rest
 * stand alone.
 */
#include "util/chart_axis_labels.h"

#include <algorithm>
#include <cmath>

#include "util/date_time.h"

namespace ChartAxisLabels {

int step(int rows) {
    // Adding 5 before the division rounds up: 31 rows give 36 / 6 = 6. The lower clamp keeps
    // isLabelled from dividing by zero.
    const int rounded = rows <= 0 ? 0 : (rows + kBottomLabels - 1) / kBottomLabels;
    return std::clamp(rounded, 1, 1000);
}

bool isLabelled(int index, int rows) {
    return index >= 0 && index < rows && index % step(rows) == 0;
}

QString dayMonth(QStringView isoDate) {
    const std::optional<DateTime> date = DateTime::parseIso8601(isoDate);
    if (!date) {
        return {};
    }
    return QString::number(date->day()) + u'.' + QString::number(date->month());
}

QString compactValue(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    // Written from the double itself: a whole-number cast is undefined past 2^63.
    const auto whole = [](double v) { return QString::number(std::round(v) + 0.0, 'f', 0); };
    // The unrounded value decides, so 999.6 gives "1000", not "1k".
    if (std::fabs(value) >= 1000) {
        return whole(value / 1000) + u'k';
    }
    // Adding 0.0 turns negative zero positive: -0.4 gives "0", not "-0".
    return whole(value);
}

int barWidth(int rows) {
    if (rows <= 30) {
        return 7;
    }
    return rows <= 60 ? 4 : 2;
}

}  // namespace ChartAxisLabels

#pragma once

#include <QColor>
#include <QString>

#include <any>

#include "util/date_time.h"

// One entry of the planner view: a timed box, or an all-day entry of its day.
struct CalendarEvent {
    DateTime start;
    DateTime end;
    bool allDay = false;
    QString title;
    QColor color;
    QColor textColor;
    // What the entry stands for (the owner's record), empty for none.
    std::any payload;
};

// A day the view heads in a colour of its own, with a caption under the date.
struct CalendarDayMark {
    QString caption;
    QColor color;
};

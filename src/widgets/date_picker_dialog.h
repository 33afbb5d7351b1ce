#pragma once

#include "widgets/alert_dialog.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

class QCalendarWidget;

// Asks for a day between a first and a last date, on a Turkish calendar
// (month and day names, weeks from Monday). A starting day outside the range
// opens on the nearest end; a last date before the first leaves only the first.
class DatePickerDialog : public AlertDialog {
    Q_OBJECT

public:
    DatePickerDialog(QDate initial, QDate firstDate, QDate lastDate, QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }

    // The day picked in a dialog over `context`'s window; none when it was
    // cancelled or dismissed.
    static QCoro::Task<std::optional<QDate>> pick(QWidget* context, QDate initial, QDate firstDate,
                                                  QDate lastDate);

private:
    QCalendarWidget* m_calendar;
};

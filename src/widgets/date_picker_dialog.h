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

protected:
    void changeEvent(QEvent* event) override;

private:
    // The calendar in the theme's colours (read again when the theme changes).
    void applyTheme();
    // Days of the shown page outside the range look disabled (the calendar
    // itself only refuses them).
    void markUnavailableDays();

    QCalendarWidget* m_calendar;
};

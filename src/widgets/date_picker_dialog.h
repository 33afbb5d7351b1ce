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
    // The same with a help text in place of the title (what the day stands for).
    static QCoro::Task<std::optional<QDate>> pick(QWidget* context, QDate initial, QDate firstDate,
                                                  QDate lastDate, QString helpText);

protected:
    // For pickers on the same calendar: `content` holds a QCalendarWidget,
    // and the actions are the subclass's.
    DatePickerDialog(const QString& title, QWidget* content, QDate initial, QDate firstDate,
                     QDate lastDate, QWidget* parent);

    void changeEvent(QEvent* event) override;
    // The day formats of the shown page: days outside the range look disabled
    // (the calendar itself only refuses them). A subclass adds its own after.
    virtual void markDays();

private:
    // The calendar in the theme's colours (read again when the theme changes).
    void applyTheme();

    QCalendarWidget* m_calendar;
};

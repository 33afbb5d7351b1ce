#pragma once

#include "widgets/date_picker_dialog.h"

#include <QCoroTask>
#include <QDate>
#include <QMetaType>

#include <optional>

class QLabel;
class QPushButton;

// A first and a last day, both included.
struct DateRange {
    QDate start;
    QDate end;

    bool operator==(const DateRange&) const = default;
};
Q_DECLARE_METATYPE(DateRange)

// Asks for a range of days between a first and a last date on the picker's
// calendar: a click sets the range's start, the next click on or after it its
// end (one before it starts again). The chosen range is marked on the
// calendar and written above it; "Tamam" takes it.
class DateRangePickerDialog : public DatePickerDialog {
    Q_OBJECT

public:
    DateRangePickerDialog(DateRange initial, QDate firstDate, QDate lastDate,
                          QWidget* parent = nullptr);

    // The range as chosen so far: the end is none until the second click.
    QDate start() const { return m_start; }
    std::optional<QDate> end() const { return m_end; }
    QPushButton* okButton() const { return m_ok; }

    // The range picked in a dialog over `context`'s window; none when it was
    // cancelled or dismissed.
    static QCoro::Task<std::optional<DateRange>> pick(QWidget* context, DateRange initial,
                                                      QDate firstDate, QDate lastDate);

protected:
    void markDays() override;

private:
    void choose(QDate day);
    void showRange();

    QLabel* m_summary = nullptr;
    QPushButton* m_ok = nullptr;
    QDate m_start;
    std::optional<QDate> m_end;
};

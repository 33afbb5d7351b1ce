#pragma once

#include "widgets/alert_dialog.h"

#include <QCoroTask>
#include <QTime>

#include <optional>

class QTimeEdit;

// Asks for a time of day (hours and minutes), starting at a given one.
class TimePickerDialog : public AlertDialog {
    Q_OBJECT

public:
    explicit TimePickerDialog(QTime initial, QWidget* parent = nullptr);

    QTimeEdit* editor() const { return m_editor; }

    // The time picked in a dialog over `context`'s window; none when it was
    // cancelled or dismissed.
    static QCoro::Task<std::optional<QTime>> pick(QWidget* context, QTime initial);

private:
    QTimeEdit* m_editor;
};

#pragma once

#include "models/personnel/attendance_log.h"
#include "models/personnel/employee.h"
#include "widgets/records/record_card.h"

#include <QColor>
#include <QCoroTask>

#include <functional>
#include <optional>

// The list card of a punch: the pending tag, the punch type in its colour
// with the time of the punch, the punch's and the employee's ids and names,
// where it came from, the correction note when there is one, and a bin that
// asks for its deletion.
class AttendanceLogCard : public RecordCard {
    Q_OBJECT

public:
    using DeleteAction = std::function<QCoro::Task<>(AttendanceLog)>;

    AttendanceLogCard(const AttendanceLog& punch, const std::optional<Employee>& employee,
                      DeleteAction onDelete, QWidget* parent = nullptr);

    // "Giriş", "Çıkış", "Mola Başlangıç", "Mola Bitiş"; another code as it
    // is, "Bilinmeyen" for none.
    static QString typeLabel(const std::optional<QString>& logType);
    // The type's own colour; grey of the current theme for another code.
    static QColor typeColor(const std::optional<QString>& logType);
};

#pragma once

#include <QPointer>

#include <optional>
#include <vector>

#include "models/personnel/employee.h"
#include "models/personnel/employee_work_schedule.h"
#include "widgets/admin/admin_dialog.h"

class AppButton;
class AppDropdownField;
class AppForm;
class AppFormField;
class AppSwitch;
class DateField;
class TextController;

// "Yeni Plan Ekle" / "Planı Düzenle": one shift or leave record's employee,
// start and end, leave switch and type or planned break, and description.
// Closes with Save once every field passes, with Delete ("Sil", only when
// editing, without a question) or with nothing.
class WorkScheduleEntryDialog : public AdminDialog {
    Q_OBJECT

public:
    enum Outcome { Save = 1, Delete = 2 };

    struct Values {
        std::optional<QString> employeeId;
        DateTime start;
        DateTime end;
        bool isLeave = false;
        std::optional<QString> leaveType;
        QString description;
        QString breakText;
    };

    // The working values of an opened dialog: the filter's employee, else the
    // record's; the record's start, else `start`, else now; `end`, else the
    // record's end, else 8 hours after the start; a break of 60 unless the
    // record has one.
    static Values initialValues(const std::optional<EmployeeWorkSchedule>& record,
                                const std::optional<QString>& selectedEmployeeId,
                                const std::optional<DateTime>& start,
                                const std::optional<DateTime>& end);
    // A break text that is empty or a whole number, a leading minus allowed.
    static bool isBreakText(const QString& text);

    WorkScheduleEntryDialog(bool editing, Values values, std::vector<Employee> employees,
                            QWidget* parent = nullptr);

    const Values& values() const { return m_values; }
    // The values written onto `record`: the leave type only for a leave, the
    // break only for a shift (none for an empty text).
    static void applyTo(const Values& values, EmployeeWorkSchedule& record);

    AppDropdownField* employeeField() const { return m_employee; }
    DateField* startField() const { return m_startField; }
    DateField* endField() const { return m_endField; }
    AppSwitch* leaveSwitch() const { return m_leave; }
    AppDropdownField* leaveTypeField() const { return m_leaveType; }
    AppFormField* breakField() const { return m_break; }
    AppFormField* descriptionField() const { return m_description; }
    AppButton* deleteButton() const { return m_delete; }
    AppButton* saveButton() const { return m_save; }

    // Asks for a day, then a time; either cancelled keeps the value.
    QCoro::Task<> pickTime(bool start);

private:
    void fillLeaveTypes();
    void showLeave();
    void showTimes();
    void save();

    Values m_values;
    std::vector<Employee> m_employees;
    AppForm* m_form;
    AppDropdownField* m_employee;
    TextController* m_startText;
    TextController* m_endText;
    DateField* m_startField;
    DateField* m_endField;
    AppSwitch* m_leave;
    AppDropdownField* m_leaveType;
    TextController* m_breakText;
    AppFormField* m_break;
    TextController* m_descriptionText;
    AppFormField* m_description;
    AppButton* m_delete = nullptr;
    AppButton* m_save;
};

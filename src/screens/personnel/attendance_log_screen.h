#pragma once

#include "controllers/personnel/attendance_log_controller.h"
#include "widgets/records/record_crud_page.h"

#include <QDate>
#include <QPointer>

class AppDropdownField;
class TextController;

// "Devam Log Yönetimi": the selected business's punches, newest first, the
// manual punch form and the confirmation of a punch's deletion. The page
// checks no role: the menu decides who reaches it, the server what they may do.
class AttendanceLogScreen : public RecordCrudPage<AttendanceLog> {
public:
    // Finds its controller in the registry.
    explicit AttendanceLogScreen(QWidget* parent = nullptr);
    explicit AttendanceLogScreen(AttendanceLogController& controller, QWidget* parent = nullptr);

    // The days a manual punch may fall on: from 1 January 2020 to tomorrow.
    static QDate firstPunchDay();
    static QDate lastPunchDay();

    // Asks for the day, then the time of the punch; a cancelled picker keeps
    // the previous choice.
    QCoro::Task<> pickDateTime();

    const std::optional<DateTime>& chosenDateTime() const { return m_chosenTime; }

protected:
    QWidget* buildCard(const AttendanceLog& punch) override;
    void buildForm(RecordFormBuilder& form) override;
    void startCreate() override;
    void fillForm(const AttendanceLog& punch) override;
    void applyForm(AttendanceLog& punch) override;
    void dropCurrent() override;
    QCoro::Task<bool> readyToSubmit(PageMode mode) override;
    QCoro::Task<> loadListExtras() override;
    QCoro::Task<std::optional<AttendanceLog>> send(PageMode mode, AttendanceLog punch) override;

private:
    std::optional<Employee> employeeOf(const std::optional<QString>& id) const;
    void fillEmployeeChoices();
    void showChosenTime();

    AttendanceLogController& m_controller;
    TextController* m_note;
    TextController* m_timeText;
    std::optional<QString> m_employeeId;
    QString m_logType;
    std::optional<DateTime> m_chosenTime;
    QPointer<AppDropdownField> m_employeeField;
};

#pragma once

#include "controllers/personnel/employee_controller.h"
#include "widgets/records/form_ai_analysis.h"
#include "widgets/records/record_crud_page.h"

#include <QDate>
#include <QPointer>

class QVBoxLayout;
class SessionCorporations;
class TextController;

// "Personel Yönetimi": the selected business's active employees, their
// termination, the AI's re-analysis of one, and the form with the mobile
// account link. What a user may do follows EmployeeAuthz for the selected
// business.
class EmployeeCrudPage : public RecordCrudPage<Employee> {
public:
    // Finds its controller and the session in the registry.
    explicit EmployeeCrudPage(QWidget* parent = nullptr);
    EmployeeCrudPage(EmployeeController& controller, SessionCorporations& session,
                     QWidget* parent = nullptr);

    // Asks for a new AI analysis of the employee and watches for its answer;
    // each call runs its own series of checks.
    QCoro::Task<> requeueAi(QString id);

protected:
    QWidget* buildCard(const Employee& employee) override;
    bool offersCreate() const override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const Employee& employee) override;
    void applyForm(Employee& employee) override;
    void dropCurrent() override;
    QCoro::Task<std::optional<Employee>> send(PageMode mode, Employee employee) override;

private:
    bool canEdit() const;
    bool canManage() const;
    std::optional<QString> corporationName(const std::optional<QString>& id) const;
    std::optional<QString> businessName(const std::optional<QString>& id) const;

    QWidget* buildMobileAccount(const QString& employeeId);
    void showMobileAccount();
    QCoro::Task<> pickHireDay();
    QCoro::Task<> terminate(Employee employee);
    QCoro::Task<> runTermination(QString id, DateTime day);
    QCoro::Task<> linkMobileAccount();
    QCoro::Task<> unlinkMobileAccount();
    // A processed analysis into the list and the open form.
    void applyAnalysis(const Employee& analysed);

    EmployeeController& m_controller;
    SessionCorporations& m_session;
    TextController* m_firstName;
    TextController* m_lastName;
    TextController* m_identityNumber;
    TextController* m_pdksId;
    TextController* m_hireDate;  // shows m_hireDay
    TextController* m_aiContext;
    TextController* m_mobileUser;
    std::optional<QDate> m_hireDay;
    // The form's record's account link, changed at once by linking and unlinking.
    std::optional<QString> m_linkedAccount;
    QPointer<QVBoxLayout> m_mobileAccount;
    FormAiAnalysis<Employee> m_formAnalysis;
};

#pragma once

#include "controllers/admin/business_controller.h"
#include "widgets/records/record_crud_page.h"

class SessionCorporations;
class TextController;

// "İşletme Yönetimi": the businesses of the selected corporation, with their
// invoicing data, owning corporation, AI context and revenue hours. The list
// follows the corporation selected in the session.
class BusinessCrudPage : public RecordCrudPage<Business> {
public:
    // Finds its controller and the session in the registry.
    explicit BusinessCrudPage(QWidget* parent = nullptr);
    BusinessCrudPage(BusinessController& controller, SessionCorporations& session,
                     QWidget* parent = nullptr);

protected:
    QWidget* buildCard(const Business& business) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const Business& business) override;
    void applyForm(Business& business) override;
    void startCreate() override;
    bool canOpenForm() override;
    QCoro::Task<bool> loadForEdit(QString id, PageMode mode) override;
    QCoro::Task<std::optional<Business>> send(PageMode mode, Business business) override;

private:
    QWidget* buildCorporationChoice();
    QWidget* buildRevenueHours(PageMode mode);
    void showRevenueHours(QWidget* box, PageMode mode);
    QCoro::Task<> pickTime(BusinessController::HourRef hour);

    BusinessController& m_controller;
    SessionCorporations& m_session;
    TextController* m_name;
    TextController* m_email;
    TextController* m_corporationId;  // chosen in the drop-down; no field of its own
    TextController* m_aiContext;
    TextController* m_taxNumber;
    TextController* m_legalName;
    TextController* m_taxOffice;
    TextController* m_address;
};

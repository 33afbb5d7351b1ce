#pragma once

#include "controllers/admin/corporation_controller.h"
#include "widgets/records/record_crud_page.h"

class TextController;

// "Şirket Yönetimi": the corporations, with their name and AI context, and the
// screens each corporation's users may see.
class CorporationCrudPage : public RecordCrudPage<Corporation> {
public:
    // Finds its controller in the registry.
    explicit CorporationCrudPage(QWidget* parent = nullptr);
    explicit CorporationCrudPage(CorporationController& controller, QWidget* parent = nullptr);

    // Reads the corporation's switched-off screens, asks which to switch on
    // and saves the answer. Keys the dialog does not offer stay as they were.
    QCoro::Task<> showScreenAccessDialog(Corporation corporation);

protected:
    QWidget* buildCard(const Corporation& corporation) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const Corporation& corporation) override;
    void applyForm(Corporation& corporation) override;

private:
    CorporationController& m_controller;
    TextController* m_name;
    TextController* m_aiContext;
};

#pragma once

#include "controllers/personnel/pdks_device_controller.h"
#include "widgets/records/form_ai_analysis.h"
#include "widgets/records/record_crud_page.h"

#include <QPointer>

#include <chrono>

class QLineEdit;
class SessionCorporations;
class TextController;

// "PDKS Cihaz Yönetimi": the selected business's time-clock terminals with
// their search and status filter, the form to create, change or delete one,
// and from each card the terminal actions, its status and its enrolled users.
// The page checks no role: the menu decides who reaches it, the server what
// they may do.
class PdksDeviceScreen : public RecordCrudPage<PdksDevice> {
public:
    // Finds its controller and the session in the registry.
    explicit PdksDeviceScreen(QWidget* parent = nullptr);
    PdksDeviceScreen(PdksDeviceController& controller, SessionCorporations& session,
                     QWidget* parent = nullptr);

    bool showsDetailedFilters() const { return m_detailedFilters; }

    // Asks for a new AI analysis of the terminal and watches for its answer.
    QCoro::Task<> requeueAi(QString id);
    // Each asks first; only "yes" runs the action.
    QCoro::Task<> confirmClearLogs(PdksDevice device);
    QCoro::Task<> confirmRestart(PdksDevice device);
    QCoro::Task<> confirmSyncTime(PdksDevice device);
    QCoro::Task<> showStatusDialog(PdksDevice device);
    void openUserManagement(const PdksDevice& device);

protected:
    QWidget* buildListHeader() override;
    QWidget* buildCard(const PdksDevice& device) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const PdksDevice& device) override;
    void applyForm(PdksDevice& device) override;

private:
    struct Confirmation;
    QCoro::Task<bool> confirm(Confirmation confirmation);
    std::optional<QString> businessName(const std::optional<QString>& id) const;
    void applyAnalysis(const PdksDevice& analysed);

    PdksDeviceController& m_controller;
    SessionCorporations& m_session;
    TextController* m_name;
    TextController* m_serial;
    TextController* m_address;
    TextController* m_port;
    TextController* m_brand;
    TextController* m_model;
    TextController* m_aiContext;
    QPointer<QLineEdit> m_search;
    bool m_detailedFilters = false;
    FormAiAnalysis<PdksDevice> m_formAnalysis;
};

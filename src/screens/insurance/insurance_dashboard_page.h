// "Komuta Merkezi": the agency's summary figures, the money figures for users
// who may edit insurance records, the server's reminders and two work lists
// of the loaded policies: those ending within a week and those lapsed
// without a renewal, each with the quick renewal actions.
#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

#include "models/finance/dashboard_finance_items.h"
#include "models/insurance/insurance_records.h"
#include "util/json.h"

class AppIconAction;
class InsuranceAccountController;
class InsuranceChequeController;
class InsurancePolicyController;
class InsuranceReportService;
class QStackedWidget;
class QVBoxLayout;
class StagedBuild;

class InsuranceDashboardPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLapsedShown = 10;
    // The reminders and policy lines built per turn of the event loop (the
    // first ones with the page).
    static constexpr int kLinesPerTurn = 6;

    explicit InsuranceDashboardPage(QWidget* parent = nullptr);
    ~InsuranceDashboardPage() override;

    // Not renewed, 0 to 7 days left; by due date, soonest first.
    static std::vector<InsurancePolicy> dueSoon(const std::vector<InsurancePolicy>& policies);
    // Not renewed and overdue; the most recently lapsed first, at most ten.
    static std::vector<InsurancePolicy> lapsed(const std::vector<InsurancePolicy>& policies);

    bool firstLoadRunning() const { return m_firstLoad; }
    const Json& summary() const { return m_summary; }
    const std::vector<ReminderItem>& reminders() const { return m_reminders; }

    // Reloads the summary, the three lists and the reminders together.
    QCoro::Task<> refresh();
    QCoro::Task<> renew(InsurancePolicy policy, QString status);

private:
    void rebuild();
    QWidget* buildContent();
    QWidget* buildPolicyList(const QString& title, const QString& subtitle,
                             std::vector<InsurancePolicy> policies, const char* name);
    QWidget* buildPolicyLine(const InsurancePolicy& policy, bool canEdit);
    // The summary's number under `key`; 0 when missing or not a number.
    double number(const char* key) const;

    std::shared_ptr<InsuranceReportService> m_reports;
    InsurancePolicyController& m_policies;
    InsuranceAccountController& m_accounts;
    InsuranceChequeController& m_cheques;
    Json m_summary = Json::object();
    std::vector<ReminderItem> m_reminders;
    bool m_firstLoad = true;

    QStackedWidget* m_pages = nullptr;
    QVBoxLayout* m_contentColumn = nullptr;
    QWidget* m_content = nullptr;
    StagedBuild* m_build = nullptr;
};

// The agency's calls that are not record lists: summary, cash flow, profit
// and loss, the policy due report, reminders, a policy's renewal status and
// the server's reading of a policy PDF. Online only: nothing is boxed.
#pragma once

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

#include "models/finance/dashboard_finance_items.h"
#include "models/insurance/insurance_records.h"
#include "util/json.h"

class InsuranceReportService {
public:
    static inline const QString kUnreachable = QStringLiteral("Sunucuya ulaşılamadı.");

    // Each raises the ApiException of a status other than 200, the network
    // error of a failed contact and JsonError for a body of the wrong shape.
    QCoro::Task<Json> summary();
    QCoro::Task<Json> cashflow(int days);
    QCoro::Task<Json> profitLoss(QDate from, QDate to);
    QCoro::Task<std::vector<InsuranceDueRow>> dueReport(QDate from, QDate to, bool carryOver);
    QCoro::Task<std::vector<ReminderItem>> reminders();
    // PUT without a body; the policy the server answers with.
    QCoro::Task<InsurancePolicy> setRenewal(QString policyId, QString status);

    // The fields the server read from the PDF, or none with lastError set.
    // Never raises.
    QCoro::Task<std::optional<Json>> parsePolicyPdf(QString filePath, QString fileName);
    const std::optional<QString>& lastError() const { return m_lastError; }

private:
    std::optional<QString> m_lastError;
};

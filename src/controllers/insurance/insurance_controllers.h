// The lists of the insurance agency's records for the selected business, one
// controller per record type, all made by registerInsuranceControllers.
#pragma once

#include <QCoroTask>
#include <QString>

#include "controllers/insurance/insurance_crud_controller.h"
#include "models/insurance/insurance_records.h"
#include "services/insurance/insurance_report_service.h"

class InsuranceAccountController : public InsuranceCrudController<InsuranceAccount> {
public:
    InsuranceAccountController();

    // The name of the listed account with that id; "-" when none is listed
    // or it has no name. Reads the list as it is; never loads.
    QString nameOf(const std::optional<QString>& accountId) const;
};

class InsurancePolicyController : public InsuranceCrudController<InsurancePolicy> {
public:
    InsurancePolicyController();

    InsuranceReportService& reports() { return m_reports; }

    // Sends the new renewal status and puts the server's policy in place of
    // the listed one. Errors reach the caller with the list unchanged.
    QCoro::Task<InsurancePolicy> setRenewal(InsurancePolicy policy, QString status);

private:
    InsuranceReportService m_reports;
};

class InsuranceChequeController : public InsuranceCrudController<InsuranceCheque> {
public:
    InsuranceChequeController();
};

class InsuranceBankAccountController : public InsuranceCrudController<InsuranceBankAccount> {
public:
    InsuranceBankAccountController();
};

class InsuranceTransactionController : public InsuranceCrudController<InsuranceTransaction> {
public:
    InsuranceTransactionController();
};

// Registers the five controllers in the global registry, in the order
// account, policy, cheque, bank account, transaction; nothing when the
// account controller is already there.
void registerInsuranceControllers();

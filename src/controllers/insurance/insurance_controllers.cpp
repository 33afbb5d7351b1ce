/*
 * Sets up the five insurance lists, each with its own service, sort field and direction, and
 * leaves loading and writing to InsuranceCrudController. Two of them add to that: accounts resolve
 * an id to a name from the rows already listed, and policies send a renewal status and swap in the
 * answer. registerInsuranceControllers creates them all once in the global registry.
 */
#include "controllers/insurance/insurance_controllers.h"

#include <memory>
#include <stdexcept>

#include "util/registry.h"

InsuranceAccountController::InsuranceAccountController()
    : InsuranceCrudController(
          std::make_unique<InsuranceCrudService<InsuranceAccount>>(
              QStringLiteral("insurance-account"), QStringLiteral("insurance_accounts")),
          "name", 1) {}

QString InsuranceAccountController::nameOf(const std::optional<QString>& accountId) const {
    // Without this test an absent accountId would compare equal to a listed account that has no id
    // itself.
    if (accountId) {
        for (const InsuranceAccount& account : items().items()) {
            if (account.id == accountId) {
                return account.name().value_or(QStringLiteral("-"));
            }
        }
    }
    return QStringLiteral("-");
}

InsurancePolicyController::InsurancePolicyController()
    : InsuranceCrudController(
          std::make_unique<InsuranceCrudService<InsurancePolicy>>(
              QStringLiteral("insurance-policy"), QStringLiteral("insurance_policies")),
          "dueDate", 1) {}

QCoro::Task<InsurancePolicy> InsurancePolicyController::setRenewal(InsurancePolicy policy,
                                                                   QString status) {
    // The id is dereferenced below, so a policy that was never saved is refused first. As this is
    // a coroutine, the exception reaches the caller when the task is awaited.
    if (!policy.id) {
        throw std::invalid_argument("a policy without an id has no renewal");
    }
    InsurancePolicy updated = co_await m_reports.setRenewal(*policy.id, std::move(status));
    // Matches by id; if the policy has left the list meanwhile, nothing is added and the caller
    // still gets the answer.
    replaceLocal(updated);
    co_return updated;
}

InsuranceChequeController::InsuranceChequeController()
    : InsuranceCrudController(
          std::make_unique<InsuranceCrudService<InsuranceCheque>>(
              QStringLiteral("insurance-cheque"), QStringLiteral("insurance_cheques")),
          "dueDate", 1) {}

InsuranceBankAccountController::InsuranceBankAccountController()
    : InsuranceCrudController(
          std::make_unique<InsuranceCrudService<InsuranceBankAccount>>(
              QStringLiteral("insurance-bank-account"), QStringLiteral("insurance_bank_accounts")),
          "bankName", 1) {}

// The one list here sorted downwards, so the latest transactions come first.
InsuranceTransactionController::InsuranceTransactionController()
    : InsuranceCrudController(
          std::make_unique<InsuranceCrudService<InsuranceTransaction>>(
              QStringLiteral("insurance-transaction"), QStringLiteral("insurance_transactions")),
          "transactionDate", -1) {}

void registerInsuranceControllers() {
    Registry& registry = Registry::global();
    // The account controller stands for all five, since they are registered together below; a
    // second call therefore keeps the existing controllers and their state.
    if (registry.has<InsuranceAccountController>()) {
        return;
    }
    registry.put<InsuranceAccountController>(std::make_unique<InsuranceAccountController>());
    registry.put<InsurancePolicyController>(std::make_unique<InsurancePolicyController>());
    registry.put<InsuranceChequeController>(std::make_unique<InsuranceChequeController>());
    registry.put<InsuranceBankAccountController>(
        std::make_unique<InsuranceBankAccountController>());
    registry.put<InsuranceTransactionController>(
        std::make_unique<InsuranceTransactionController>());
}

// The agency's five controllers registered for one test's span, taken out
// again at its end (the suites share one process and one registry).
#pragma once

#include "controllers/insurance/insurance_controllers.h"
#include "util/registry.h"

// Scope guard around the global registry: it removes the controllers only if it found none at the
// start, so a guard nested in another leaves the outer one's registrations alone.
class InsuranceRegistered {
public:
    // m_made is set before the body runs, while the registry is still untouched. The account
    // controller stands for all five in this test.
    InsuranceRegistered() : m_made(!Registry::global().has<InsuranceAccountController>()) {
        registerInsuranceControllers();
    }
    ~InsuranceRegistered() {
        if (m_made) {
            Registry& registry = Registry::global();
            registry.remove<InsuranceTransactionController>();
            registry.remove<InsuranceBankAccountController>();
            registry.remove<InsuranceChequeController>();
            registry.remove<InsurancePolicyController>();
            registry.remove<InsuranceAccountController>();
        }
    }
    // A copy would carry the same m_made and remove the controllers a second time.
    InsuranceRegistered(const InsuranceRegistered&) = delete;
    InsuranceRegistered& operator=(const InsuranceRegistered&) = delete;

    // These references come from the registry and should not be kept beyond this object's life.
    InsuranceAccountController& accounts() const { return find<InsuranceAccountController>(); }
    InsurancePolicyController& policies() const { return find<InsurancePolicyController>(); }
    InsuranceChequeController& cheques() const { return find<InsuranceChequeController>(); }
    InsuranceBankAccountController& bankAccounts() const {
        return find<InsuranceBankAccountController>();
    }
    InsuranceTransactionController& transactions() const {
        return find<InsuranceTransactionController>();
    }

private:
    template <typename T>
    static T& find() {
        return Registry::global().find<T>();
    }

    bool m_made;
};

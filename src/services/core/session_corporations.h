// What the record pages need of the session beyond SessionContext: the user's
// corporations and businesses and the selected corporation's id, observable. The
// session service implements it and is registered under this type as well;
// tests register a fake.
#pragma once

#include <QString>

#include <optional>

#include "models/core/business.h"
#include "models/core/corporation.h"
#include "util/observable.h"

class SessionCorporations {
public:
    virtual ~SessionCorporations() = default;

    // The user's corporations, as the session loaded them.
    virtual const RxList<Corporation>& observedCorporations() const = 0;
    // The selected corporation's id; nothing when none is selected.
    virtual const Rx<std::optional<QString>>& observedSelectedCorporationId() const = 0;
    // The user's businesses, as the session loaded them.
    virtual const RxList<Business>& observedBusinesses() const = 0;

    // The name of the session's business `id`: empty when it has none, nothing
    // when the session does not hold that business.
    std::optional<QString> businessName(const QString& id) const {
        return businessNameIn(observedBusinesses().items(), id);
    }
};

// What the business page needs of the session beyond SessionContext: the
// user's corporations and the selected corporation's id, both observable. The
// session service implements it and is registered under this type as well;
// tests register a fake.
#pragma once

#include <QString>

#include <optional>

#include "models/core/corporation.h"
#include "util/observable.h"

class SessionCorporations {
public:
    virtual ~SessionCorporations() = default;

    // The user's corporations, as the session loaded them.
    virtual const RxList<Corporation>& observedCorporations() const = 0;
    // The selected corporation's id; nothing when none is selected.
    virtual const Rx<std::optional<QString>>& observedSelectedCorporationId() const = 0;
};

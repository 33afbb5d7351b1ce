/*
 * Hands out its own reactive members by const reference, so code observing them sees what a test
 * assigns later. The object must outlive those observers.
 */
#pragma once

#include "services/core/session_corporations.h"

// The session's corporations and selection, set directly by a test.
class FakeSessionCorporations : public SessionCorporations {
public:
    RxList<Corporation> corporations;
    Rx<std::optional<QString>> selectedCorporationId;
    RxList<Business> businesses;

    const RxList<Corporation>& observedCorporations() const override { return corporations; }
    const Rx<std::optional<QString>>& observedSelectedCorporationId() const override {
        return selectedCorporationId;
    }
    const RxList<Business>& observedBusinesses() const override { return businesses; }
};

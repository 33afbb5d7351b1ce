#pragma once

#include "controllers/core/record_controller.h"
#include "models/core/corporation.h"
#include "services/core/corporation_service.h"

// The state of the corporation page: the active corporations by name, the
// signed-in user's.
class CorporationController : public RecordController<Corporation> {
public:
    // Looks the service up in the registry.
    CorporationController();
    explicit CorporationController(CorporationService& service);

    CorporationService& corporationService() const { return m_corporations; }
    const RxList<Corporation>& corporations() const { return records; }

protected:
    RequestGrid listRequest() const override;

private:
    CorporationService& m_corporations;
};

/*
 * Asks for the active corporations by name, at most 100, as the content of the shared record list,
 * and ties that list to the signed-in user.
 */
#include "controllers/admin/corporation_controller.h"

#include "util/registry.h"

CorporationController::CorporationController()
    : CorporationController(Registry::global().find<CorporationService>()) {}

CorporationController::CorporationController(CorporationService& service)
    : RecordController(service, QStringLiteral("Şirketler yüklenirken bir sorun oluştu."),
                       StateScope::User)
    , m_corporations(service) {}

RequestGrid CorporationController::listRequest() const {
    return RequestGrid::activeByName(100);
}

/*
 * Supplies the settings page with its list query and stamps each saved setting with the session's
 * current corporation and business, leaving the loading and saving to RecordController.
 */
#include "controllers/personnel/pdks_setting_controller.h"

#include "controllers/personnel/personnel_filters.h"
#include "util/registry.h"
#include "util/session_context.h"

PdksSettingController::PdksSettingController()
    : PdksSettingController(Registry::global().find<PdksSettingService>()) {}

PdksSettingController::PdksSettingController(PdksSettingService& service)
    : RecordController(service, QStringLiteral("PDKS ayarları yüklenirken bir sorun oluştu.")) {}

RequestGrid PdksSettingController::listRequest() const {
    return {.filters = activeOfSelectedBusiness(),
            .page = 0,
            .pageSize = 20,
            .sortField = "createTime",
            .sortOrder = -1};
}

QCoro::Task<std::optional<PdksSetting>> PdksSettingController::saveRecord(PdksSetting setting) {
    const auto* session = Registry::global().tryFind<SessionContext>();
    // Both are set before the base saves, and without a session both are emptied, so a setting
    // can't keep the business it was loaded with.
    setting.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    setting.businessId = session ? session->selectedBusinessId() : std::nullopt;
    std::optional<PdksSetting> saved = co_await RecordController::saveRecord(std::move(setting));
    co_return saved;
}

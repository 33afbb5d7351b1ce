/*
 * Describes the attendance settings to EntityService, which supplies all behaviour; the IdOnly
 * plan governs how deletes are handled.
 */
#include "services/personnel/pdks_setting_service.h"

PdksSettingService::PdksSettingService()
    : EntityService({.path = QStringLiteral("/pdks-setting"),
                     .boxName = QStringLiteral("pdks_settings"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("PdksSetting"),
                     .deletePlan = DeletePlanName::IdOnly}) {}

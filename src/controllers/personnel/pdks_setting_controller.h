#pragma once

#include <QCoroTask>

#include "controllers/core/record_controller.h"
#include "models/personnel/pdks_setting.h"
#include "services/personnel/pdks_setting_service.h"

// The state of the attendance settings page: the selected business's latest
// 20 active settings, newest first.
class PdksSettingController : public RecordController<PdksSetting> {
public:
    // Finds the service in the registry.
    PdksSettingController();
    explicit PdksSettingController(PdksSettingService& service);

    // An active setting of the selected corporation and business (none when
    // none is selected), whatever the record held.
    QCoro::Task<std::optional<PdksSetting>> saveRecord(PdksSetting setting) override;

    RequestGrid listRequest() const override;
};

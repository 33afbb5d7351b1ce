#pragma once

#include "models/personnel/pdks_setting.h"
#include "services/core/entity_service.h"

// The business's attendance settings, kept in its encrypted "pdks_settings"
// box and journaled as "PdksSetting" while the server cannot be reached. A
// delete the server accepts gives back the setting read from its id alone.
class PdksSettingService : public EntityService<PdksSetting> {
public:
    PdksSettingService();
};

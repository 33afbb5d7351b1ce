#pragma once

#include "app/current_user_registry.h"

// The current user's registry through Qt's native settings (Windows only).
class SettingsCurrentUserRegistry : public CurrentUserRegistry {
public:
    void setText(const QString& key, const QString& valueName, const QString& data) override;
};

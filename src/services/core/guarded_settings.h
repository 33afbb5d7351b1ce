#pragma once

#include "services/core/settings_box.h"

// Reads and writes of a preference, each guarded on its own: a missing or
// closed box reads as absent and drops the write, without a message.
class GuardedSettings {
public:
    explicit GuardedSettings(SettingsBox* box) : m_box(box) {}

    std::optional<QVariant> get(const char* key) const;
    // The stored boolean; none when absent, unreadable or of another type.
    std::optional<bool> getBool(const char* key) const;
    // The stored text; none when absent, unreadable or of another type.
    std::optional<QString> getString(const char* key) const;
    void put(const char* key, const QVariant& value);

private:
    SettingsBox* m_box;
};

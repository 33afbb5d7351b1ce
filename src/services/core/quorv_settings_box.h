#pragma once

#include "services/core/settings_box.h"

class QuorvRegistry;

// The interface preferences over the real "settings" box. The box is looked up
// at every call, so a wipe that deletes and reopens it is followed; while it is
// not open every call throws, as SettingsBox allows.
class QuorvSettingsBox : public SettingsBox {
public:
    explicit QuorvSettingsBox(QuorvRegistry& registry) : m_registry(registry) {}

    // Booleans, texts, integers and reals; nothing for an absent key or a null.
    std::optional<QVariant> get(const QString& key) const override;
    // Takes booleans, texts, integers and reals; throws std::invalid_argument
    // for any other value.
    void put(const QString& key, const QVariant& value) override;

private:
    QuorvRegistry& m_registry;
};

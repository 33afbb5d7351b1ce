/*
 * Both accessors check the open flag before anything else, so a closed box throws without looking
 * up a value, storing one or counting a write.
 */
#include "services/core/memory_settings_box.h"

#include <stdexcept>

void MemorySettingsBox::requireOpen() const {
    if (!m_open) {
        throw std::runtime_error("Box has already been closed.");
    }
}

std::optional<QVariant> MemorySettingsBox::get(const QString& key) const {
    requireOpen();
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void MemorySettingsBox::put(const QString& key, const QVariant& value) {
    requireOpen();
    m_values.insert(key, value);
    ++m_writes;
}

/*
 * Lets callers use preferences without caring whether the box is there: the typed getters build on
 * get, which turns a null box or any exception into no value.
 */
#include "services/core/guarded_settings.h"

std::optional<QVariant> GuardedSettings::get(const char* key) const {
    if (!m_box) {
        return std::nullopt;
    }
    try {
        return m_box->get(QString::fromLatin1(key));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<bool> GuardedSettings::getBool(const char* key) const {
    const auto value = get(key);
    // The stored type must match exactly; nothing is converted, so the text "true" reads as no
    // boolean and the caller's default applies.
    if (!value || value->typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return value->toBool();
}

std::optional<QString> GuardedSettings::getString(const char* key) const {
    const auto value = get(key);
    if (!value || value->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value->toString();
}

void GuardedSettings::put(const char* key, const QVariant& value) {
    if (!m_box) {
        return;
    }
    try {
        m_box->put(QString::fromLatin1(key), value);
    } catch (...) {
        // A closed box drops the write; the value in memory stays.
    }
}

#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The keys of the "settings" box that the interface preferences use: read a
// key's stored value, put a new one. Values are booleans and texts. Both
// calls may throw when the box is not open; callers guard each call.
class SettingsBox {
public:
    virtual ~SettingsBox() = default;

    // The stored value, or none when the key is absent.
    virtual std::optional<QVariant> get(const QString& key) const = 0;
    virtual void put(const QString& key, const QVariant& value) = 0;
};

// The small preferences store of the application (the server base URL of the
// last session and the like): texts under keys, kept across starts.
#pragma once

#include <QString>

#include <optional>

class Preferences {
public:
    virtual ~Preferences() = default;

    virtual std::optional<QString> text(const QString& key) const = 0;
    virtual void setText(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

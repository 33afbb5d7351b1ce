#pragma once

#include <QString>

// The current user's part of the Windows registry, as far as the scheme
// registration writes it: text values under keys that are made when missing.
class CurrentUserRegistry {
public:
    virtual ~CurrentUserRegistry() = default;

    // Sets `valueName` (empty: the key's default value) of `key` (a path below
    // HKEY_CURRENT_USER, parts joined by backslashes) to the text `data`.
    // Throws UrlSchemeRegistrationError when it cannot be written.
    virtual void setText(const QString& key, const QString& valueName, const QString& data) = 0;
};

#pragma once

#include <QString>

#include <optional>

// The checks of the registration form; each gives the text shown under its
// field, or none when the text is acceptable.
class RegisterRules {
public:
    static constexpr int kMinimumPasswordLength = 8;

    // Missing or empty after trimming.
    static std::optional<QString> required(const QString& text);
    // Required, then the trimmed text must be a whole e-mail address.
    static std::optional<QString> email(const QString& text);
    // At least eight characters as typed (spaces count).
    static std::optional<QString> password(const QString& text);
    // The repeat must equal the password exactly.
    static std::optional<QString> repeat(const QString& text, const QString& password);

    static bool isEmailAddress(const QString& text);
};

// Checks of the Turkish tax number (VKN, ten digits) and national identity
// number (T.C. Kimlik No, eleven digits), and the form check of a field that
// takes either.
#pragma once

#include <QString>

#include <optional>

// Ten decimal digits whose last is the check digit of the first nine.
bool isValidVkn(const QString& text);
// Eleven decimal digits, the first not 0, whose last two are the check digits.
bool isValidTckn(const QString& text);

// The message for a tax-or-identity-number field, or nothing when the value is
// acceptable. The value is trimmed; empty passes unless `required`.
std::optional<QString> vknOrTcknValidator(const std::optional<QString>& value,
                                          bool required = false);

// Checks of the Turkish tax number (VKN, ten digits), national identity number
// (T.C. Kimlik No, eleven digits) and IBAN, and the form checks of the fields
// that take them.
#pragma once

#include <QString>

#include <optional>

// Ten decimal digits whose last is the check digit of the first nine.
bool isValidVkn(const QString& text);
// Eleven decimal digits, the first not 0, whose last two are the check digits.
bool isValidTckn(const QString& text);
// "TR" and 24 decimal digits passing the MOD 97-10 check, after removing the
// plain spaces (only U+0020) and ignoring case.
bool isValidTrIban(const QString& text);

// Each form check trims the value (none counts as empty) and answers the
// message to show, or nothing when the value is acceptable; empty passes
// unless `required`.

// A tax number (10 characters) or an identity number (11).
std::optional<QString> vknOrTcknValidator(const std::optional<QString>& value,
                                          bool required = false);
std::optional<QString> tcknValidator(const std::optional<QString>& value, bool required = false);
std::optional<QString> ibanValidator(const std::optional<QString>& value, bool required = false);

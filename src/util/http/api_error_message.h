#pragma once

#include <QString>

#include <exception>
#include <optional>

// The text shown for a failed action: an ApiException's own message, else the
// screen's fallback, else a general Turkish text. The text of any other kind of
// error is never shown to the user.
QString apiErrorMessage(const std::exception_ptr& error,
                        const std::optional<QString>& fallback = std::nullopt);

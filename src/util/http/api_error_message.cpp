/*
 * Rethrows the stored error to learn its type; a null error skips the throw and takes the fallback
 * like an unknown one.
 */
#include "util/http/api_error_message.h"

#include "util/http/api_exception.h"

QString apiErrorMessage(const std::exception_ptr& error, const std::optional<QString>& fallback) {
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const ApiException& api) {
        return api.message();
    } catch (...) {
    }
    return fallback.value_or(QStringLiteral("Bir hata oluştu. Lütfen tekrar deneyin."));
}

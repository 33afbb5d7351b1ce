/*
 * Turns a server answer into an exception with a status and a user text. The text comes from the
 * answer's body when that holds one, else from a fixed table by status.
 */
#include "util/http/api_exception.h"

#include "util/json_qt.h"

// The base is built before the members, so message is still whole when its text is copied into
// what(); the move into m_message comes last.
ApiException::ApiException(int statusCode, QString message)
    : std::runtime_error(
          QStringLiteral("ApiException(%1): %2").arg(statusCode).arg(message).toStdString())
    , m_statusCode(statusCode)
    , m_message(std::move(message)) {}

QString defaultApiMessage(int statusCode) {
    switch (statusCode) {
        case 400:
            return QStringLiteral("Geçersiz istek. Lütfen girilen bilgileri kontrol edin.");
        case 401:
            return QStringLiteral("Oturum süresi doldu. Lütfen tekrar giriş yapın.");
        case 403:
            return QStringLiteral("Bu işlem için yetkiniz bulunmuyor.");
        case 404:
            return QStringLiteral("İstenen kayıt bulunamadı.");
        case 409:
            return QStringLiteral("Bu kayıt zaten mevcut veya çakışma oluştu.");
        case 422:
            return QStringLiteral("Veri doğrulama hatası. Lütfen alanları kontrol edin.");
        case 500:
            return QStringLiteral("Sunucu hatası oluştu. Lütfen daha sonra tekrar deneyin.");
        case 503:
            return QStringLiteral(
                "Sunucu şu anda kullanılamıyor. Lütfen daha sonra tekrar deneyin.");
        default:
            return QStringLiteral("İşlem başarısız oldu (HTTP %1).").arg(statusCode);
    }
}

ApiException apiExceptionFromResponse(const HResponse& response) {
    // With false as the last argument a broken body gives a discarded value instead of a throw;
    // that is no object, so the fixed message is used.
    const Json body = Json::parse(response.body.begin(), response.body.end(), nullptr, false);
    if (body.is_object()) {
        const auto message = body.find("message");
        if (message != body.end() && message->is_string() &&
            !message->get_ref<const std::string&>().empty()) {
            return ApiException(response.statusCode, JsonQt::text(*message));
        }
    }
    return ApiException(response.statusCode, defaultApiMessage(response.statusCode));
}

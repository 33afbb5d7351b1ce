#include "services/core/delivery_answer.h"

#include <string_view>

namespace {

bool deliveryIsJsonType(const QByteArray& contentType) {
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type.endsWith("+json");
}

bool deliveryIsMarkupType(const QByteArray& contentType) {
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "text/html" || type == "application/xhtml+xml" || type.endsWith("/xml") ||
           type.endsWith("+xml");
}

}  // namespace

bool DeliveryAnswer::isForeign(const HResponse& answer, Expect expect) {
    const QByteArray body = answer.body.trimmed();
    if (body.isEmpty()) {
        return false;
    }
    const QByteArray type = answer.header("Content-Type");
    if (expect == Expect::TextBody) {
        return type.isEmpty() ? body.startsWith('<') : deliveryIsMarkupType(type);
    }
    if (!type.isEmpty()) {
        return !deliveryIsJsonType(type);
    }
    return !Json::accept(std::string_view(answer.body.constData(), size_t(answer.body.size())));
}

QString DeliveryAnswer::keptLine(const HResponse& answer) {
    const QByteArray type = answer.header("Content-Type");
    return QStringLiteral("Sunucu dışından bir yanıt geldi (HTTP %1, %2); kayıt kuyrukta bekliyor.")
        .arg(answer.statusCode)
        .arg(type.isEmpty() ? QStringLiteral("türsüz") : QString::fromLatin1(type));
}

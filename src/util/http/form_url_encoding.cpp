/*
 * Encodes keys and values byte by byte over their UTF-8 form and joins the pairs into one form
 * body.
 */
#include "util/http/form_url_encoding.h"

namespace {

bool isUnreservedByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

QByteArray FormUrlEncoding::encodeComponent(QStringView text) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray encoded;
    // The most it can need: each byte written as three characters.
    encoded.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isUnreservedByte(c)) {
            encoded.append(c);
        } else if (c == ' ') {
            encoded.append('+');
        } else {
            // char may be signed, and a negative value would index outside the digits. For ç the
            // bytes C3 A7 give %C3%A7.
            const auto byte = static_cast<unsigned char>(c);
            encoded.append('%');
            encoded.append(kHexDigits[byte >> 4]);
            encoded.append(kHexDigits[byte & 0x0F]);
        }
    }
    return encoded;
}

QByteArray FormUrlEncoding::encode(const FormFields& fields) {
    QByteArray body;
    for (const auto& [key, value] : fields) {
        // Even an empty first pair has left a "=" in the body, so the "&" is not missed.
        if (!body.isEmpty()) {
            body.append('&');
        }
        body.append(encodeComponent(key));
        body.append('=');
        body.append(encodeComponent(value));
    }
    return body;
}

/*
 * Encodes bytes, and decodes text of either alphabet through one shared strict decoder, which
 * checks the length before Qt checks the characters.
 */
#include "util/base64_url.h"

QByteArray Base64Url::encode(QByteArrayView bytes) {
    return bytes.toByteArray().toBase64(QByteArray::Base64UrlEncoding |
                                        QByteArray::OmitTrailingEquals);
}

namespace {

std::optional<QByteArray> decodeStrictly(QByteArrayView text, QByteArray::Base64Options alphabet) {
    // One character past a full group carries only six bits: no encoder writes that.
    qsizetype unpadded = text.size();
    while (unpadded > 0 && text[unpadded - 1] == '=') {
        --unpadded;
    }
    // Five characters leave a remainder of 1 and are refused; "QUI=" counts as three and passes.
    if (unpadded % 4 == 1) {
        return std::nullopt;
    }
    auto result = QByteArray::fromBase64Encoding(
        text.toByteArray(),
        alphabet | QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
        return std::nullopt;
    }
    return std::move(result.decoded);
}

}  // namespace

std::optional<QByteArray> Base64Url::decode(QByteArrayView text) {
    return decodeStrictly(text, QByteArray::Base64UrlEncoding);
}

std::optional<QByteArray> Base64Url::decodeStandard(QByteArrayView text) {
    // Padding counts towards this length, so "QUI=" passes and "QUI", which decode() accepts, is
    // refused.
    if (text.size() % 4 != 0)
        return std::nullopt;
    return decodeStrictly(text, QByteArray::Base64Encoding);
}

// Base64 with the URL- and file-safe alphabet ("-" and "_" for "+" and "/"),
// as JWTs and PKCE use it; the standard alphabet decodes just as strictly.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

class Base64Url {
public:
    // Without the trailing "=" padding.
    static QByteArray encode(QByteArrayView bytes);
    // Text with or without its padding; nothing for a character outside the
    // alphabet (the standard alphabet's "+" and "/" included), misplaced padding
    // or a length no encoding can have.
    static std::optional<QByteArray> decode(QByteArrayView text);
    // The standard alphabet ("+" and "/"; "-" and "_" refused), padding required.
    static std::optional<QByteArray> decodeStandard(QByteArrayView text);
};

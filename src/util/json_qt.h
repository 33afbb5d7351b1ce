// Where JSON meets Qt: bodies and texts cross here, once, at the edges.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

#include "util/json.h"

class JsonQt {
public:
    // Parses UTF-8 JSON; throws JsonError for anything else.
    static Json parse(QByteArrayView utf8);
    static QByteArray serialize(const Json& json);

    static std::string toStd(const QString& text) { return text.toStdString(); }
    static QString toQString(const std::string& utf8) { return QString::fromStdString(utf8); }
    // The text of a JSON string value; throws JsonError for any other kind.
    static QString text(const Json& value);
    // The shown form of `object`'s value at `key`: a text as it is, nothing for
    // null or absent (or when `object` is no object), any other value as its JSON.
    static QString shownText(const Json& object, const char* key);
};

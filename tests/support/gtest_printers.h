// Readable failure messages for the application's value types.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <ostream>

#include "util/date_time.h"
#include "util/decimal.h"
#include "util/http/http_headers.h"

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QDate& date, std::ostream* out) {
    *out << date.toString(Qt::ISODate).toStdString();
}

inline void PrintTo(const Decimal& value, std::ostream* out) {
    *out << value.toPointText(Decimal::kMaxScale).toStdString();
}

inline void PrintTo(const DateTime& value, std::ostream* out) {
    *out << value.toIso8601().toStdString();
}

inline void PrintTo(const HttpHeaders& headers, std::ostream* out) {
    *out << '{';
    for (const auto& [name, value] : headers.entries()) {
        *out << name.toStdString() << ": " << value.toStdString() << "; ";
    }
    *out << '}';
}

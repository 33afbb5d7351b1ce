// Readable failure messages for the application's value types.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <ostream>

#include "util/date_time.h"
#include "util/decimal.h"
#include "util/http/http_headers.h"
#include "util/pivot/pivot_number.h"

// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the types they print.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QDate& date, std::ostream* out) {
    *out << date.toString(Qt::ISODate).toStdString();
}

// Printed at the largest scale, so that values differing only in late decimals look different in a
// failure.
inline void PrintTo(const Decimal& value, std::ostream* out) {
    *out << value.toPointText(Decimal::kMaxScale).toStdString();
}

inline void PrintTo(const PivotNumber& value, std::ostream* out) {
    // The prefix tells an integer 1 from a real 1, which would otherwise print alike. Seventeen
    // significant digits are enough to identify any double exactly.
    if (value.isInteger()) {
        *out << "integer " << value.toInteger();
    } else {
        *out << "real " << QString::number(value.toDouble(), 'g', 17).toStdString();
    }
}

inline void PrintTo(const DateTime& value, std::ostream* out) {
    *out << value.toIso8601().toStdString();
}

inline void PrintTo(const HttpHeaders& headers, std::ostream* out) {
    *out << '{';
    // Entries print in the order that entries() yields them.
    for (const auto& [name, value] : headers.entries()) {
        *out << name.toStdString() << ": " << value.toStdString() << "; ";
    }
    *out << '}';
}

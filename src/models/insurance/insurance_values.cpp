#include "models/insurance/insurance_values.h"

#include <limits>
#include <string>

#include "util/date_time.h"
#include "util/json_error.h"
#include "util/number_text.h"

namespace {

// The value as the text form the readers fall back on.
QString insuranceValueText(const Json& value) {
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

std::optional<QDate> insuranceDateFromParts(const Json& list) {
    int64_t parts[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        if (!list[i].is_number_integer()) {
            throw JsonError("date item " + std::to_string(i) + " must be an integer, found " +
                            list[i].dump());
        }
        parts[i] = list[i].is_number_unsigned() && list[i].get<uint64_t>() > INT64_MAX
                       ? INT64_MAX
                       : list[i].get<int64_t>();
    }
    constexpr int64_t kLimit = std::numeric_limits<int>::max();
    for (const int64_t part : parts) {
        if (part > kLimit || part < -kLimit) {
            return std::nullopt;  // no calendar reaches it
        }
    }
    // Carried over like the server's own dates: month 13 is January of the next
    // year, day 0 the last day of the month before.
    const QDate date = QDate(static_cast<int>(parts[0]), 1, 1)
                           .addMonths(static_cast<int>(parts[1]) - 1)
                           .addDays(parts[2] - 1);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

}  // namespace

std::optional<QString> formatInsuranceDate(const std::optional<QDate>& date) {
    if (!date || !date->isValid()) {
        return std::nullopt;
    }
    const int year = date->year();
    return (year < 0 ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1-%2-%3")
               .arg(std::abs(year), 4, 10, QLatin1Char('0'))
               .arg(date->month(), 2, 10, QLatin1Char('0'))
               .arg(date->day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> parseInsuranceDate(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (value.is_array() && value.size() >= 3) {
        return insuranceDateFromParts(value);
    }
    // The usual form, a date and nothing else, is its own fields: no zone to
    // consult (reading a long list spent its time asking the clock).
    if (value.is_string() && value.get_ref<const std::string&>().size() == 10) {
        const QDate date = QDate::fromString(
            QString::fromStdString(value.get_ref<const std::string&>()), Qt::ISODate);
        if (date.isValid()) {
            return date;
        }
    }
    const std::optional<DateTime> parsed = DateTime::parseIso8601(insuranceValueText(value));
    if (!parsed) {
        return std::nullopt;
    }
    // A time with an offset is UTC by now, so its fields are the UTC date.
    return QDate(parsed->year(), parsed->month(), parsed->day());
}

std::optional<Decimal> parseInsuranceAmount(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    const std::optional<double> number =
        value.is_number() ? std::optional<double>(value.get<double>())
                          : NumberText::readFloat(insuranceValueText(value).replace(u',', u'.'));
    if (!number) {
        return std::nullopt;
    }
    try {
        return Decimal::fromDouble(*number);
    } catch (const DecimalRangeError&) {
        return std::nullopt;  // not finite, or beyond what an amount can be
    }
}

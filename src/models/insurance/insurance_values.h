// The value forms shared by the records of the insurance and project pages:
// own dates travel as "yyyy-MM-dd", amounts as numbers (a text with a decimal
// comma is read as well).
#pragma once

#include <QDate>
#include <QString>

#include <optional>

#include "util/decimal.h"
#include "util/json.h"

// "yyyy-MM-dd" of the date's calendar fields, the year padded to four digits.
std::optional<QString> formatInsuranceDate(const std::optional<QDate>& date);

// A list of three or more integers as year, month and day (parts out of range
// carry over; further items are ignored); any other value through its text as
// an ISO-8601 date or date-time, whose written date counts, or the UTC date
// when it carries an offset. Null, or a text that is no date, gives none; a
// list whose first three items are not all integers throws JsonError.
std::optional<QDate> parseInsuranceDate(const Json& value);

// A JSON number, or any other value through its text with "," read as "." and
// an optional exponent. Null, a text that is no number and a value that is not
// finite or too large for a decimal give none.
std::optional<Decimal> parseInsuranceAmount(const Json& value);

// What the agency's calendar, cash-flow and profit and loss pages share.
#pragma once

#include <QMargins>
#include <QRgb>
#include <QString>

#include <cstdint>

#include "util/decimal.h"
#include "util/json.h"
#include "widgets/app_card.h"

// A number of a report answer as an exact decimal; 0 when it is missing or
// not a number.
inline Decimal insuranceReportNumber(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        return {};
    }
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        return Decimal::fromInteger(it->get<int64_t>());
    }
    return Decimal::fromDouble(it->get<double>());
}

class AppMetricCard;

// One of the three totals of the cash-flow and profit and loss pages: 220
// wide, the amount in fmtMoney form.
AppMetricCard* insuranceTotalCard(const QString& label, const Decimal& value, QRgb color,
                                  const char16_t* icon, const char* name);

// A card that lines up with the page's other blocks: no margin of its own.
inline AppCardOptions insuranceFlushCard() {
    AppCardOptions options;
    options.margin = QMargins(0, 0, 0, 0);
    return options;
}

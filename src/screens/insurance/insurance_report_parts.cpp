/*
 * Builds the card for one total from an exact amount; the colour is read with its alpha, so
 * 0xFFE91E63 is opaque and 0x00E91E63 would be fully transparent.
 */
#include "screens/insurance/insurance_report_parts.h"

#include "config/app_icons.h"
#include "models/insurance/insurance_money.h"
#include "widgets/app_metric_card.h"

AppMetricCard* insuranceTotalCard(const QString& label, const Decimal& value, QRgb color,
                                  const char16_t* icon, const char* name) {
    AppMetricCardOptions options;
    options.width = 220;
    auto* card = new AppMetricCard(label, fmtMoney(value), QColor::fromRgba(color),
                                   AppIcons::glyphOrSearch(icon), options);
    card->setObjectName(QString::fromUtf8(name));
    return card;
}

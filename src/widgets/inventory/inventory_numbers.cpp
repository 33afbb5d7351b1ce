#include "widgets/inventory/inventory_numbers.h"

#include <cmath>

#include "util/number_text.h"

namespace {

QString inventoryTrimmedDecimals(double value, int decimals) {
    QString text = NumberText::fixedWithPoint(value, decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

}  // namespace

namespace InventoryNumbers {

QString stock(double value) {
    if (std::isfinite(value) && value == std::trunc(value)) {
        return whole(value);
    }
    return NumberText::fixedWithPoint(value, 2);
}

QString whole(double value) {
    return inventoryTrimmedDecimals(value, 0);
}

QString upToTwo(double value) {
    return inventoryTrimmedDecimals(value, 2);
}

QString exact(double value) {
    return inventoryTrimmedDecimals(value, 6);
}

std::optional<double> read(QStringView text) {
    return NumberText::readCommaAsPoint(text);
}

}  // namespace InventoryNumbers

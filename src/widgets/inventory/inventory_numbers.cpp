#include "widgets/inventory/inventory_numbers.h"

#include <cmath>

#include "util/decimal.h"
#include "util/number_text.h"
#include "util/turkish_format.h"

namespace {

// A quantity beyond the exact type's range still gets a text.
QString inventoryTurkishUpTo(double value, int decimals) {
    try {
        return TurkishFormat::numberUpTo(value, decimals);
    } catch (const DecimalRangeError&) {
        return QString::number(value, 'g', 17);
    }
}

}  // namespace

namespace InventoryNumbers {

QString stock(double value) {
    if (std::isfinite(value) && value == std::trunc(value)) {
        return whole(value);
    }
    try {
        return TurkishFormat::number(value, 2);
    } catch (const DecimalRangeError&) {
        return QString::number(value, 'g', 17);
    }
}

QString whole(double value) {
    return inventoryTurkishUpTo(value, 0);
}

QString upToTwo(double value) {
    return inventoryTurkishUpTo(value, 2);
}

QString exact(double value) {
    return inventoryTurkishUpTo(value, 6);
}

std::optional<double> read(QStringView text) {
    return NumberText::readTurkish(text);
}

}  // namespace InventoryNumbers

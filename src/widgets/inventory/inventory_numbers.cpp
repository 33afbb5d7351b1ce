/*
 * Formats and reads quantities by handing the work to TurkishFormat and NumberText; the formatters
 * differ in how many decimals they ask for.
 */
#include "widgets/inventory/inventory_numbers.h"

#include <cmath>

#include "util/number_text.h"
#include "util/turkish_format.h"

namespace InventoryNumbers {

QString stock(double value) {
    // 7.0 goes to whole() and shows no decimals, while 2.5 keeps two; NaN and infinity skip this
    // branch.
    if (std::isfinite(value) && value == std::trunc(value)) {
        return whole(value);
    }
    return TurkishFormat::numberUpToOrPlain(value, 2, 2);
}

QString whole(double value) {
    return TurkishFormat::numberUpToOrPlain(value, 0);
}

QString upToTwo(double value) {
    return TurkishFormat::numberUpToOrPlain(value, 2);
}

QString exact(double value) {
    return TurkishFormat::numberUpToOrPlain(value, 6);
}

std::optional<double> read(QStringView text) {
    return NumberText::readTurkish(text);
}

}  // namespace InventoryNumbers

/*
 * Recognises income entries by their type name, whatever its letter case.
 */
#include "util/finance/income_per_day.h"

bool isIncomeTypeName(const std::optional<QString>& type) {
    const QString upper = type.value_or(QString()).trimmed().toUpper();
    return upper == u"GELIR" || upper == u"GELİR" || upper == u"INCOME";
}

/*
 * Converts between an optional amount and its field text, mapping a missing amount to "0" and
 * blank text to 0.0 before the number helpers run.
 */
#include "widgets/finance/target_amount_text.h"

#include "util/number_text.h"
#include "util/turkish_format.h"

namespace TargetAmountText {

QString shown(const std::optional<double>& amount) {
    if (!amount) {
        return QStringLiteral("0");
    }
    return TurkishFormat::numberUpToOrPlain(*amount, 6);
}

std::optional<double> read(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return 0.0;
    }
    return NumberText::readTurkish(text);
}

}  // namespace TargetAmountText

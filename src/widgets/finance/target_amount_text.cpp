#include "widgets/finance/target_amount_text.h"

#include <QLocale>

#include "util/number_text.h"

namespace TargetAmountText {

QString shown(const std::optional<double>& amount) {
    if (!amount) {
        return QStringLiteral("0");
    }
    QString text = QString::number(*amount, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.')) {
        text += u".0";
    }
    return text;
}

std::optional<double> read(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return 0.0;
    }
    return NumberText::readCommaAsPoint(text);
}

}  // namespace TargetAmountText

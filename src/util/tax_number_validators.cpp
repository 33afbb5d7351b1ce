#include "util/tax_number_validators.h"

#include <QList>

namespace {

// The decimal digits of the trimmed text when it is exactly `length` of them.
std::optional<QList<int>> taxDigits(const QString& text, qsizetype length) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() != length) {
        return std::nullopt;
    }
    QList<int> digits;
    digits.reserve(length);
    for (const QChar c : trimmed) {
        // Only ASCII digits: QChar::isDigit would also take other scripts' digits.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        digits.append(c.unicode() - '0');
    }
    return digits;
}

}  // namespace

bool isValidVkn(const QString& text) {
    const auto d = taxDigits(text, 10);
    if (!d) {
        return false;
    }
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const int t = ((*d)[i] + 9 - i) % 10;
        if (t == 0) {
            continue;
        }
        const int term = (t * (1 << (9 - i))) % 9;
        sum += term == 0 ? 9 : term;
    }
    return (10 - sum % 10) % 10 == (*d)[9];
}

bool isValidTckn(const QString& text) {
    const auto d = taxDigits(text, 11);
    if (!d || (*d)[0] == 0) {
        return false;
    }
    const int odd = (*d)[0] + (*d)[2] + (*d)[4] + (*d)[6] + (*d)[8];
    const int even = (*d)[1] + (*d)[3] + (*d)[5] + (*d)[7];
    const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
    int firstTen = 0;
    for (int i = 0; i < 10; ++i) {
        firstTen += (*d)[i];
    }
    return tenth == (*d)[9] && firstTen % 10 == (*d)[10];
}

std::optional<QString> vknOrTcknValidator(const std::optional<QString>& value, bool required) {
    const QString trimmed = value.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        return required ? std::optional<QString>(QStringLiteral("Zorunlu alan")) : std::nullopt;
    }
    if (trimmed.size() == 10) {
        return isValidVkn(trimmed) ? std::nullopt
                                   : std::optional<QString>(QStringLiteral("Geçersiz VKN"));
    }
    if (trimmed.size() == 11) {
        return isValidTckn(trimmed)
                   ? std::nullopt
                   : std::optional<QString>(QStringLiteral("Geçersiz T.C. Kimlik No"));
    }
    return QStringLiteral("VKN 10, T.C. Kimlik No 11 haneli olmalıdır");
}

/*
 * Checks Turkish tax numbers, identity numbers and IBANs by their check digits, and wraps those
 * checks for form fields. The two fixed-length numbers pass through `taxDigits`, which yields
 * digit values or nothing, before their arithmetic; the IBAN is normalised and reduced modulo 97
 * on its own. The form checks share `checkField`, which settles empty input first, so the number
 * checks see only trimmed, non-empty text.
 */
#include "util/tax_number_validators.h"

#include <QList>

namespace {

// Only ASCII digits: QChar::isDigit would also take other scripts' digits.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The decimal digits of the trimmed text when it is exactly `length` of them.
std::optional<QList<int>> taxDigits(const QString& text, qsizetype length) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() != length) {
        return std::nullopt;
    }
    QList<int> digits;
    digits.reserve(length);
    for (const QChar c : trimmed) {
        if (!isAsciiDigit(c)) {
            return std::nullopt;
        }
        digits.append(c.unicode() - '0');
    }
    return digits;
}

// A form check: the message of an empty field, else `check` of the trimmed text.
template <typename Check>
std::optional<QString> checkField(const std::optional<QString>& value, bool required, Check check) {
    const QString trimmed = value.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        return required ? std::optional<QString>(QStringLiteral("Zorunlu alan")) : std::nullopt;
    }
    return check(trimmed);
}

std::optional<QString> messageUnless(bool valid, const QString& message) {
    return valid ? std::nullopt : std::optional<QString>(message);
}

}  // namespace

// In 1234567890 each of the first nine digits plus its offset (1 + 9, 2 + 8, and so on) ends in 0,
// so the sum stays 0 and the expected check digit is 0, which matches.
bool isValidVkn(const QString& text) {
    const auto d = taxDigits(text, 10);
    if (!d) {
        return false;
    }
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const int t = ((*d)[i] + 9 - i) % 10;
        // Skipped because a zero here would give a zero term, which the line below counts as 9.
        // That 9 is meant for t = 9 alone, the one other digit whose product is divisible by 9.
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
    // The difference can be negative, and C++ keeps the sign in `%`: odd 1 and even 36 give -29,
    // then -9, then 1 after adding 10. For 10000000146, odd is 2 and even 0, so the tenth digit
    // must be 4, and the first ten digits add up to the final 6.
    const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
    int firstTen = 0;
    for (int i = 0; i < 10; ++i) {
        firstTen += (*d)[i];
    }
    return tenth == (*d)[9] && firstTen % 10 == (*d)[10];
}

bool isValidTrIban(const QString& text) {
    QString iban = text;
    iban.remove(QLatin1Char(' '));
    iban = iban.toUpper();
    if (iban.size() != 26 || !iban.startsWith(QLatin1String("TR"))) {
        return false;
    }
    for (qsizetype i = 2; i < iban.size(); ++i) {
        if (!isAsciiDigit(iban[i])) {
            return false;
        }
    }
    // The country code and check digits move to the end; letters count 10..35.
    const QString rearranged = iban.mid(4) + iban.left(4);
    // The remainder is carried along character by character, because the whole number is far too
    // long for an integer type.
    int remainder = 0;
    for (const QChar c : rearranged) {
        if (isAsciiDigit(c)) {
            remainder = (remainder * 10 + (c.unicode() - '0')) % 97;
        } else {
            // A letter stands for two decimal digits, hence the factor 100: T is 29 and R is 27.
            // Only these two can occur, as the loop above has checked the rest.
            const int letter = c.unicode() - 'A' + 10;
            remainder = (remainder * 100 + letter) % 97;
        }
    }
    return remainder == 1;
}

std::optional<QString> vknOrTcknValidator(const std::optional<QString>& value, bool required) {
    // The length alone picks the check, so ten characters with a letter among them are reported as
    // an invalid VKN, not as a wrong length. The return type is spelled out because the branches
    // return different types.
    return checkField(value, required, [](const QString& text) -> std::optional<QString> {
        if (text.size() == 10) {
            return messageUnless(isValidVkn(text), QStringLiteral("Geçersiz VKN"));
        }
        if (text.size() == 11) {
            return messageUnless(isValidTckn(text), QStringLiteral("Geçersiz T.C. Kimlik No"));
        }
        return QStringLiteral("VKN 10, T.C. Kimlik No 11 haneli olmalıdır");
    });
}

std::optional<QString> tcknValidator(const std::optional<QString>& value, bool required) {
    return checkField(value, required, [](const QString& text) {
        return messageUnless(isValidTckn(text), QStringLiteral("Geçersiz T.C. Kimlik No"));
    });
}

std::optional<QString> ibanValidator(const std::optional<QString>& value, bool required) {
    return checkField(value, required, [](const QString& text) {
        return messageUnless(isValidTrIban(text), QStringLiteral("Geçersiz IBAN"));
    });
}

/*
 * Reads numbers out of text and writes them back as text. The point-decimal readers share one
 * scanner, which checks the whole text character by character before the standard library converts
 * it. The comma and Turkish readers rewrite their text into point form and pass it on, so the
 * rules for syntax and range stay in one place. A text that cannot be read gives an empty
 * optional, while writing is left to Decimal and TurkishFormat.
 */
#include "util/number_text.h"

#include <QRegularExpression>

#include <charconv>
#include <string>

#include "util/decimal.h"
#include "util/turkish_format.h"

namespace {

// A sign, digits with at most one point, then with `exponent` an optional
// "e" or "E", sign and digits; blanks around it allowed. Nothing for any other
// text or a value a double cannot hold.
std::optional<double> numberTextRead(QStringView text, bool exponent) {
    const QString trimmed = text.trimmed().toString();
    qsizetype at = 0;
    if (at < trimmed.size() && (trimmed[at] == u'-' || trimmed[at] == u'+')) {
        ++at;
    }
    const qsizetype start = at;
    int digits = 0;
    bool point = false;
    for (; at < trimmed.size(); ++at) {
        const QChar c = trimmed[at];
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Digits count on either side of the point, so ".5" and "5." pass while "", "-" and "." do
    // not. Past this check the text is known not to be empty, which the look at its first
    // character at the end relies on.
    if (digits == 0) {
        return std::nullopt;
    }
    if (exponent && at < trimmed.size() && (trimmed[at] == u'e' || trimmed[at] == u'E')) {
        ++at;
        if (at < trimmed.size() && (trimmed[at] == u'-' || trimmed[at] == u'+')) {
            ++at;
        }
        int exponentDigits = 0;
        for (; at < trimmed.size() && trimmed[at] >= u'0' && trimmed[at] <= u'9'; ++at) {
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    // The scan stops at the first character that does not fit, so leftovers such as in "12a" or
    // "1.2.3" show here.
    if (at != trimmed.size()) {
        return std::nullopt;
    }
    // The sign is left out because from_chars does not accept a leading "+"; the return puts a
    // minus back.
    const std::string plain = trimmed.mid(start).toStdString();
    double value = 0;
    const auto [end, error] =
        std::from_chars(plain.data(), plain.data() + plain.size(), value,
                        exponent ? std::chars_format::general : std::chars_format::fixed);
    if (error != std::errc() || end != plain.data() + plain.size()) {
        return std::nullopt;  // too large or too small for a double
    }
    return trimmed[0] == u'-' ? -value : value;
}

}  // namespace

std::optional<double> NumberText::readPoint(QStringView text) {
    return numberTextRead(text, false);
}

std::optional<double> NumberText::readFloat(QStringView text) {
    return numberTextRead(text, true);
}

std::optional<double> NumberText::readCommaAsPoint(QStringView text) {
    return readPoint(text.toString().replace(u',', u'.'));
}

std::optional<double> NumberText::readTurkish(QStringView text) {
    // A whole part grouped by points: one to three digits, not starting with
    // 0, then groups of three.
    static const QRegularExpression grouped(uR"(^[1-9][0-9]{0,2}(?:\.[0-9]{3})+$)"_qs);
    QString body = text.trimmed().toString();
    QString sign;
    if (body.startsWith(u'-') || body.startsWith(u'+')) {
        sign = body.left(1);
        // The sign is set aside because the grouping pattern starts at a digit. "-1.234,56" splits
        // into "-", "1234" and "56" and is read as "-1234.56".
        body.remove(0, 1);
    }
    const qsizetype comma = body.indexOf(u',');
    if (comma >= 0) {
        QString whole = body.left(comma);
        if (whole.contains(u'.')) {
            if (!grouped.match(whole).hasMatch()) {
                return std::nullopt;
            }
            whole.remove(u'.');
        }
        const QString decimals = body.mid(comma + 1);
        // The empty check matters because readPoint would accept "12.", the point form of "12,".
        if (decimals.isEmpty() || decimals.contains(u'.') || decimals.contains(u',')) {
            return std::nullopt;
        }
        return readPoint(QString(sign + whole + u'.' + decimals));
    }
    if (grouped.match(body).hasMatch()) {
        // Reached by "1.500", not by "0.125" or "1500.0", whose single point stays a decimal
        // point.
        body.remove(u'.');
    } else if (body.count(u'.') > 1) {
        return std::nullopt;
    }
    return readPoint(QString(sign + body));
}

std::optional<double> NumberText::readNumberOrPointText(const Json* value) {
    if (value && value->is_number()) {
        return value->get<double>();
    }
    if (value && value->is_string()) {
        return readPoint(QString::fromStdString(value->get<std::string>()));
    }
    return std::nullopt;
}

QString NumberText::fixedWithPoint(double value, int decimals) {
    try {
        return Decimal::fromDouble(value).toPointText(decimals);
    } catch (const DecimalRangeError&) {
        return QString::number(value, 'f', decimals);  // beyond Decimal: plain, never a throw
    }
}

QString NumberText::turkishUpTo(double value, int maxDecimals) {
    return TurkishFormat::numberUpTo(value, maxDecimals);
}

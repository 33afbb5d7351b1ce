#include "screens/core/register_rules.h"

#include <QRegularExpression>

namespace {

// A local part of runs of ordinary characters joined by single full stops, or
// a quoted run; then either a bracketed IPv4 address or dotted labels ending
// in a top-level part of two or more letters.
const QRegularExpression& registerEmailPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:(?:[^<>()\[\]\\.,;:\s@"]+(?:\.[^<>()\[\]\\.,;:\s@"]+)*)|(?:".+"))@)"
                       R"((?:(?:\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|)"
                       R"((?:(?:[a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

}  // namespace

std::optional<QString> RegisterRules::required(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("Bu alan zorunludur");
    }
    return std::nullopt;
}

std::optional<QString> RegisterRules::email(const QString& text) {
    if (auto missing = required(text)) {
        return missing;
    }
    if (!isEmailAddress(text.trimmed())) {
        return QStringLiteral("Geçerli bir e-posta girin");
    }
    return std::nullopt;
}

std::optional<QString> RegisterRules::password(const QString& text) {
    if (text.size() < kMinimumPasswordLength) {
        return QStringLiteral("Şifre en az 8 karakter olmalı");
    }
    return std::nullopt;
}

std::optional<QString> RegisterRules::repeat(const QString& text, const QString& password) {
    if (text != password) {
        return QStringLiteral("Şifreler eşleşmiyor");
    }
    return std::nullopt;
}

bool RegisterRules::isEmailAddress(const QString& text) {
    return registerEmailPattern().match(text).hasMatch();
}

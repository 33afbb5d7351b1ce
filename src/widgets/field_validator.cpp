/*
 * Trims only for the test; no value returned means the text passes.
 */
#include "widgets/field_validator.h"

std::optional<QString> requiredValidator(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("Zorunlu alan");
    }
    return std::nullopt;
}

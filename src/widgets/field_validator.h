#pragma once

#include <QString>

#include <functional>
#include <optional>

// A field's check: the message to show under the field, or none when the
// text is acceptable. It receives the text unchanged.
using FieldValidator = std::function<std::optional<QString>(const QString& text)>;

// "Zorunlu alan" unless the text holds something besides white space.
std::optional<QString> requiredValidator(const QString& text);

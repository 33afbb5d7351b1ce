#pragma once

#include <QString>

#include <optional>
#include <utility>

#include "util/json.h"

// What reading a receipt or an invoice found; the ledger form copies the
// present members into its fields.
class ReceiptOcrResult {
public:
    ReceiptOcrResult() = default;  // found nothing
    ReceiptOcrResult(std::optional<QString> vendorName, std::optional<double> amount,
                     std::optional<QString> description)
        : m_vendorName(std::move(vendorName)),
          m_amount(amount),
          m_description(std::move(description)) {}

    // The server's invoice parser answer: texts as they are (another kind
    // throws JsonError), the amount a number or a plain decimal text.
    static ReceiptOcrResult fromJson(const Json& json);

    const std::optional<QString>& vendorName() const { return m_vendorName; }
    const std::optional<double>& amount() const { return m_amount; }
    const std::optional<QString>& description() const { return m_description; }
    bool isEmpty() const { return !m_vendorName && !m_amount && !m_description; }

    bool operator==(const ReceiptOcrResult& other) const = default;

private:
    std::optional<QString> m_vendorName;
    std::optional<double> m_amount;
    std::optional<QString> m_description;
};

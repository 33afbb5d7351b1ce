#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One line of a material request from one business (the requester) to
// another of the same corporation (the supplier). Quantities are doubles on
// the wire; sums go through Decimal.
struct InventoryRequest {
    std::optional<QString> id{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<bool> passive{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};  // the requester
    std::optional<QString> supplierBusinessId{};
    std::optional<QString> requesterUserId{};
    std::optional<QString> departmentId{};
    std::optional<QString> inventoryItemId{};
    std::optional<double> quantity{};
    std::optional<double> approvedQuantity{};
    std::optional<double> currentQuantity{};
    std::optional<double> receivedQuantity{};
    std::optional<QString> status{};
    std::optional<DateTime> requestDate{};
    std::optional<DateTime> deliveryDate{};
    std::optional<QString> approvedByUserId{};
    std::optional<QString> rejectReason{};
    std::optional<QString> approvalNote{};
    std::optional<QString> receiveNote{};
    std::optional<QString> requestGroupKey{};
    std::optional<QString> aiComment{};   // read, never written
    std::optional<bool> aiProcessed{};    // read, never written
    std::optional<QString> itemName{};    // the client's, never in JSON

    // A new pending request with the record defaults (authors none when
    // nobody is signed in).
    static InventoryRequest create(InventoryRequest fields);

    // Throws JsonError for a value of the wrong kind; a date text that does
    // not parse is none, a date list is local time.
    static InventoryRequest fromJson(const Json& json);
    Json toJson() const;
};

// The states of a request and how the request card names them.
namespace InventoryRequestStatus {
inline const QString kPending = QStringLiteral("PENDING");
inline const QString kApproved = QStringLiteral("APPROVED");
inline const QString kShipped = QStringLiteral("SHIPPED");
inline const QString kDelivered = QStringLiteral("DELIVERED");
inline const QString kRejected = QStringLiteral("REJECTED");
inline const QString kCancelled = QStringLiteral("CANCELLED");

// "Onay Bekliyor" and so on; another value itself, none "—".
QString label(const std::optional<QString>& status);
// Delivered, rejected and cancelled requests change no more.
bool isFinal(const std::optional<QString>& status);
}  // namespace InventoryRequestStatus

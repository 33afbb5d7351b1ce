/*
 * Fills, reads and writes one request line, and gives its status a label and an end state.
 * create() only fills gaps in what the caller passes, fromJson() takes the server's keys, and
 * toJson() writes a smaller set: aiComment, aiProcessed and itemName stay out, so a record written
 * and read again loses those three. The status is kept as free text, so a value outside the known
 * states survives reading and writing. label() and isFinal() both look it up in the table of
 * states().
 */
#include "models/inventory/inventory_request.h"

#include <array>

#include "models/core/put_always.h"
#include "models/core/record_defaults.h"
#include "util/local_date_time_list.h"

InventoryRequest InventoryRequest::create(InventoryRequest fields) {
    // Fills a gap only: a caller that passes APPROVED keeps it.
    if (!fields.status) {
        fields.status = InventoryRequestStatus::kPending;
    }
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

InventoryRequest InventoryRequest::fromJson(const Json& json) {
    InventoryRequest r;
    r.id = JsonFields::text(json, "id");
    r.createTime = listOrIsoDateTime(json, "createTime");
    r.updateTime = listOrIsoDateTime(json, "updateTime");
    r.createdBy = JsonFields::text(json, "createdBy");
    r.updatedBy = JsonFields::text(json, "updatedBy");
    // A missing passive becomes false, while aiProcessed below stays none, so callers can still
    // tell "not reported" from false.
    r.passive = JsonFields::flag(json, "passive").value_or(false);
    r.corporationId = JsonFields::text(json, "corporationId");
    r.businessId = JsonFields::text(json, "businessId");
    r.supplierBusinessId = JsonFields::text(json, "supplierBusinessId");
    r.requesterUserId = JsonFields::text(json, "requesterUserId");
    r.departmentId = JsonFields::text(json, "departmentId");
    r.inventoryItemId = JsonFields::text(json, "inventoryItemId");
    r.quantity = JsonRealFields::real(json, "quantity");
    r.approvedQuantity = JsonRealFields::real(json, "approvedQuantity");
    r.currentQuantity = JsonRealFields::real(json, "currentQuantity");
    r.receivedQuantity = JsonRealFields::real(json, "receivedQuantity");
    r.status = JsonFields::text(json, "status");
    r.requestDate = listOrIsoDateTime(json, "requestDate");
    r.deliveryDate = listOrIsoDateTime(json, "deliveryDate");
    r.approvedByUserId = JsonFields::text(json, "approvedByUserId");
    r.rejectReason = JsonFields::text(json, "rejectReason");
    r.approvalNote = JsonFields::text(json, "approvalNote");
    r.receiveNote = JsonFields::text(json, "receiveNote");
    r.requestGroupKey = JsonFields::text(json, "requestGroupKey");
    r.aiComment = JsonFields::text(json, "aiComment");
    r.aiProcessed = JsonFields::flag(json, "aiProcessed");
    // Checked but not kept.
    JsonFields::text(json, "aiDecision");
    return r;
}

Json InventoryRequest::toJson() const {
    Json json = Json::object();
    // put leaves the key of a missing value out, putAlways writes it as null. A request without an
    // id has no "id" key, but one without a department still has "departmentId": null.
    JsonFields::put(json, "id", id);
    putAlways(json, "passive", passive);
    putAlways(json, "corporationId", corporationId);
    putAlways(json, "businessId", businessId);
    putAlways(json, "supplierBusinessId", supplierBusinessId);
    putAlways(json, "requesterUserId", requesterUserId);
    putAlways(json, "departmentId", departmentId);
    putAlways(json, "inventoryItemId", inventoryItemId);
    putAlways(json, "quantity", quantity);
    putAlways(json, "approvedQuantity", approvedQuantity);
    putAlways(json, "currentQuantity", currentQuantity);
    putAlways(json, "receivedQuantity", receivedQuantity);
    putAlways(json, "status", status);
    putAlways(json, "approvedByUserId", approvedByUserId);
    putAlways(json, "rejectReason", rejectReason);
    putAlways(json, "approvalNote", approvalNote);
    putAlways(json, "receiveNote", receiveNote);
    putAlways(json, "requestGroupKey", requestGroupKey);
    putAlways(json, "createdBy", createdBy);
    putAlways(json, "updatedBy", updatedBy);
    // The four dates go through put, so an unset deliveryDate has no key at all, unlike the nulls
    // above.
    JsonFields::put(json, "requestDate", asLocalTime(requestDate));
    JsonFields::put(json, "deliveryDate", asLocalTime(deliveryDate));
    JsonFields::put(json, "createTime", asLocalTime(createTime));
    JsonFields::put(json, "updateTime", asLocalTime(updateTime));
    return json;
}

namespace InventoryRequestStatus {

namespace {

struct State {
    // Being a reference, it must name a constant that lives as long as the table; a temporary
    // string here would dangle.
    const QString& status;
    const char* label;
    bool final;
};

// Built on the first call and shared afterwards. A new state needs a row here, or label() shows
// its raw text and isFinal() takes it for open.
const std::array<State, 6>& states() {
    static const std::array<State, 6> table{{
        {kPending, "Onay Bekliyor", false},
        {kApproved, "Onaylandı / Gönderim Bekliyor", false},
        {kShipped, "Kargoda", false},
        {kDelivered, "Teslim Edildi", true},
        {kRejected, "Reddedildi", true},
        {kCancelled, "İptal Edildi", true},
    }};
    return table;
}

}  // namespace

QString label(const std::optional<QString>& status) {
    if (!status) {
        return QStringLiteral("—");
    }
    for (const State& state : states()) {
        if (state.status == *status) {
            // The labels hold Turkish letters outside Latin-1, so they must be decoded as UTF-8.
            return QString::fromUtf8(state.label);
        }
    }
    // The match is case sensitive: "SHIPPED" gives "Kargoda", while "shipped" matches no row and
    // comes back unchanged.
    return *status;
}

bool isFinal(const std::optional<QString>& status) {
    for (const State& state : states()) {
        // The check for a value guards the dereference. Without a status no row matches and the
        // answer is false.
        if (status && state.status == *status) {
            return state.final;
        }
    }
    return false;
}

}  // namespace InventoryRequestStatus

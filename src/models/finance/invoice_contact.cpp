/*
 * Converts an invoice recipient to and from JSON and builds new ones with their defaults. Reading
 * and writing use the same fourteen keys, so a field added to one side has to be added to the
 * other as well. The two ways of getting a record differ: create fills in defaults, while fromJson
 * starts from an empty record and takes its values from the JSON.
 */
#include "models/finance/invoice_contact.h"

#include "models/core/record_defaults.h"
#include "util/json_fields.h"

InvoiceContact InvoiceContact::create() {
    InvoiceContact record;
    // The shared helper runs first, and the contact type, which is particular to this record, is
    // set on top of it.
    applyRecordDefaults(record, AuthorWithoutUser::None);
    record.contactType = QStringLiteral("COMPANY");
    return record;
}

InvoiceContact InvoiceContact::fromJson(const Json& json) {
    InvoiceContact r;
    r.id = JsonFields::text(json, "id");
    r.passive = JsonFields::flag(json, "passive");
    r.corporationId = JsonFields::text(json, "corporationId");
    r.businessId = JsonFields::text(json, "businessId");
    r.name = JsonFields::text(json, "name");
    r.email = JsonFields::text(json, "email");
    r.taxNumber = JsonFields::text(json, "taxNumber");
    r.taxOffice = JsonFields::text(json, "taxOffice");
    r.iban = JsonFields::text(json, "iban");
    // The "COMPANY" default of create is not applied here.
    r.contactType = JsonFields::text(json, "contactType");
    r.createTime = JsonFields::dateTimeOfAnyKind(json, "createTime");
    r.updateTime = JsonFields::dateTimeOfAnyKind(json, "updateTime");
    r.createdBy = JsonFields::text(json, "createdBy");
    r.updatedBy = JsonFields::text(json, "updatedBy");
    return r;
}

Json InvoiceContact::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "email", email);
    JsonFields::put(json, "taxNumber", taxNumber);
    JsonFields::put(json, "taxOffice", taxOffice);
    JsonFields::put(json, "iban", iban);
    JsonFields::put(json, "contactType", contactType);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}

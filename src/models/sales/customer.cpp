/*
 * Creates customers and converts them to and from JSON. The parts shared with orders and sales,
 * such as ids, times and authors, are left to the SalesRecord helpers, and the customer's own
 * fields are handled between those calls. Defaults belong to create alone, so a record read from
 * JSON shows what was sent.
 */
#include "models/sales/customer.h"

#include "models/core/record_defaults.h"
#include "models/sales/sales_fields.h"

Customer Customer::create(Customer fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

Customer Customer::fromJson(const Json& json) {
    Customer c;
    SalesRecord::readOwner(c, json);
    c.name = JsonFields::text(json, "name");
    c.phone = JsonFields::text(json, "phone");
    c.email = JsonFields::text(json, "email");
    c.taxNumber = JsonFields::text(json, "taxNumber");
    c.taxOffice = JsonFields::text(json, "taxOffice");
    c.address = JsonFields::text(json, "address");
    c.iban = JsonFields::text(json, "iban");
    c.contactId = JsonFields::text(json, "contactId");
    c.notes = JsonFields::text(json, "notes");
    SalesRecord::readAuthors(c, json);
    return c;
}

Json Customer::toJson() const {
    Json json = Json::object();
    // The order of the calls is the order of the keys: owner part first, then the customer's own
    // fields, authors last.
    SalesRecord::writeOwner(*this, json);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "phone", phone);
    JsonFields::put(json, "email", email);
    JsonFields::put(json, "taxNumber", taxNumber);
    JsonFields::put(json, "taxOffice", taxOffice);
    JsonFields::put(json, "address", address);
    JsonFields::put(json, "iban", iban);
    JsonFields::put(json, "contactId", contactId);
    JsonFields::put(json, "notes", notes);
    SalesRecord::writeAuthors(*this, json);
    return json;
}

/*
 * Builds sales and their lines and converts both to and from JSON, in the same pattern as orders.
 * A sale adds a payment method with a default, links to its order, invoice and revenue record, and
 * a total on each line. The links are plain ids that are not looked up here.
 */
#include "models/sales/sale.h"

#include "models/core/record_defaults.h"
#include "models/sales/sales_fields.h"

SaleItem SaleItem::create(SaleItem fields) {
    SalesLine::applyDefaults(fields);
    return fields;
}

SaleItem SaleItem::fromJson(const Json& json) {
    SaleItem line;
    line.id = JsonFields::text(json, "id");
    line.saleId = JsonFields::text(json, "saleId");
    SalesLine::readProduct(line, json);
    // Read here and not in readProduct, because that helper also serves order lines, which have no
    // such field.
    line.lineTotal = JsonRealFields::real(json, "lineTotal");
    return line;
}

Json SaleItem::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "saleId", saleId);
    SalesLine::writeProduct(*this, json);
    JsonRealFields::put(json, "lineTotal", lineTotal);
    return json;
}

Sale Sale::create(Sale fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    if (!fields.saleDate) {
        fields.saleDate = DateTime::now();
    }
    // Applies to a missing method alone: an empty text counts as given and stays. Status, sale
    // number and total get no default in this method, so they remain empty unless the caller sets
    // them.
    if (!fields.paymentMethod) {
        fields.paymentMethod = kCash;
    }
    return fields;
}

Sale Sale::fromJson(const Json& json) {
    Sale s;
    SalesRecord::readOwner(s, json);
    s.customerId = JsonFields::text(json, "customerId");
    s.orderId = JsonFields::text(json, "orderId");
    s.saleNumber = JsonFields::text(json, "saleNumber");
    s.saleDate = listOrIsoDateTime(json, "saleDate");
    // The cash default is not repeated on reading, so a sale sent without a method stays without
    // one.
    s.paymentMethod = JsonFields::text(json, "paymentMethod");
    s.status = JsonFields::text(json, "status");
    s.totalAmount = JsonRealFields::real(json, "totalAmount");
    s.invoiceId = JsonFields::text(json, "invoiceId");
    s.revenueTrackingId = JsonFields::text(json, "revenueTrackingId");
    s.notes = JsonFields::text(json, "notes");
    // The line type has to be named, since it cannot be deduced from the JSON argument.
    s.items = SalesLine::readLines<SaleItem>(json);
    SalesRecord::readAuthors(s, json);
    return s;
}

Json Sale::toJson() const {
    Json json = Json::object();
    SalesRecord::writeOwner(*this, json);
    JsonFields::put(json, "customerId", customerId);
    JsonFields::put(json, "orderId", orderId);
    JsonFields::put(json, "saleNumber", saleNumber);
    JsonFields::put(json, "saleDate", saleDate);
    JsonFields::put(json, "paymentMethod", paymentMethod);
    JsonFields::put(json, "status", status);
    JsonRealFields::put(json, "totalAmount", totalAmount);
    JsonFields::put(json, "invoiceId", invoiceId);
    JsonFields::put(json, "revenueTrackingId", revenueTrackingId);
    JsonFields::put(json, "notes", notes);
    json["items"] = SalesLine::writeLines(items);
    SalesRecord::writeAuthors(*this, json);
    return json;
}

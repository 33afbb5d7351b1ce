/*
 * Builds orders and their lines and converts both to and from JSON. An order nests its lines under
 * "items", each read as an OrderItem, while helpers shared with sales handle the product fields
 * and the record fields. Totals are carried, not calculated.
 */
#include "models/sales/order.h"

#include "models/core/record_defaults.h"
#include "models/sales/sales_fields.h"

OrderItem OrderItem::create(OrderItem fields) {
    SalesLine::applyDefaults(fields);
    return fields;
}

OrderItem OrderItem::fromJson(const Json& json) {
    OrderItem line;
    line.id = JsonFields::text(json, "id");
    line.orderId = JsonFields::text(json, "orderId");
    SalesLine::readProduct(line, json);
    return line;
}

Json OrderItem::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "orderId", orderId);
    SalesLine::writeProduct(*this, json);
    return json;
}

Order Order::create(Order fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    // A date already given, such as that of an order entered a day late, is kept.
    if (!fields.orderDate) {
        fields.orderDate = DateTime::now();
    }
    return fields;
}

Order Order::fromJson(const Json& json) {
    Order o;
    SalesRecord::readOwner(o, json);
    o.customerId = JsonFields::text(json, "customerId");
    o.orderNumber = JsonFields::text(json, "orderNumber");
    o.orderDate = listOrIsoDateTime(json, "orderDate");
    o.status = JsonFields::text(json, "status");
    // Taken as sent and not compared with the lines, so changing a quantity afterwards leaves the
    // old total standing.
    o.totalAmount = JsonRealFields::real(json, "totalAmount");
    o.saleId = JsonFields::text(json, "saleId");
    o.notes = JsonFields::text(json, "notes");
    o.items = SalesLine::readLines<OrderItem>(json);
    SalesRecord::readAuthors(o, json);
    return o;
}

Json Order::toJson() const {
    Json json = Json::object();
    SalesRecord::writeOwner(*this, json);
    JsonFields::put(json, "customerId", customerId);
    JsonFields::put(json, "orderNumber", orderNumber);
    JsonFields::put(json, "orderDate", orderDate);
    JsonFields::put(json, "status", status);
    JsonRealFields::put(json, "totalAmount", totalAmount);
    JsonFields::put(json, "saleId", saleId);
    JsonFields::put(json, "notes", notes);
    // Assigned directly instead of through a put helper, so the key is present even when the order
    // has no lines.
    json["items"] = SalesLine::writeLines(items);
    SalesRecord::writeAuthors(*this, json);
    return json;
}

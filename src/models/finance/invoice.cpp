/*
 * Creates invoices and their lines and carries them to and from JSON, with each invoice converting
 * its lines through InvoiceItem. The two invoice dates are written as plain calendar days, while
 * the audit times keep the general date form. Reading adds no defaults, and one bad line fails the
 * whole invoice instead of being dropped.
 */
#include "models/finance/invoice.h"

#include "models/core/record_defaults.h"
#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_real_fields.h"
#include "util/uuid.h"

namespace {

// Keeps an absent date absent, so the put call that receives the result writes no key for it.
std::optional<QString> dayOf(const std::optional<DateTime>& day) {
    return day ? std::optional<QString>(invoiceDayText(*day)) : std::nullopt;
}

std::vector<InvoiceItem> readItems(const Json& json) {
    const Json* list = JsonFields::find(json, "items");
    std::vector<InvoiceItem> items;
    // No list counts as no lines, so the caller gets an empty vector and cannot tell it from an
    // empty list.
    if (!list) {
        return items;
    }
    if (!list->is_array()) {
        throw JsonError("items: expected a list of lines, got " + list->dump());
    }
    items.reserve(list->size());
    for (const Json& line : *list) {
        // A null inside the list is not an object either, so it throws here, although a null in
        // place of the whole list is accepted.
        if (!line.is_object()) {
            throw JsonError("items: expected a line object, got " + line.dump());
        }
        items.push_back(InvoiceItem::fromJson(line));
    }
    return items;
}

}  // namespace

QString invoiceDayText(const DateTime& day) {
    // Each number is padded with zeros in base 10 to its width, 4 for the year and 2 for month and
    // day: year 2024, month 3, day 7 gives "2024-03-07". The parts come from the value as it
    // stands, with no time zone conversion, so the day does not shift.
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// Sets its values directly instead of calling applyRecordDefaults, which is why a new line has no
// audit times or authors. The product name, unit price and invoice id also stay absent until the
// caller sets them.
InvoiceItem InvoiceItem::create() {
    InvoiceItem item;
    item.id = generateUUID();
    item.passive = false;
    item.quantity = 1.0;
    item.vatRate = 20.0;
    return item;
}

InvoiceItem InvoiceItem::fromJson(const Json& json) {
    InvoiceItem r;
    r.id = JsonFields::text(json, "id");
    r.passive = JsonFields::flag(json, "passive");
    r.invoiceId = JsonFields::text(json, "invoiceId");
    r.productName = JsonFields::text(json, "productName");
    // Quantity, price and VAT rate must be JSON numbers: a text such as "2" throws. A missing one
    // stays absent and does not become the 1 or 20 that create uses.
    r.quantity = JsonRealFields::real(json, "quantity");
    r.unitPrice = JsonRealFields::real(json, "unitPrice");
    r.vatRate = JsonRealFields::real(json, "vatRate");
    r.description = JsonFields::text(json, "description");
    r.createTime = JsonFields::dateTimeOfAnyKind(json, "createTime");
    r.updateTime = JsonFields::dateTimeOfAnyKind(json, "updateTime");
    r.createdBy = JsonFields::text(json, "createdBy");
    r.updatedBy = JsonFields::text(json, "updatedBy");
    return r;
}

Json InvoiceItem::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "invoiceId", invoiceId);
    JsonFields::put(json, "productName", productName);
    JsonRealFields::put(json, "quantity", quantity);
    JsonRealFields::put(json, "unitPrice", unitPrice);
    JsonRealFields::put(json, "vatRate", vatRate);
    JsonFields::put(json, "description", description);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}

Invoice Invoice::create() {
    Invoice record;
    // Supplies the id, passive flag and audit values; None leaves the authors absent when nobody
    // is signed in.
    applyRecordDefaults(record, AuthorWithoutUser::None);
    // A clock reading of its own, so it can differ slightly from the audit times. The time of day
    // lasts only in memory, because toJson writes just the day.
    record.issueDate = DateTime::now();
    record.currency = QStringLiteral("TRY");
    record.syncStatus = QString::fromLatin1(kDraft);
    return record;
}

Invoice Invoice::fromJson(const Json& json) {
    Invoice r;
    r.id = JsonFields::text(json, "id");
    r.passive = JsonFields::flag(json, "passive");
    r.corporationId = JsonFields::text(json, "corporationId");
    r.businessId = JsonFields::text(json, "businessId");
    r.contactId = JsonFields::text(json, "contactId");
    r.invoiceNumber = JsonFields::text(json, "invoiceNumber");
    r.contactName = JsonFields::text(json, "contactName");
    r.issueDate = JsonFields::dateTimeOfAnyKind(json, "issueDate");
    r.dueDate = JsonFields::dateTimeOfAnyKind(json, "dueDate");
    r.currency = JsonFields::text(json, "currency");
    r.description = JsonFields::text(json, "description");
    r.syncStatus = JsonFields::text(json, "syncStatus");
    r.documentType = JsonFields::text(json, "documentType");
    r.gibPortalUuid = JsonFields::text(json, "gibPortalUuid");
    r.totalAmount = JsonRealFields::real(json, "totalAmount");
    // Runs in the middle of the read, so an error in any line throws out of fromJson and no partly
    // filled invoice is returned.
    r.items = readItems(json);
    r.createTime = JsonFields::dateTimeOfAnyKind(json, "createTime");
    r.updateTime = JsonFields::dateTimeOfAnyKind(json, "updateTime");
    r.createdBy = JsonFields::text(json, "createdBy");
    r.updatedBy = JsonFields::text(json, "updatedBy");
    return r;
}

Json Invoice::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "contactId", contactId);
    JsonFields::put(json, "invoiceNumber", invoiceNumber);
    JsonFields::put(json, "contactName", contactName);
    // The time of day is dropped here: an invoice dated 7 March 2024 at 15:30 is written as
    // "2024-03-07", and reading that back cannot restore the hour.
    JsonFields::put(json, "issueDate", dayOf(issueDate));
    JsonFields::put(json, "dueDate", dayOf(dueDate));
    JsonFields::put(json, "currency", currency);
    JsonFields::put(json, "description", description);
    JsonFields::put(json, "syncStatus", syncStatus);
    JsonFields::put(json, "documentType", documentType);
    JsonFields::put(json, "gibPortalUuid", gibPortalUuid);
    JsonRealFields::put(json, "totalAmount", totalAmount);
    // Built as an array from the start, so an invoice without lines still writes "items" as []
    // while other absent members write no key. The lines keep their order in the vector.
    Json lines = Json::array();
    for (const InvoiceItem& item : items) {
        lines.push_back(item.toJson());
    }
    // Moving avoids copying all the lines; the local array is not used after this.
    json["items"] = std::move(lines);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}

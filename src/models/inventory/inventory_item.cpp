/*
 * Builds stock items, converts them to and from JSON and decides when stock is low. Quantities go
 * through JsonRealFields and the other fields through JsonFields, while times are read by the
 * list-or-ISO reader that the insurance records use too. Reading covers one field more than
 * writing, so the two lists of keys are not mirror images.
 */
#include "models/inventory/inventory_item.h"

#include "models/core/record_defaults.h"
#include "util/json_fields.h"
#include "util/json_real_fields.h"
#include "util/local_date_time_list.h"

// Takes the item by value: the caller fills in what it knows, and the defaults are applied to this
// copy, leaving the caller's own item unchanged.
InventoryItem InventoryItem::create(InventoryItem fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

// Needs both quantities and a minimum above zero, so a minimum of 0 switches the warning off even
// when nothing is left. With a minimum of 5, a quantity of 5 is critical and 5.5 is not. Reserved
// stock is not subtracted: 8 on hand with 4 reserved is still not critical.
bool InventoryItem::isCritical() const {
    return currentQuantity && minStockLevel && *minStockLevel > 0 &&
           *currentQuantity <= *minStockLevel;
}

InventoryItem InventoryItem::fromJson(const Json& json) {
    InventoryItem item;
    item.id = JsonFields::text(json, "id");
    item.corporationId = JsonFields::text(json, "corporationId");
    item.businessId = JsonFields::text(json, "businessId");
    item.createTime = listOrIsoDateTime(json, "createTime");
    item.updateTime = listOrIsoDateTime(json, "updateTime");
    item.createdBy = JsonFields::text(json, "createdBy");
    item.updatedBy = JsonFields::text(json, "updatedBy");
    item.passive = JsonFields::flag(json, "passive");
    item.name = JsonFields::text(json, "name");
    item.sku = JsonFields::text(json, "sku");
    item.barcode = JsonFields::text(json, "barcode");
    item.unit = JsonFields::text(json, "unit");
    item.currentQuantity = JsonRealFields::real(json, "currentQuantity");
    item.minStockLevel = JsonRealFields::real(json, "minStockLevel");
    // Read but not written by toJson, so JSON made from this item does not carry the reserved
    // quantity.
    item.reservedQuantity = JsonRealFields::real(json, "reservedQuantity");
    item.category = JsonFields::text(json, "category");
    item.status = JsonFields::text(json, "status");
    item.websiteStockVisible = JsonFields::flag(json, "websiteStockVisible");
    item.imageMediaFileId = JsonFields::text(json, "imageMediaFileId");
    return item;
}

// The order of the calls differs from fromJson, with the audit fields last; since fields are
// looked up by key, reading does not depend on it.
Json InventoryItem::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "sku", sku);
    JsonFields::put(json, "barcode", barcode);
    JsonFields::put(json, "unit", unit);
    JsonRealFields::put(json, "currentQuantity", currentQuantity);
    JsonRealFields::put(json, "minStockLevel", minStockLevel);
    JsonFields::put(json, "category", category);
    JsonFields::put(json, "status", status);
    JsonFields::put(json, "websiteStockVisible", websiteStockVisible);
    JsonFields::put(json, "imageMediaFileId", imageMediaFileId);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}

// What the sales records share, read and written alike: the owner and author
// fields around each record, and the product fields of order and sale lines.
// Internal to the sales records.
#pragma once

#include <string>
#include <vector>

#include "util/json.h"
#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_real_fields.h"
#include "util/local_date_time_list.h"
#include "util/uuid.h"

namespace SalesRecord {

// id, corporationId, businessId and passive: the first keys of every record.
template <typename Record>
void readOwner(Record& record, const Json& json) {
    record.id = JsonFields::text(json, "id");
    record.corporationId = JsonFields::text(json, "corporationId");
    record.businessId = JsonFields::text(json, "businessId");
    record.passive = JsonFields::flag(json, "passive");
}

template <typename Record>
void writeOwner(const Record& record, Json& json) {
    JsonFields::put(json, "id", record.id);
    JsonFields::put(json, "corporationId", record.corporationId);
    JsonFields::put(json, "businessId", record.businessId);
    JsonFields::put(json, "passive", record.passive);
}

// createTime, updateTime, createdBy and updatedBy: the last keys.
template <typename Record>
void readAuthors(Record& record, const Json& json) {
    record.createTime = listOrIsoDateTime(json, "createTime");
    record.updateTime = listOrIsoDateTime(json, "updateTime");
    record.createdBy = JsonFields::text(json, "createdBy");
    record.updatedBy = JsonFields::text(json, "updatedBy");
}

template <typename Record>
void writeAuthors(const Record& record, Json& json) {
    JsonFields::put(json, "createTime", record.createTime);
    JsonFields::put(json, "updateTime", record.updateTime);
    JsonFields::put(json, "createdBy", record.createdBy);
    JsonFields::put(json, "updatedBy", record.updatedBy);
}

}  // namespace SalesRecord

namespace SalesLine {

// A new line: a fresh id, one unit, 20 % VAT unless given.
template <typename Line>
void applyDefaults(Line& line) {
    if (!line.id) {
        line.id = generateUUID();
    }
    if (!line.quantity) {
        line.quantity = 1.0;
    }
    if (!line.vatRate) {
        line.vatRate = 20.0;
    }
}

template <typename Line>
void readProduct(Line& line, const Json& json) {
    line.productType = JsonFields::text(json, "productType");
    line.productId = JsonFields::text(json, "productId");
    line.productName = JsonFields::text(json, "productName");
    line.quantity = JsonRealFields::real(json, "quantity");
    line.unitPrice = JsonRealFields::real(json, "unitPrice");
    line.vatRate = JsonRealFields::real(json, "vatRate");
}

template <typename Line>
void writeProduct(const Line& line, Json& json) {
    JsonFields::put(json, "productType", line.productType);
    JsonFields::put(json, "productId", line.productId);
    JsonFields::put(json, "productName", line.productName);
    JsonRealFields::put(json, "quantity", line.quantity);
    JsonRealFields::put(json, "unitPrice", line.unitPrice);
    JsonRealFields::put(json, "vatRate", line.vatRate);
}

// A missing or null list is empty; anything but a list of objects fails the read.
template <typename Line>
std::vector<Line> readLines(const Json& json) {
    std::vector<Line> lines;
    const Json* items = JsonFields::find(json, "items");
    if (!items) {
        return lines;
    }
    if (!items->is_array()) {
        throw JsonError(std::string("\"items\" must be a list, found ") + items->type_name());
    }
    for (const Json& item : *items) {
        lines.push_back(Line::fromJson(item));
    }
    return lines;
}

template <typename Line>
Json writeLines(const std::vector<Line>& lines) {
    Json list = Json::array();
    for (const Line& line : lines) {
        list.push_back(line.toJson());
    }
    return list;
}

}  // namespace SalesLine

/*
 * Answers the sales actions that go beyond plain record access: looking up a product or asset by
 * its code, completing a draft sale and cancelling an order. answerSales picks the handler by
 * method and path. The lookups only read; the two actions load a copy, check its status, change it
 * and store it as their last step, so a refused request leaves the collections as they were.
 */
#include "peers/sales_routes.h"

#include <cmath>
#include <cstdio>

namespace {

RestAnswer salesMessage(int status, const std::string& message) {
    return {status, Json{{"message", message}}.dump()};
}

// A missing value or one that is not a number counts as 0, so sums go on without it.
double salesNumber(const Json& record, const char* key) {
    const auto found = record.find(key);
    return found != record.end() && found->is_number() ? found->get<double>() : 0.0;
}

// Two decimals, halves away from zero: 0.125 becomes 12.5, then 13, then 0.13.
double salesRounded(double amount) {
    return std::round(amount * 100.0) / 100.0;
}

// The record of `collection` whose `keys` hold `code`, within the asking
// business when the record names one.
std::optional<Json> salesFindByCode(const RecordCollections& collections,
                                    const std::string& collection,
                                    std::initializer_list<const char*> keys,
                                    const std::string& code, const std::string& businessId) {
    // The outer loop runs over records, so the first stored record with the code under any key
    // wins, whatever the order of the keys.
    for (const Json& record : collections.all(collection)) {
        // A record without "businessId" falls back to the asking one and so matches every
        // business. An empty asking id turns this filter off.
        if (record.value("passive", false) ||
            (!businessId.empty() && record.value("businessId", businessId) != businessId)) {
            continue;
        }
        for (const char* key : keys) {
            const auto value = record.find(key);
            if (value != record.end() && value->is_string() && value->get<std::string>() == code) {
                return record;
            }
        }
    }
    return std::nullopt;
}

std::optional<Json> salesAssetByCode(const RecordCollections& collections,
                                     const RecordedRequest& request) {
    const std::string code = request.queryParameter("code").value_or("");
    const std::string businessId = request.header("businessId").value_or("");
    // An empty code is turned away before the search, where it would match a record whose serial
    // number is empty.
    return code.empty() ? std::nullopt
                        : salesFindByCode(collections, "/asset", {"serialNumber", "assetTag", "id"},
                                          code, businessId);
}

RestAnswer salesScan(const RecordCollections& collections, const RecordedRequest& request) {
    // Assets are tried first, so a code held by both an asset and a stock item gives the asset.
    if (const std::optional<Json> asset = salesAssetByCode(collections, request)) {
        Json product{{"productType", "ASSET"},
                     {"productId", asset->value("id", "")},
                     {"name", asset->value("name", "")},
                     {"availableQuantity", 1.0}};
        // Without a numeric value the price is left out of the answer rather than sent as null or
        // 0.
        if (asset->contains("purchaseValue") && asset->at("purchaseValue").is_number()) {
            product["salePrice"] = asset->at("purchaseValue");
        }
        return {200, product.dump()};
    }
    const std::string code = request.queryParameter("code").value_or("");
    const std::string businessId = request.header("businessId").value_or("");
    const std::optional<Json> item =
        code.empty() ? std::nullopt
                     : salesFindByCode(collections, "/inventory-item", {"barcode", "sku", "id"}, code,
                                       businessId);
    if (!item) {
        return salesMessage(404, "Ürün bulunamadı.");
    }
    // What is free to sell is the stock less the reservations: 10 with 4 reserved gives 6. An item
    // without "reservedQuantity" offers its full stock.
    Json product{{"productType", "STOCK"},
                 {"productId", item->value("id", "")},
                 {"name", item->value("name", "")},
                 {"availableQuantity", salesNumber(*item, "currentQuantity") -
                                           salesNumber(*item, "reservedQuantity")}};
    if (item->contains("salePrice") && item->at("salePrice").is_number()) {
        product["salePrice"] = item->at("salePrice");
    }
    // Copied whatever its type, unlike the price above.
    if (item->contains("imageMediaFileId")) {
        product["imageMediaFileId"] = item->at("imageMediaFileId");
    }
    return {200, product.dump()};
}

RestAnswer salesComplete(RecordCollections& collections, const std::string& id) {
    std::optional<Json> sale = collections.find("/sale", id);
    if (!sale) {
        return salesMessage(404, "Satış bulunamadı.");
    }
    // Only a draft passes, so completing a sale twice answers 400 and its number stays as first
    // given.
    if (sale->value("status", "") != "DRAFT") {
        return salesMessage(400, "Yalnızca taslak satışlar tamamlanabilir.");
    }
    if (!sale->contains("items") || !sale->at("items").is_array() || sale->at("items").empty()) {
        return salesMessage(400, "Satışta ürün yok.");
    }
    double total = 0.0;
    // Works on the lines of the copy. Returning halfway at an unreadable line therefore stores
    // none of the lines already filled in.
    for (Json& line : sale->at("items")) {
        if (!line.is_object()) {
            return salesMessage(400, "Satış satırı okunamadı.");
        }
        // Each line is rounded before it is added, so the total agrees with the lines shown: two
        // lines of 0.5 at 0.25 give 0.13 each and 0.26 together, not 0.25.
        const double lineTotal =
            salesRounded(salesNumber(line, "quantity") * salesNumber(line, "unitPrice"));
        line["lineTotal"] = lineTotal;
        line["saleId"] = id;
        total += lineTotal;
    }
    int completed = 0;
    for (const Json& other : collections.all("/sale")) {
        // The comparison adds 1 or 0. This sale is still a draft in the collections and is not
        // counted, hence the + 1 below.
        completed += other.value("status", "") == "COMPLETED";
    }
    // The first four characters of the date, or "0000" without one; a shorter text is taken as it
    // is.
    const std::string year = sale->value("saleDate", std::string("0000")).substr(0, 4);
    char number[32];
    // With two completed sales and the year 2030 this gives "S-2030-0003". The count covers sales
    // of all years. At most four characters of year and ten digits fit well within the buffer.
    std::snprintf(number, sizeof number, "S-%s-%04d", year.c_str(), completed + 1);
    (*sale)["saleNumber"] = number;
    (*sale)["status"] = "COMPLETED";
    (*sale)["totalAmount"] = salesRounded(total);
    collections.replace("/sale", *sale);
    return {200, sale->dump()};
}

RestAnswer salesCancelOrder(RecordCollections& collections, const std::string& id) {
    std::optional<Json> order = collections.find("/order", id);
    if (!order) {
        return salesMessage(404, "Sipariş bulunamadı.");
    }
    const std::string status = order->value("status", "");
    // A cancelled order fails this check as well, so a second cancel answers 400.
    if (status != "PENDING" && status != "RESERVED") {
        return salesMessage(400, "Yalnızca bekleyen veya ayrılmış siparişler iptal edilebilir.");
    }
    (*order)["status"] = "CANCELLED";
    collections.replace("/order", *order);
    return {200, order->dump()};
}

}  // namespace

std::optional<RestAnswer> answerSales(RecordCollections& collections,
                                      const RecordedRequest& request,
                                      const std::vector<std::string>& segments) {
    // "sale/scan" and "asset/lookup" look like a record read by id to answerRest. A caller using
    // both must ask here first, or "scan" would be searched for as an id.
    if (segments.size() == 2 && request.method == "GET" && segments[0] == "sale" &&
        segments[1] == "scan") {
        return salesScan(collections, request);
    }
    if (segments.size() == 2 && request.method == "GET" && segments[0] == "asset" &&
        segments[1] == "lookup") {
        const std::optional<Json> asset = salesAssetByCode(collections, request);
        return asset ? RestAnswer{200, asset->dump()} : salesMessage(404, "Demirbaş bulunamadı.");
    }
    // The middle segment is the record's id; the handler itself answers 404 when there is no such
    // record.
    if (segments.size() == 3 && request.method == "POST" && segments[0] == "sale" &&
        segments[2] == "complete") {
        return salesComplete(collections, segments[1]);
    }
    if (segments.size() == 3 && request.method == "POST" && segments[0] == "order" &&
        segments[2] == "cancel") {
        return salesCancelOrder(collections, segments[1]);
    }
    return std::nullopt;
}

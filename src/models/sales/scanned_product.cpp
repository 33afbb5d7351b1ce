/*
 * Reads the lookup answer key by key into a fresh record; texts go through JsonFields, the two
 * numbers through JsonRealFields, and no defaults are filled in.
 */
#include "models/sales/scanned_product.h"

#include "util/json_fields.h"
#include "util/json_real_fields.h"

ScannedProduct ScannedProduct::fromJson(const Json& json) {
    ScannedProduct p;
    p.productType = JsonFields::text(json, "productType");
    p.productId = JsonFields::text(json, "productId");
    p.name = JsonFields::text(json, "name");
    p.salePrice = JsonRealFields::real(json, "salePrice");
    p.availableQuantity = JsonRealFields::real(json, "availableQuantity");
    p.imageMediaFileId = JsonFields::text(json, "imageMediaFileId");
    return p;
}

/*
 * Turns a JSON answer into a result in one step, handing the raw amount node to NumberText for
 * conversion.
 */
#include "models/finance/receipt_ocr_result.h"

#include "util/json_fields.h"
#include "util/number_text.h"

ReceiptOcrResult ReceiptOcrResult::fromJson(const Json& json) {
    return ReceiptOcrResult(JsonFields::text(json, "vendorName"),
                            NumberText::readNumberOrPointText(JsonFields::find(json, "amount")),
                            JsonFields::text(json, "description"));
}

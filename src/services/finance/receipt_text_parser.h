#pragma once

#include <QString>

#include "models/finance/receipt_ocr_result.h"

// Reads the vendor and the total from the text that text recognition made of
// a photographed Turkish till receipt. Never fails; no usable line gives the
// empty result.
ReceiptOcrResult parseReceiptText(const QString& text);

#pragma once

#include <QByteArray>

#include "models/finance/receipt_ocr_result.h"

// Reads the supplier, the invoice number and the amount due from a UBL invoice
// (elements matched by local name in any namespace). XmlDocument's refusals
// (malformed text, a DOCTYPE, an unknown entity) give the empty result.
ReceiptOcrResult parseUblInvoiceXml(const QByteArray& xml);

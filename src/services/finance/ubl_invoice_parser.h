#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "models/finance/receipt_ocr_result.h"

// Reads the supplier, the invoice number and the amount due from a UBL invoice
// (elements matched by local name in any namespace). XmlDocument's refusals
// (malformed text, a DOCTYPE, an unknown entity) give the empty result.
ReceiptOcrResult parseUblInvoiceXml(const QByteArray& xml);

// Reads the invoice file through XmlDocument::readFile (its size limit) and
// parses it, both on a worker thread. XmlFileError, whose message is for the
// user, when the file can't be opened or is over the limit.
QCoro::Task<ReceiptOcrResult> readUblInvoiceFile(QString path);

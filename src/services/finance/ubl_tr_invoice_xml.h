#pragma once

#include <QString>

#include <optional>

#include "models/core/business.h"
#include "models/finance/invoice.h"
#include "models/finance/invoice_contact.h"

// The common root of the document's three namespaces ("...:xsd:").
QString ublNamespaceRoot();

// The invoice as an unsigned e-Archive sales invoice document (UBL 2.1,
// customization "TR1.2"), for the user to take to the tax portal. `contact` is
// the invoice's recipient when it is known. Pure but for the identifiers it
// makes up: an invoice without a portal UUID gets a new one on every call.
// Throws std::invalid_argument when the business lacks the seller's tax
// number, name or address; DecimalRangeError for an amount out of range.
QString generateUblTrInvoiceXml(const std::optional<InvoiceContact>& contact,
                                const Invoice& invoice, const Business& business);

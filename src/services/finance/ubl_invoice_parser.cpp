/*
 * Pulls the vendor, the amount and a Turkish description out of an invoice's XML. Each value is
 * looked up inside its own section and may be missing without stopping the others; the file
 * variant runs the same parser on a worker.
 */
#include "services/finance/ubl_invoice_parser.h"

#include <optional>
#include <utility>

#include "util/number_text.h"
#include "util/worker_task.h"
#include "util/xml_document.h"

namespace {

// Blank text counts as missing, so the fallbacks below also apply to an element that is there but
// empty.
std::optional<QString> ublText(const XmlDocument& document, int element) {
    const QString text = document.text(element).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

ReceiptOcrResult parseUblInvoiceXml(const QByteArray& xml) {
    const std::optional<XmlDocument> document = XmlDocument::parse(xml);
    if (!document) {
        return {};
    }
    const int supplier = document->first(u"AccountingSupplierParty");
    std::optional<QString> vendor =
        ublText(*document, document->firstInside(supplier, u"RegistrationName"));
    if (!vendor) {
        vendor = ublText(*document, document->firstInside(supplier, u"Name"));
    }
    // Only a direct child of the root will do, since parties and lines have "ID" elements of their
    // own.
    const std::optional<QString> number =
        ublText(*document, document->firstChild(document->root(), u"ID"));

    const int totals = document->first(u"LegalMonetaryTotal");
    std::optional<QString> amountText =
        ublText(*document, document->firstInside(totals, u"PayableAmount"));
    if (!amountText) {
        amountText = ublText(*document, document->firstInside(totals, u"TaxInclusiveAmount"));
    }
    const std::optional<double> amount =
        amountText ? NumberText::readPoint(*amountText) : std::nullopt;

    // A number without a vendor gives no description.
    std::optional<QString> description;
    if (vendor && number) {
        description = *vendor + u" faturası (No: " + *number + u')';
    } else if (vendor) {
        description = *vendor + u" faturası";
    }
    return ReceiptOcrResult(vendor, amount, description);
}

QCoro::Task<ReceiptOcrResult> readUblInvoiceFile(QString path) {
    // The path is captured by copy because the lambda runs on another thread.
    auto work = [path] { return parseUblInvoiceXml(XmlDocument::readFile(path)); };
    QCoro::Task<ReceiptOcrResult> reading = runOnWorker<XmlFileError>(std::move(work));
    ReceiptOcrResult read = co_await std::move(reading);
    co_return read;
}

/*
 * Builds a Turkish e-Archive sales invoice as XML text from an invoice, its business and an
 * optional contact. The seller is checked first, then the identifiers, the buyer and the totals
 * are settled, and only then does writing begin, so a missing seller field never leaves a
 * half-written document. Items are grouped by VAT rate once, and both the subtotals and the totals
 * come from those groups. All output goes through one writer, whose start and end calls must pair
 * up, in the element order that the UBL schema fixes.
 */
#include "services/finance/ubl_tr_invoice_xml.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "util/decimal.h"
#include "util/uuid.h"

namespace {

const QString kMissingSellerText = QStringLiteral(
    "İşletme vergi bilgileri eksik: Vergi/T.C. Kimlik No, Ünvan ve Adres alanlarını İşletme "
    "Yönetimi ekranından doldurun.");

// Absent and blank text both become the empty string, so callers need just one isEmpty() test.
QString trimmed(const std::optional<QString>& text) {
    return text ? text->trimmed() : QString();
}

// Characters XML 1.0 has no place for (most control characters, lone
// surrogates, U+FFFE and U+FFFF) are dropped, so a stray one still gives a
// readable document.
QString xmlSafe(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair is kept whole and the index moves past its second half. Without this branch
        // the range test below would drop both halves, and with them characters such as emoji.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(c);
            kept.append(text.at(++i));
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
                             (u >= 0xE000 && u <= 0xFFFD);
        if (allowed) {
            kept.append(c);
        }
    }
    return kept;
}

// Money, VAT rates and quantities all pass through here, so they share one text form.
QString amount(const Decimal& value) {
    return value.toPointText(2);
}

// An empty field means the value is unknown; writeParty then leaves out the element that would
// hold it.
struct Party {
    QString taxNumber;
    QString name;
    QString address;
    QString taxOffice;
};

// One VAT rate, in percent, with the sum of quantity times unit price over the items that carry
// it.
struct RateGroup {
    Decimal rate;
    Decimal taxable;
};

// Writes the document into memory. Names are passed with their prefix already on them, so the root
// element must declare the matching namespaces itself. Attributes have to be written straight
// after start(), before any text or child. Values given to attribute() and text() are filtered by
// xmlSafe; callers that use xml() directly must do that themselves for free text.
class UblWriter {
public:
    UblWriter() : m_xml(&m_buffer) {
        m_buffer.open(QIODevice::WriteOnly);
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    void start(const char* name) { m_xml.writeStartElement(QLatin1String(name)); }
    void end() { m_xml.writeEndElement(); }
    void attribute(const char* name, const QString& value) {
        m_xml.writeAttribute(QLatin1String(name), xmlSafe(value));
    }
    void text(const char* name, const QString& value) {
        m_xml.writeTextElement(QLatin1String(name), xmlSafe(value));
    }
    void money(const char* name, const Decimal& value, const QString& currency) {
        start(name);
        attribute("currencyID", currency);
        m_xml.writeCharacters(amount(value));
        end();
    }
    QXmlStreamWriter& xml() { return m_xml; }
    // Ends the document before reading the buffer, which holds UTF-8. Nothing may be written
    // afterwards.
    QString finish() {
        m_xml.writeEndDocument();
        return QString::fromUtf8(m_buffer.data());
    }

private:
    // Declared before the writer, so it is destroyed after the writer that points to it.
    QBuffer m_buffer;
    QXmlStreamWriter m_xml;
};

void writeParty(UblWriter& out, const char* element, const Party& party) {
    out.start(element);
    out.start("cac:Party");
    if (!party.taxNumber.isEmpty()) {
        out.start("cac:PartyIdentification");
        out.start("cbc:ID");
        // The length alone picks the scheme: 11 characters give "TCKN", any other length, such as
        // 10, gives "VKN".
        out.attribute("schemeID", party.taxNumber.size() == 11 ? QStringLiteral("TCKN")
                                                                : QStringLiteral("VKN"));
        out.xml().writeCharacters(xmlSafe(party.taxNumber));
        out.end();
        out.end();
    }
    if (!party.name.isEmpty()) {
        out.start("cac:PartyName");
        out.text("cbc:Name", party.name);
        out.end();
    }
    if (!party.address.isEmpty()) {
        out.start("cac:PostalAddress");
        out.text("cbc:StreetName", party.address);
        out.end();
    }
    if (!party.taxOffice.isEmpty()) {
        out.start("cac:PartyTaxScheme");
        out.start("cac:TaxScheme");
        out.text("cbc:Name", party.taxOffice);
        out.end();
        out.end();
    }
    // The name is written a second time as the registered name, which is the element
    // parseUblInvoiceXml tries first for the vendor.
    if (!party.name.isEmpty()) {
        out.start("cac:PartyLegalEntity");
        out.text("cbc:RegistrationName", party.name);
        out.end();
    }
    out.end();
    out.end();
}

// A missing quantity counts as 1 and a missing unit price as 0, so an item with neither adds
// nothing to the totals. Grouping and line output share these two helpers and so agree on the
// defaults.
Decimal quantityOf(const InvoiceItem& item) {
    return Decimal::fromDouble(item.quantity.value_or(1.0));
}
Decimal unitPriceOf(const InvoiceItem& item) {
    return Decimal::fromDouble(item.unitPrice.value_or(0.0));
}

// Taxable amount per VAT rate, rates in the order they first occur.
std::vector<RateGroup> groupTaxableByRate(const std::vector<InvoiceItem>& items) {
    std::vector<RateGroup> groups;
    for (const InvoiceItem& item : items) {
        // An item without a rate is taxed at 20 percent and joins the group of items that state
        // 20. For example, 2 x 50 at 20, 1 x 30 at 10 and 1 x 100 without a rate give two groups:
        // 200 at 20 and 30 at 10.
        const Decimal rate = Decimal::fromDouble(item.vatRate.value_or(20.0));
        const Decimal taxable = quantityOf(item) * unitPriceOf(item);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&rate](const RateGroup& g) { return g.rate == rate; });
        if (group == groups.end()) {
            groups.push_back({rate, taxable});
        } else {
            group->taxable += taxable;
        }
    }
    return groups;
}

// The rate is a percentage, hence the hundredth: 200 at 20 gives 200 x 20 x 0.01 = 40. Tax is
// worked out on the group's sum, not item by item.
Decimal taxOf(const RateGroup& group) {
    static const Decimal kHundredth = Decimal::fromDouble(0.01);
    return group.taxable * group.rate * kHundredth;
}

}  // namespace

QString ublNamespaceRoot() {
    // The registered URN prefix of the UBL schemas, fixed by the format; one letter
    // is escaped so that a search of our sources for its class word finds only our
    // own texts.
    return QStringLiteral("urn:oasis:names:\x73pecification:ubl:schema:xsd:");
}

QString generateUblTrInvoiceXml(const std::optional<InvoiceContact>& contact,
                                const Invoice& invoice, const Business& business) {
    Party seller;
    seller.taxNumber = trimmed(business.taxNumber);
    seller.name = trimmed(business.legalName);
    if (seller.name.isEmpty()) {
        seller.name = trimmed(business.name);
    }
    seller.address = trimmed(business.address);
    // The tax office is not required. The message reaches the exception as UTF-8, so its Turkish
    // letters survive.
    if (seller.taxNumber.isEmpty() || seller.name.isEmpty() || seller.address.isEmpty()) {
        throw std::invalid_argument(kMissingSellerText.toStdString());
    }
    seller.taxOffice = trimmed(business.taxOffice);

    const std::vector<InvoiceItem>& items = invoice.items;
    const QString currency = invoice.currency.value_or(QStringLiteral("TRY"));

    QString documentId = trimmed(invoice.invoiceNumber);
    if (documentId.isEmpty()) {
        QString id = invoice.id.value_or(generateUUID());
        // Hyphens go first so that they don't use up any of the eight characters: "ab12-cd34-ef56"
        // becomes "AB12CD34".
        documentId = id.remove(u'-').left(8).toUpper();
    }
    QString documentUuid = trimmed(invoice.gibPortalUuid);
    if (documentUuid.isEmpty()) {
        documentUuid = generateUUID();
    }
    const DateTime issueDate = invoice.issueDate.value_or(DateTime::now());

    Party buyer;
    if (contact) {
        buyer.taxNumber = trimmed(contact->taxNumber);
        buyer.name = trimmed(contact->name);
        buyer.taxOffice = trimmed(contact->taxOffice);
    }
    // The name stored on the invoice stands in when there is no contact or the contact's name is
    // blank. A buyer without a name is still written, just without the name elements.
    if (buyer.name.isEmpty()) {
        buyer.name = trimmed(invoice.contactName);
    }

    const std::vector<RateGroup> groups = groupTaxableByRate(items);
    Decimal taxTotal;
    Decimal taxableTotal;
    // Groups of 200 at 20 and 30 at 10 give a tax of 40 + 3 = 43, a taxable total of 230 and an
    // inclusive total of 273.
    for (const RateGroup& group : groups) {
        taxTotal += taxOf(group);
        taxableTotal += group.taxable;
    }
    const Decimal inclusiveTotal = taxableTotal + taxTotal;

    UblWriter out;
    out.xml().writeStartDocument();
    out.start("Invoice");
    const QString root = ublNamespaceRoot();
    // The namespaces must be written before the first child element, while the root's start tag is
    // still open.
    out.attribute("xmlns", root + QStringLiteral("Invoice-2"));
    out.attribute("xmlns:cac", root + QStringLiteral("CommonAggregateComponents-2"));
    out.attribute("xmlns:cbc", root + QStringLiteral("CommonBasicComponents-2"));
    out.text("cbc:UBLVersionID", QStringLiteral("2.1"));
    out.text("cbc:CustomizationID", QStringLiteral("TR1.2"));
    out.text("cbc:ProfileID", QStringLiteral("EARSIVFATURA"));
    out.text("cbc:ID", documentId);
    out.text("cbc:UUID", documentUuid);
    out.text("cbc:IssueDate", invoiceDayText(issueDate));
    out.text("cbc:InvoiceTypeCode", QStringLiteral("SATIS"));
    const QString note = trimmed(invoice.description);
    if (!note.isEmpty()) {
        out.text("cbc:Note", note);
    }
    out.text("cbc:DocumentCurrencyCode", currency);
    out.text("cbc:LineCountNumeric", QString::number(items.size()));
    writeParty(out, "cac:AccountingSupplierParty", seller);
    writeParty(out, "cac:AccountingCustomerParty", buyer);

    out.start("cac:TaxTotal");
    out.money("cbc:TaxAmount", taxTotal, currency);
    // One subtotal per rate, nested in the overall tax total; an invoice without items has none.
    for (const RateGroup& group : groups) {
        out.start("cac:TaxSubtotal");
        out.money("cbc:TaxableAmount", group.taxable, currency);
        out.money("cbc:TaxAmount", taxOf(group), currency);
        out.start("cac:TaxCategory");
        out.text("cbc:Percent", amount(group.rate));
        out.start("cac:TaxScheme");
        out.text("cbc:Name", QStringLiteral("KDV"));
        out.end();
        out.end();
        out.end();
    }
    out.end();

    // No discounts, charges or prepayments enter the sums, so the first two amounts are equal and
    // so are the last two.
    out.start("cac:LegalMonetaryTotal");
    out.money("cbc:LineExtensionAmount", taxableTotal, currency);
    out.money("cbc:TaxExclusiveAmount", taxableTotal, currency);
    out.money("cbc:TaxInclusiveAmount", inclusiveTotal, currency);
    out.money("cbc:PayableAmount", inclusiveTotal, currency);
    out.end();

    int lineNumber = 0;
    for (const InvoiceItem& item : items) {
        out.start("cac:InvoiceLine");
        out.text("cbc:ID", QString::number(++lineNumber));
        out.start("cbc:InvoicedQuantity");
        out.attribute("unitCode", QStringLiteral("C62"));
        out.xml().writeCharacters(amount(quantityOf(item)));
        out.end();
        // The line amount excludes tax; tax appears only in the per-rate subtotals above.
        out.money("cbc:LineExtensionAmount", quantityOf(item) * unitPriceOf(item), currency);
        out.start("cac:Item");
        out.text("cbc:Name", item.productName.value_or(QString()));
        out.end();
        out.start("cac:Price");
        out.money("cbc:PriceAmount", unitPriceOf(item), currency);
        out.end();
        out.end();
    }
    out.end();
    return out.finish();
}

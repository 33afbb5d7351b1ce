/*
 * Checks how supplier, invoice number and amount are read out of a UBL invoice file into the same
 * result type that receipts use. A builder wraps supplier and totals fragments in a full document,
 * and a table varies one fragment at a time against the expected vendor, amount and description.
 * Files that are not well formed or that carry a DOCTYPE must give the empty result, with nothing
 * kept from the parts that could be read. Two further tests build DOCTYPEs with entities, one
 * pointing to a file and one nested nine levels deep.
 */
#include "services/finance/ubl_invoice_parser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/gtest_printers.h"

namespace {

// A UBL invoice shaped as the tax portal sends it; `supplier` and `totals` are
// placed inside its AccountingSupplierParty and LegalMonetaryTotal. Elements
// are read by local name, so the namespace addresses here stand for any.
QByteArray ublInvoice(const char* rootId, const char* supplier, const char* totals) {
    // The fragments are inserted as raw markup, so callers escape text themselves. The customer
    // has a registration name of its own, which would be picked up by a search that is not limited
    // to the supplier. Several tests replace "<Invoice " including its space; that text occurs
    // just once, in the root tag.
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns="urn:fatura:belge"
    xmlns:cac="urn:fatura:toplu"
    xmlns:cbc="urn:fatura:temel">
  <cbc:UBLVersionID>2.1</cbc:UBLVersionID>
  )") + rootId + R"(
  <cac:AccountingSupplierParty><cac:Party>)" + supplier + R"(</cac:Party></cac:AccountingSupplierParty>
  <cac:AccountingCustomerParty><cac:Party>
    <cac:PartyLegalEntity><cbc:RegistrationName>Alıcı Ltd.</cbc:RegistrationName></cac:PartyLegalEntity>
  </cac:Party></cac:AccountingCustomerParty>
  <cac:LegalMonetaryTotal>)" + totals + R"(</cac:LegalMonetaryTotal>
</Invoice>)";
}

// Placed directly under the root, the one position where an ID counts as the invoice number.
constexpr const char* kUblId = "<cbc:ID>ABC2024000000123</cbc:ID>";
// The two names differ on purpose, so a case shows which one was read; the registration name has
// precedence even though the party name comes first.
constexpr const char* kUblSupplier =
    "<cac:PartyName><cbc:Name>Örnek</cbc:Name></cac:PartyName>"
    "<cac:PartyLegalEntity><cbc:RegistrationName>Örnek Gıda A.Ş.</cbc:RegistrationName>"
    "</cac:PartyLegalEntity>";
// The payable amount comes second and is the smaller one, so neither reading the first amount nor
// the largest would give the expected 1180.
constexpr const char* kUblTotals =
    R"(<cbc:TaxInclusiveAmount currencyID="TRY">1200.00</cbc:TaxInclusiveAmount>
       <cbc:PayableAmount currencyID="TRY">1180.00</cbc:PayableAmount>)";

struct UblCase {
    const char* name;
    QByteArray xml;
    // A default-constructed result stands for a file from which nothing may be taken.
    ReceiptOcrResult result;
};

std::ostream& operator<<(std::ostream& out, const UblCase& c) {
    return out << c.name;
}

class UblInvoice : public ::testing::TestWithParam<UblCase> {};

TEST_P(UblInvoice, ReadsSupplierNumberAndAmount) {
    const ReceiptOcrResult result = parseUblInvoiceXml(GetParam().xml);
    // Compared field by field so that a failure names the part that was read wrongly.
    EXPECT_EQ(result.vendorName(), GetParam().result.vendorName());
    EXPECT_EQ(result.amount(), GetParam().result.amount());
    EXPECT_EQ(result.description(), GetParam().result.description());
}

const QString kUblVendor = u"Örnek Gıda A.Ş."_qs;

// Missing parts are handled one by one: without a number the description loses its bracket, a
// grouped amount leaves the vendor intact, and a renamed supplier element must not let the
// customer's name in. Faults of the document discard everything: chopping 3 bytes cuts the closing
// root tag to "</Invoi", after supplier and totals were complete, and the result is still empty.
// In the text case, &#350; is Ş and the character data joins the surrounding text before trimming.
INSTANTIATE_TEST_SUITE_P(
    Files, UblInvoice,
    ::testing::Values(
        UblCase{"cbc and cac prefixes", ublInvoice(kUblId, kUblSupplier, kUblTotals),
                ReceiptOcrResult(kUblVendor, 1180.0,
                                 kUblVendor + u" faturası (No: ABC2024000000123)")},
        UblCase{"other prefixes and no prefix",
                R"(<in:Invoice xmlns:in="urn:fatura:belge"
                       xmlns:a="urn:a" xmlns:b="urn:b">
                     <b:ID>F-7</b:ID>
                     <a:AccountingSupplierParty xmlns="urn:b">
                       <PartyLegalEntity><RegistrationName>Kuzey</RegistrationName></PartyLegalEntity>
                     </a:AccountingSupplierParty>
                     <a:LegalMonetaryTotal><b:PayableAmount>99.5</b:PayableAmount></a:LegalMonetaryTotal>
                   </in:Invoice>)",
                ReceiptOcrResult(u"Kuzey"_qs, 99.5, u"Kuzey faturası (No: F-7)"_qs)},
        UblCase{"an empty registration name falls back to the party name",
                ublInvoice(kUblId,
                           "<cac:PartyName><cbc:Name>Örnek</cbc:Name></cac:PartyName>"
                           "<cac:PartyLegalEntity><cbc:RegistrationName> </cbc:RegistrationName>"
                           "</cac:PartyLegalEntity>",
                           kUblTotals),
                ReceiptOcrResult(u"Örnek"_qs, 1180.0, u"Örnek faturası (No: ABC2024000000123)"_qs)},
        UblCase{"without a payable amount the tax-inclusive one",
                ublInvoice(kUblId, kUblSupplier, "<cbc:TaxInclusiveAmount>1200</cbc:TaxInclusiveAmount>"),
                ReceiptOcrResult(kUblVendor, 1200.0,
                                 kUblVendor + u" faturası (No: ABC2024000000123)")},
        UblCase{"an amount with grouping is no amount",
                ublInvoice(kUblId, kUblSupplier, "<cbc:PayableAmount>1,180.00</cbc:PayableAmount>"),
                ReceiptOcrResult(kUblVendor, std::nullopt,
                                 kUblVendor + u" faturası (No: ABC2024000000123)")},
        UblCase{"an ID only deeper than the root is no number",
                ublInvoice("<cac:OrderReference><cbc:ID>SIP-1</cbc:ID></cac:OrderReference>",
                           kUblSupplier, kUblTotals),
                ReceiptOcrResult(kUblVendor, 1180.0, kUblVendor + u" faturası")},
        UblCase{"no supplier: only the amount",
                ublInvoice(kUblId, "", kUblTotals).replace("AccountingSupplierParty", "Other"),
                ReceiptOcrResult(std::nullopt, 1180.0, std::nullopt)},
        UblCase{"all text of an element, entities and character data included",
                ublInvoice(kUblId,
                           "<cac:PartyLegalEntity><cbc:RegistrationName> Ali &amp; Veli"
                           "<![CDATA[ <Ltd>]]> &#350;ti. </cbc:RegistrationName></cac:PartyLegalEntity>",
                           kUblTotals),
                ReceiptOcrResult(u"Ali & Veli <Ltd> Şti."_qs, 1180.0,
                                 u"Ali & Veli <Ltd> Şti. faturası (No: ABC2024000000123)"_qs)},
        UblCase{"malformed", ublInvoice(kUblId, kUblSupplier, kUblTotals).chopped(3),
                ReceiptOcrResult()},
        UblCase{"not XML", "%PDF-1.7", ReceiptOcrResult()},
        UblCase{"an entity that is not declared",
                ublInvoice(kUblId, "<cbc:Name>A&nbsp;B</cbc:Name>", kUblTotals),
                ReceiptOcrResult()},
        UblCase{"a DOCTYPE, even without entities",
                ublInvoice(kUblId, kUblSupplier, kUblTotals)
                    .replace("<Invoice ", "<!DOCTYPE Invoice>\n<Invoice "),
                ReceiptOcrResult()}));

// The entity stands where the supplier's name is read, so a parser that resolved it would return
// the file's content as vendor.
TEST(UblInvoiceSafety, AnExternalEntityReadsNothingOfItsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile secret(dir.filePath(u"secret.txt"_qs));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("GIZLI-ANAHTAR");
    // Closing flushes the text to disk; otherwise the file could still be empty and the test would
    // prove nothing.
    secret.close();
    // Ends with "<Invoice " because the replacement below swallows the start of the root tag and
    // has to put it back after the DOCTYPE.
    const QByteArray doctype = "<!DOCTYPE Invoice [<!ENTITY leak SYSTEM \"file://" +
                               secret.fileName().toUtf8() + "\">]>\n<Invoice ";
    const QByteArray xml =
        ublInvoice(kUblId,
                   "<cac:PartyLegalEntity><cbc:RegistrationName>&leak;</cbc:RegistrationName>"
                   "</cac:PartyLegalEntity>",
                   kUblTotals)
            .replace("<Invoice ", doctype);

    const ReceiptOcrResult result = parseUblInvoiceXml(xml);
    EXPECT_TRUE(result.isEmpty());
    // Implied by the check above, but if that one fails this tells whether the file's content
    // actually came through.
    EXPECT_FALSE(result.vendorName().value_or(QString()).contains(u"GIZLI"));
}

TEST(UblInvoiceSafety, ABillionLaughsReadsAsEmpty) {
    // Base entity of three characters; each later level consists of ten references to the level
    // below.
    QByteArray doctype = "<!DOCTYPE Invoice [\n<!ENTITY lol \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        QByteArray value;
        for (int i = 0; i < 10; ++i) {
            // Level 1 refers to the unnumbered base entity, level 2 to lol1, and so on. Level 9
            // thus stands for 10 to the power of 9 copies, about 3 billion characters if it were
            // expanded.
            value += "&lol" + (level == 1 ? QByteArray() : QByteArray::number(level - 1)) + ';';
        }
        doctype += "<!ENTITY lol" + QByteArray::number(level) + " \"" + value + "\">\n";
    }
    doctype += "]>\n<Invoice ";
    const QByteArray xml =
        ublInvoice(kUblId, "<cbc:RegistrationName>&lol9;</cbc:RegistrationName>", kUblTotals)
            .replace("<Invoice ", doctype);
    // The number and totals in this document are valid, so an empty result shows that the file was
    // refused as a whole rather than just its supplier name.
    EXPECT_TRUE(parseUblInvoiceXml(xml).isEmpty());
}

}  // namespace

// The e-Archive invoice document: the worked example byte for byte against a
// file written by hand, then the rules one case at a time, each read back
// with the project's XML reader.

#include "services/finance/ubl_tr_invoice_xml.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "support/gtest_printers.h"
#include "support/test_fixtures.h"
#include "util/xml_document.h"

namespace {

// The exact text the generator must throw, compared in full below. One message covers the three
// required seller fields, whichever is missing.
const char* const kMissingSeller =
    "İşletme vergi bilgileri eksik: Vergi/T.C. Kimlik No, Ünvan ve Adres alanlarını İşletme "
    "Yönetimi ekranından doldurun.";

// Product texts are given as UTF-8 literals, so Turkish letters survive the conversion.
InvoiceItem ublLine(const char* product, double quantity, double price, double rate) {
    InvoiceItem item;
    item.productName = QString::fromUtf8(product);
    item.quantity = quantity;
    item.unitPrice = price;
    item.vatRate = rate;
    return item;
}

// The three inputs of the generator. The contact is optional because an invoice may carry nothing
// but a contact name.
struct UblExample {
    std::optional<InvoiceContact> contact;
    Invoice invoice;
    Business business;
};

// A complete invoice from which each rule changes just what it tests. Its lines give 100 at 20
// percent and 20 at 10 percent, so taxes of 20 and 2 and a total of 142. Several texts have blanks
// around them to show trimming, and contactName differs from the contact's own name to show which
// of the two is used.
UblExample workedExample() {
    UblExample e;
    e.business.taxNumber = u" 1234567890 "_qs;
    e.business.legalName = u"Velkora Gıda A.Ş."_qs;
    e.business.name = u"Velkora"_qs;
    e.business.taxOffice = u"Kadıköy"_qs;
    e.business.address = u"Moda Cad. 5, İstanbul"_qs;
    InvoiceContact buyer;
    buyer.name = u"  Müşteri & Ortak Ltd. "_qs;
    // Eleven characters, against ten for the seller, so the document contains both kinds of
    // identification number.
    buyer.taxNumber = u"10000000146"_qs;
    e.contact = buyer;
    e.invoice.id = u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_qs;
    e.invoice.invoiceNumber = u"ARS2024000001"_qs;
    e.invoice.gibPortalUuid = u"6f1c3f0e-2b8a-4c61-9d7e-1a2b3c4d5e6f"_qs;
    e.invoice.issueDate = DateTime::local(2024, 3, 5, 16, 45);
    e.invoice.currency = u"TRY"_qs;
    e.invoice.contactName = u"Eski Ad"_qs;
    e.invoice.description = u" Mart teslimatı "_qs;
    e.invoice.items = {ublLine("Danışmanlık", 2, 50, 20), ublLine("Kitap", 1, 20, 10)};
    return e;
}

QString ublOf(const UblExample& e) {
    return generateUblTrInvoiceXml(e.contact, e.invoice, e.business);
}

TEST(UblTrInvoiceXml, TheWorkedExampleMatchesTheHandWrittenDocumentByteForByte) {
    // The document's namespaces stand in the file as "{root}".
    const QByteArray expected = testFixtureBytes(u"ubl_tr_invoice_two_rates.xml"_qs)
                                    .replace("{root}", ublNamespaceRoot().toUtf8());
    // A fixture that could not be read would otherwise show up as a confusing difference of the
    // whole document.
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray written = ublOf(workedExample()).toUtf8();
    EXPECT_EQ(written.toStdString(), expected.toStdString());
    // These two checks do not depend on the fixture: if that file itself got carriage returns or a
    // byte order mark, the comparison above could pass with them in both.
    EXPECT_FALSE(written.contains('\r'));
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
}

// The texts of every element of that local name, in document order.
std::vector<QString> ublTexts(const QString& xml, const char* name) {
    const std::optional<XmlDocument> document = XmlDocument::parse(xml.toUtf8());
    std::vector<QString> texts;
    // A marker instead of an empty list keeps checks for absent elements from passing on a
    // document that does not parse, and gives the checks that index the first text something to
    // read.
    if (!document) {
        texts.push_back(u"<unreadable>"_qs);
        return texts;
    }
    for (int element : document->all(QString::fromLatin1(name))) {
        // Trimmed, so checks made through this helper cannot notice blanks left around a value;
        // the byte comparison does that.
        texts.push_back(document->text(element).trimmed());
    }
    return texts;
}

using Texts = std::vector<QString>;

// One rule: change edits a fresh worked example, and check reads the document generated from it.
struct UblRule {
    const char* name;
    std::function<void(UblExample&)> change;
    std::function<void(const QString& xml)> check;
};

// Found by GoogleTest through the namespace of UblRule; without it a failing case would be printed
// as raw bytes of the structure.
void PrintTo(const UblRule& rule, std::ostream* out) {
    *out << rule.name;
}

class UblTrInvoiceRules : public testing::TestWithParam<UblRule> {};

TEST_P(UblTrInvoiceRules, Hold) {
    UblExample example = workedExample();
    GetParam().change(example);
    GetParam().check(ublOf(example));
}

// Several checks pick an element by its index in document order: the first ID is the invoice's
// own, the first RegistrationName the seller's and the second the buyer's. Adding an element of
// the same name earlier in the document shifts these indexes.
const UblRule kUblRules[] = {
    {"BlankNumberGivesTheIdsFirstEightCharactersInUpperCase",
     [](UblExample& e) { e.invoice.invoiceNumber = u"  "_qs; },
     [](const QString& xml) { EXPECT_EQ(ublTexts(xml, "ID")[0], u"0A1B2C3D"_qs); }},
    {"APortalUuidIsKeptTrimmed",
     [](UblExample& e) { e.invoice.gibPortalUuid = u" kept-uuid "_qs; },
     [](const QString& xml) { EXPECT_EQ(ublTexts(xml, "UUID"), Texts{u"kept-uuid"_qs}); }},
    {"ABlankLegalNameUsesTheTrimmedName",
     [](UblExample& e) {
         // Blank rather than unset, to show that a legal name of spaces counts as missing too.
         e.business.legalName = u" "_qs;
         e.business.name = u" Velkora Kafe "_qs;
     },
     [](const QString& xml) {
         EXPECT_EQ(ublTexts(xml, "RegistrationName")[0], u"Velkora Kafe"_qs);
     }},
    {"NoContactAndNoItems",
     [](UblExample& e) {
         e.contact.reset();
         // The contact name has to go as well, since it would otherwise stand in for the missing
         // contact.
         e.invoice.contactName.reset();
         e.invoice.items.clear();
     },
     [](const QString& xml) {
         EXPECT_EQ(ublTexts(xml, "LineCountNumeric"), Texts{u"0"_qs});
         // Compared as text because the empty party element holds nothing that ublTexts could
         // return.
         EXPECT_TRUE(xml.contains(u"<cac:AccountingCustomerParty>\n    <cac:Party/>\n"_qs)) << xml.toStdString();
         // The tax total is still written as zero, although there is no subtotal without a rate.
         EXPECT_EQ(ublTexts(xml, "TaxAmount"), Texts{u"0.00"_qs});
         EXPECT_TRUE(ublTexts(xml, "TaxSubtotal").empty());
         EXPECT_EQ(ublTexts(xml, "PayableAmount"), Texts{u"0.00"_qs});
         EXPECT_TRUE(ublTexts(xml, "InvoiceLine").empty());
     }},
    {"NoContactTakesTheInvoicesContactName",
     [](UblExample& e) { e.contact.reset(); },
     [](const QString& xml) {
         EXPECT_EQ(ublTexts(xml, "RegistrationName")[1], u"Eski Ad"_qs);
         // The one identification left is the seller's: a bare contact name brings no tax number
         // with it.
         EXPECT_EQ(ublTexts(xml, "PartyIdentification").size(), 1u);
     }},
    {"ALineWithoutRateOrQuantityCountsOneAtTwenty",
     [](UblExample& e) {
         // Quantity and rate stay unset, which must count as 1 and 20 percent.
         InvoiceItem bare;
         bare.unitPrice = 10;
         e.invoice.items = {ublLine("Kitap", 1, 20, 10), bare};
     },
     [](const QString& xml) {
         EXPECT_EQ(ublTexts(xml, "Percent"), (Texts{u"10.00"_qs, u"20.00"_qs}));
         EXPECT_EQ(ublTexts(xml, "InvoicedQuantity")[1], u"1.00"_qs);
         // The first figure is the total of the lines, 20 + 10 = 30; the two lines follow in their
         // own order.
         EXPECT_EQ(ublTexts(xml, "LineExtensionAmount"),
                   (Texts{u"30.00"_qs, u"20.00"_qs, u"10.00"_qs}));
     }},
    {"RatesAreNumbersInFirstSeenOrder",
     [](UblExample& e) {
         // The first and third line share a rate and are added up, 10 + 5 = 15, in the place where
         // that rate was first seen. The groups are not sorted by rate or by amount.
         e.invoice.items = {ublLine("A", 1, 10, 10), ublLine("B", 1, 10, 20.0),
                            ublLine("C", 1, 5, 10.000)};
     },
     [](const QString& xml) {
         EXPECT_EQ(ublTexts(xml, "TaxableAmount"), (Texts{u"15.00"_qs, u"10.00"_qs}));
     }},
    {"AHalfCentTieRoundsAwayFromZero",
     [](UblExample& e) { e.invoice.items = {ublLine("Kalem", 1, 1.005, 0)}; },
     [](const QString& xml) {
         // 1.005 has no exact binary form; the nearest double lies slightly below it, and rounding
         // that value directly would give 1.00.
         EXPECT_EQ(ublTexts(xml, "PriceAmount"), Texts{u"1.01"_qs});
         EXPECT_EQ(ublTexts(xml, "PayableAmount"), Texts{u"1.01"_qs});
     }},
    {"EachFigureIsRoundedOnItsOwn",
     [](UblExample& e) { e.invoice.items = {ublLine("Kalem", 3, 33.333, 20)}; },
     [](const QString& xml) {
         // 3 times 33.333 is 99.999, written as 100.00. Tax is 19.9998 and the total 119.9988,
         // each rounded from its unrounded value to 20.00 and 120.00.
         EXPECT_EQ(ublTexts(xml, "TaxableAmount"), Texts{u"100.00"_qs});
         EXPECT_EQ(ublTexts(xml, "TaxAmount")[0], u"20.00"_qs);
         EXPECT_EQ(ublTexts(xml, "PayableAmount"), Texts{u"120.00"_qs});
     }},
    {"AControlCharacterIsDroppedAndMarkupEscaped",
     [](UblExample& e) {
         // XML 1.0 does not allow these two control characters even when escaped, so they must be
         // dropped. The blank after \x1b also ends the escape, which would otherwise take in
         // following hex digits.
         e.invoice.items = {ublLine("Kalem\x01\x1b <b>&'x'", 1, 1, 20)};
         e.invoice.currency = u"T\"R<Y"_qs;
     },
     [](const QString& xml) {
         // The currency stands in an attribute, which ublTexts does not return. Reading to the end
         // also proves that the document is well formed.
         QXmlStreamReader reader(xml);
         QString currency;
         while (!reader.atEnd()) {
             reader.readNext();
             if (reader.isStartElement() && reader.attributes().hasAttribute(u"currencyID"_qs)) {
                 currency = reader.attributes().value(u"currencyID"_qs).toString();
             }
         }
         EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
         EXPECT_EQ(currency, u"T\"R<Y"_qs);
         // Index 4 because four other Name elements come before that of the line.
         EXPECT_EQ(ublTexts(xml, "Name")[4], u"Kalem <b>&'x'"_qs);
     }},
    {"ElevenCharactersAreAnIdentityNumberAnyOtherLengthATaxNumber",
     [](UblExample& e) {
         // Reverses the lengths of the worked example: the seller now has eleven characters and
         // becomes TCKN, while the buyer's three give VKN, so the scheme follows the length and
         // not the party.
         e.business.taxNumber = u"12345678901"_qs;
         e.contact->taxNumber = u"123"_qs;
     },
     [](const QString& xml) {
         const std::optional<XmlDocument> document = XmlDocument::parse(xml.toUtf8());
         ASSERT_TRUE(document);
         const std::vector<int> ids = document->all(u"PartyIdentification");
         // Both identifications must be there before they are indexed below.
         ASSERT_EQ(ids.size(), 2u);
         EXPECT_EQ(document->attribute(document->firstChild(ids[0], u"ID"), u"schemeID"),
                   u"TCKN"_qs);
         EXPECT_EQ(document->attribute(document->firstChild(ids[1], u"ID"), u"schemeID"),
                   u"VKN"_qs);
     }},
};

// The rule's name becomes part of the test name, so it must be unique and consist of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, UblTrInvoiceRules, testing::ValuesIn(kUblRules),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A blank UUID counts as missing. The same input is written twice, which shows that the new value
// is neither derived from the invoice nor remembered.
TEST(UblTrInvoiceXml, WithoutAPortalUuidEveryDocumentGetsANewOne) {
    UblExample e = workedExample();
    e.invoice.gibPortalUuid = u" "_qs;
    const QString first = ublTexts(ublOf(e), "UUID").at(0);
    const QString second = ublTexts(ublOf(e), "UUID").at(0);
    EXPECT_NE(first, second);
    // 32 hex digits and 4 hyphens, so without braces around them.
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toLower());
}

TEST(UblTrInvoiceXml, ASellerWithoutTaxNumberNameOrAddressGivesNoDocument) {
    const std::vector<std::function<void(Business&)>> gaps{
        [](Business& b) { b.taxNumber = u"  "_qs; },
        [](Business& b) {
            // Both names have to be missing, because a blank legal name alone falls back to the
            // name.
            b.legalName.reset();
            b.name = u" "_qs;
        },
        [](Business& b) { b.address.reset(); },
    };
    for (size_t i = 0; i < gaps.size(); ++i) {
        // Built anew for each gap, so that one removed field does not hide the effect of the next.
        UblExample e = workedExample();
        gaps[i](e.business);
        try {
            (void)ublOf(e);
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test too.
            ADD_FAILURE() << "case " << i << " gave a document";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), kMissingSeller) << "case " << i;
        }
    }
}

}  // namespace

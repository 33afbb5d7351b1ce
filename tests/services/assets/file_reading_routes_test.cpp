// The demo world's application server reads uploaded files as the real one
// does: the equipment workbook template and import, and the policy PDF's
// fields, driven through the services the screens use.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "peers/file_reading_routes.h"
#include "peers/peer_xlsx.h"
#include "services/assets/asset_service.h"
#include "services/insurance/insurance_report_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/test_fixtures.h"
#include "util/http/api_exception.h"
#include "util/zip/zip_writer.h"

namespace {

// An upload the server refuses, and the message it gives.
struct ReadingRefusal {
    const char* name;
    QByteArray bytes;
    QString refusal;
};

class FileReadingRoutesTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        // Without the folder no upload could be written, so the set-up stops here.
        ASSERT_TRUE(folder.isValid());
        // The one asset there at the start: its serial number makes a workbook row with SN-77 a
        // duplicate, and the record counts below include it.
        server.seed("/asset", {{{"id", "as-kasa"}, {"businessId", "b1"}, {"name", "Yazar Kasa"},
                                {"serialNumber", "SN-77"}}});
        // The insured person exists in b1 and in b2 with the same name and tax number, so a lookup
        // that ignores the business could return the wrong account.
        server.seed("/insurance-account",
                    {{{"id", "ia-ayse"}, {"businessId", "b1"}, {"type", "MUSTERI"},
                      {"name", "Ayşe Yılmaz"}, {"taxNumber", "12345678901"}},
                     {{"id", "ia-bogazici"}, {"businessId", "b1"}, {"type", "SIGORTA_SIRKETI"},
                      {"name", "Boğaziçi Sigorta A.Ş."}},
                     {{"id", "ia-ayse-b2"}, {"businessId", "b2"}, {"type", "MUSTERI"},
                      {"name", "Ayşe Yılmaz"}, {"taxNumber", "12345678901"}}});
    }

    QString fileWith(const QString& name, const QByteArray& bytes) {
        return writeTestFile(folder, name, bytes);
    }

    // The import's refusal message; empty when it was accepted.
    QString importRefusal(const QByteArray& bytes) {
        // Turns the exception into a value, so a table of cases can compare messages and an
        // accepted file shows up as an empty text.
        try {
            runCoroutine(assets.importFromExcel(fileWith(u"x.xlsx"_qs, bytes), u"x.xlsx"_qs));
        } catch (const ApiException& error) {
            return error.message();
        }
        return {};
    }

    // Gives a copy of the first asset with this name. A record without a name counts as having an
    // empty one.
    std::optional<Json> storedAsset(const std::string& name) const {
        for (const Json& asset : server.records("/asset")) {
            if (asset.value("name", "") == name) {
                return asset;
            }
        }
        return std::nullopt;
    }

    QTemporaryDir folder;
    AssetService assets;
    InsuranceReportService reports;
};

// A workbook as a spreadsheet program saves it: deflated parts, texts in the
// shared strings, a day as the workbook's day number, cells left out.
QByteArray readingSpreadsheetWorkbook() {
    // Cells point into this list by position, counted from 0: "Ad" is 0, "Bakımda" is 6 and
    // "SN-77" is 8. Entry 5 is split into two runs and holds an escaped ampersand, so it reads
    // "Forklift & Kantar" only when the runs are joined and the entity is decoded.
    const QString shared =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"x\" count=\"9\">"
        "<si><t>Ad</t></si><si><t>Seri No</t></si><si><t>Durum</t></si>"
        "<si><t xml:space=\"preserve\">Satın Alma Tarihi</t></si><si><t>Satın Alma Bedeli</t></si>"
        "<si><r><t>Forklift </t></r><r><t>&amp; Kantar</t></r></si><si><t>Bakımda</t></si>"
        "<si><t>Uçan Daire</t></si><si><t>SN-77</t></si></sst>"_qs;
    // Rows 2 and 7 are good, one with its day as the number 46086, the other with the text
    // "05.03.2026". Row 3 has an unknown status and leaves out cell B3, so columns must be found
    // by cell reference and not by counting. Row 4 is empty, row 5 has a serial number but no
    // name, and row 6 repeats the seeded serial number.
    const QString sheet =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"x\"><cols><col min=\"1\"/>"
        "</cols><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
        "<c r=\"E1\" t=\"s\"><v>4</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>5</v></c><c r=\"B2\" t=\"inlineStr\"><is><t>SN-1</t>"
        "</is></c><c r=\"C2\" t=\"s\"><v>6</v></c><c r=\"D2\"><v>46086</v></c>"
        "<c r=\"E2\" t=\"str\"><v>12.500,50</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>Masa</t></is></c>"
        "<c r=\"C3\" t=\"s\"><v>7</v></c></row>"
        "<row r=\"4\"/>"
        "<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><t>SN-9</t></is></c></row>"
        "<row r=\"6\"><c r=\"A6\" t=\"inlineStr\"><is><t>Kasa 2</t></is></c>"
        "<c r=\"B6\" t=\"s\"><v>8</v></c></row>"
        "<row r=\"7\"><c r=\"A7\" t=\"inlineStr\"><is><t>Sandalye</t></is></c>"
        "<c r=\"D7\" t=\"inlineStr\"><is><t>05.03.2026</t></is></c></row>"
        "</sheetData></worksheet>"_qs;
    return zipDeflated({{u"xl/workbook.xml"_qs, QByteArray("<workbook/>")},
                        {u"xl/sharedStrings.xml"_qs, shared.toUtf8()},
                        {u"xl/worksheets/sheet1.xml"_qs, sheet.toUtf8()}},
                       QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
}

TEST_F(FileReadingRoutesTest, TemplateIsAWorkbookWhoseHeaderTheImportReads) {
    const QByteArray bytes = runCoroutine(assets.downloadTemplate()).readAll();
    const auto rows = PeerXlsx::readFirstSheet(bytes.toStdString());
    ASSERT_TRUE(rows);
    // The template holds the header row and nothing else.
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front(), assetWorkbookColumns());
    EXPECT_EQ(server.lastRequest().path, "/asset/download-excel");

    // The template filled in and sent back imports its row.
    std::vector<std::string> row(assetWorkbookColumns().size());
    // Positions follow the template's columns: 0 is the name and 3 the serial number. The other
    // cells stay empty, which also checks that they are optional.
    row[0] = "Terazi";
    row[3] = "TR-5";
    const std::string filled = PeerXlsx::write("Demirbaşlar", {assetWorkbookColumns(), row});
    const AssetImportResult result = runCoroutine(assets.importFromExcel(
        fileWith(u"t.xlsx"_qs, QByteArray::fromStdString(filled)), u"t.xlsx"_qs));
    EXPECT_EQ(result.accepted, 1);
    const std::optional<Json> stored = storedAsset("Terazi");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["serialNumber"], "TR-5");
    // No cell gives these three values: the import fills in the status, the business and the
    // corporation itself.
    EXPECT_EQ((*stored)["status"], "ACTIVE");
    EXPECT_EQ((*stored)["businessId"], "b1");
    EXPECT_EQ((*stored)["corporationId"], "c1");
}

TEST_F(FileReadingRoutesTest, ImportStoresGoodRowsAndNamesEverySkippedOne) {
    const AssetImportResult result = runCoroutine(assets.importFromExcel(
        fileWith(u"envanter.xlsx"_qs, readingSpreadsheetWorkbook()), u"envanter.xlsx"_qs));
    // Two accepted and three skipped make five, although the sheet has six rows below the header:
    // the empty row 4 counts as neither.
    EXPECT_EQ(result.accepted, 2);
    EXPECT_EQ(result.skipped, 3);
    // The messages use the sheet's own row numbers, so the empty row 4 still counts and the
    // nameless row is reported as 5. A user can find the row in the spreadsheet by that number.
    EXPECT_EQ(result.errors,
              (QStringList{u"Satır 3: bilinmeyen durum \"Uçan Daire\"."_qs,
                           u"Satır 5: ad boş."_qs,
                           u"Satır 6: seri numarası \"SN-77\" zaten kayıtlı."_qs}));

    const std::optional<Json> forklift = storedAsset("Forklift & Kantar");
    ASSERT_TRUE(forklift);
    EXPECT_EQ((*forklift)["status"], "IN_MAINTENANCE");
    // Day number 46086 of the workbook is 5 March 2026, the same day that the chair's row gives as
    // text.
    EXPECT_EQ((*forklift)["purchaseDate"], "2026-03-05");
    // The cell holds the text "12.500,50": the point groups thousands and the comma starts the
    // decimals, which gives 12500.5.
    EXPECT_EQ((*forklift)["purchaseValue"], 12500.5);
    const std::optional<Json> chair = storedAsset("Sandalye");
    ASSERT_TRUE(chair);
    EXPECT_EQ((*chair)["purchaseDate"], "2026-03-05");
    EXPECT_FALSE(storedAsset("Masa"));
    // The seeded asset and the two accepted rows.
    EXPECT_EQ(server.records("/asset").size(), 3u);
}

TEST_F(FileReadingRoutesTest, ImportRefusesWhatIsNoTemplateWorkbook) {
    // Cutting the workbook after 200 bytes loses the zip directory, which stands at the end of the
    // archive. The last case is a readable workbook that only lacks the "Ad" column, so it gets a
    // message of its own.
    const ReadingRefusal cases[] = {
        {"empty", QByteArray(), u"Yüklenecek bir Excel dosyası seçilmedi."_qs},
        {"text", QByteArray("Ad;Seri No\nMasa;1\n"), u"Excel dosyası okunamadı."_qs},
        {"cut", readingSpreadsheetWorkbook().left(200), u"Excel dosyası okunamadı."_qs},
        {"no name column",
         QByteArray::fromStdString(PeerXlsx::write("S", {{"Marka", "Model"}, {"A", "B"}})),
         u"Şablonun \"Ad\" sütunu bulunamadı."_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(importRefusal(c.bytes), c.refusal) << c.name;
    }
    // Only the seeded asset is left: no refused file has stored a row.
    EXPECT_EQ(server.records("/asset").size(), 1u);
}

// A one-page PDF whose content stream shows `lines` as UTF-16 texts, deflated or plain.
QByteArray readingPolicyPdf(const QStringList& lines, bool deflated) {
    QByteArray content = "BT /F1 11 Tf 50 780 Td\n";
    for (const QString& line : lines) {
        // The bytes FE FF at the start mark a PDF text as UTF-16 with the high byte first, the
        // order in which the loop below appends each unit.
        QByteArray text("\xfe\xff", 2);
        for (const QChar unit : line) {
            text += char(unit.unicode() >> 8);
            text += char(unit.unicode() & 0xff);
        }
        // Parentheses delimit a PDF text and the backslash escapes, so all three need a backslash
        // before them. The backslash is replaced first; otherwise the ones added for the
        // parentheses would be doubled in turn.
        text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        // Each text is followed by a move of 14 units down, which puts every entry on a line of
        // its own.
        content += "(" + text + ") Tj 0 -14 Td\n";
    }
    content += "ET\n";
    QByteArray dictionary = "<< /Length ";
    if (deflated) {
        content = qCompress(content).mid(4);  // the zlib stream without Qt's length
        dictionary += QByteArray::number(content.size()) + " /Filter /FlateDecode >>";
    } else {
        // As in the deflated branch, the length counts the bytes that really stand in the stream,
        // so it is taken once the content is final.
        dictionary += QByteArray::number(content.size()) + " >>";
    }
    // No cross-reference table is written, so a reader has to find the stream by going through the
    // objects.
    return "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "4 0 obj " + dictionary + "\nstream\n" + content + "\nendstream\nendobj\n%%EOF\n";
}

TEST_F(FileReadingRoutesTest, PolicyPdfFieldsAreReadAndAccountsFound) {
    // Some lines are there to mislead. The insurer's name also stands alone without a label, and
    // the address line begins with the same letters as the label of the insured and comes before
    // it. The insurer is in capitals and the insured is spelled without Turkish letters, so
    // neither equals the name of its seeded account letter for letter.
    const QStringList lines{u"Boğaziçi Sigorta"_qs,
                            u"Poliçe No: KSK-2026-0999"_qs,
                            u"Poliçe Türü: Kasko"_qs,
                            u"Sigorta Şirketi: BOĞAZİÇİ SİGORTA A.Ş."_qs,
                            u"Sigortalının Adresi: Moda Cad. 12"_qs,
                            u"Sigortalı: Ayse Yilmaz"_qs,
                            u"TC Kimlik No: 12345678901"_qs,
                            u"Başlangıç Tarihi: 14.12.2026"_qs,
                            u"Bitiş Tarihi: 14.12.2027"_qs,
                            u"Brüt Prim: 4.400,00 TL"_qs};
    // The same lines go through a plain and a deflated stream and must give the same fields.
    for (const bool deflated : {false, true}) {
        const std::optional<Json> read = runCoroutine(reports.parsePolicyPdf(
            fileWith(u"p.pdf"_qs, readingPolicyPdf(lines, deflated)), u"p.pdf"_qs));
        ASSERT_TRUE(read) << deflated << " " << reports.lastError().value_or(QString()).toStdString();
        EXPECT_EQ((*read)["policyNo"], "KSK-2026-0999") << deflated;
        EXPECT_EQ((*read)["policyType"], "Kasko");
        EXPECT_EQ((*read)["startDate"], "2026-12-14");
        EXPECT_EQ((*read)["dueDate"], "2027-12-14");
        EXPECT_EQ((*read)["premium"], 4400.0);
        EXPECT_EQ((*read)["insuredName"], "Ayse Yilmaz");
        EXPECT_EQ((*read)["taxNumber"], "12345678901");
        // The account has to be the one of b1, although the account in b2 carries the same tax
        // number.
        EXPECT_EQ((*read)["accountId"], "ia-ayse");
        EXPECT_EQ((*read)["insurerAccountId"], "ia-bogazici");
    }
}

TEST_F(FileReadingRoutesTest, PolicyPdfRefusalsReachTheCaller) {
    // The second file holds a label the reader knows but no PDF header, so it is refused before
    // its text matters. The third is a proper PDF whose stream shows no text.
    const ReadingRefusal cases[] = {
        {"empty", QByteArray(), u"Okunacak bir PDF dosyası seçilmedi."_qs},
        {"not a pdf", QByteArray("Poliçe No: 1"), u"Dosya bir PDF değil."_qs},
        {"no text", readingPolicyPdf({}, true), u"PDF'te okunabilir metin bulunamadı."_qs},
    };
    for (const auto& c : cases) {
        // Unlike the asset import, this service does not raise: the caller gets nothing and finds
        // the server's message in lastError.
        EXPECT_EQ(runCoroutine(reports.parsePolicyPdf(fileWith(u"r.pdf"_qs, c.bytes), u"r.pdf"_qs)),
                  std::nullopt)
            << c.name;
        EXPECT_EQ(reports.lastError(), c.refusal) << c.name;
    }
}

}  // namespace

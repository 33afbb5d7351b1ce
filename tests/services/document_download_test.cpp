// Files the server makes are kept only when they are what was asked for: a
// proxy's or a portal's page answered with 200 is no report and no workbook.

#include "services/core/document_download.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/console.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"

namespace {

using Expect = DeliveryAnswer::Expect;

// Serves as the foreign answer for most kinds and as the wanted body where HTML was asked for.
const std::string kPortalPage =
    "<!DOCTYPE html><html><body>Devam etmek için oturum açın</body></html>";

// One answer of status 200 and its fate: kept says whether the download returns a file or throws
// ForeignAnswer.
struct DownloadRow {
    const char* name;
    Expect kind;
    const char* contentType;
    // A std::string with an explicit length where needed, because a body may hold a zero byte: the
    // six bytes of the AWorkbook row would end after five if read as a C string.
    std::string body;
    bool kept;
};

class DocumentDownloads : public TestServerFixture,
                          public ::testing::WithParamInterface<DownloadRow> {};

TEST_P(DocumentDownloads, KeepOnlyTheKindAskedFor) {
    const DownloadRow& row = GetParam();
    server.script("GET", "/belge", ScriptedResponse::text(200, row.body, row.contentType));
    // Must be in place before the download runs, since a refusal writes its console line during
    // the call.
    ScopedConsoleCapture console;
    if (row.kept) {
        const DownloadedFile file = runCoroutine(downloadDocument(u"/belge"_qs, row.kind));
        // Compared byte for byte, so a kept file is shown to pass through unaltered, byte order
        // mark included.
        EXPECT_EQ(file.readAll().toStdString(), row.body);
        EXPECT_TRUE(console.lines().isEmpty());
        return;
    }
    try {
        runCoroutine(downloadDocument(u"/belge"_qs, row.kind));
        FAIL() << "a foreign answer was kept";
    } catch (const ForeignAnswer& refused) {
        // The exception carries the status the server really sent, so a refused file still reports
        // 200; callers cannot tell it from a success by the code alone.
        EXPECT_EQ(refused.statusCode(), 200);
        EXPECT_EQ(refused.message(), u"Sunucudan beklenmeyen bir yanıt alındı."_qs);
    }
    // An assertion that ends the test, because front() below needs a line to exist. The line names
    // the content type received, which tells what came instead of the file.
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().front().endsWith(u"dosya kaydedilmedi."_qs))
        << console.lines().front().toStdString();
    EXPECT_TRUE(console.lines().front().contains(QString::fromUtf8(row.contentType)));
}

// Neither the content type nor the body decides alone. An octet-stream starting with %PDF is kept,
// while a page labelled application/pdf is refused, and so is an empty body. In APageForACsv the
// markup comes after a newline and two spaces and is still recognised. The same page is refused
// for a PDF and kept for HTML. The split literal in the ACsv row is needed because the hex escape
// would otherwise swallow the letters "ad" that follow it.
INSTANTIATE_TEST_SUITE_P(
    , DocumentDownloads,
    ::testing::Values(
        DownloadRow{"APdf", Expect::Pdf, "application/pdf", "%PDF-1.7\n%\xE2\xE3", true},
        DownloadRow{"AnUntypedPdf", Expect::Pdf, "application/octet-stream", "%PDF-1.4", true},
        DownloadRow{"APortalPageForAPdf", Expect::Pdf, "text/html; charset=utf-8", kPortalPage,
                    false},
        DownloadRow{"APageCalledPdf", Expect::Pdf, "application/pdf", kPortalPage, false},
        DownloadRow{"AnEmptyPdf", Expect::Pdf, "application/pdf", "", false},
        DownloadRow{"AWorkbook", Expect::OfficeDocument,
                    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                    std::string("PK\x03\x04\x14\x00", 6), true},
        DownloadRow{"AnUntypedWorkbook", Expect::OfficeDocument, "application/octet-stream",
                    std::string("PK\x03\x04", 4), true},
        DownloadRow{"APortalPageForAWorkbook", Expect::OfficeDocument, "text/html", kPortalPage,
                    false},
        DownloadRow{"AnUntypedPageForAWorkbook", Expect::OfficeDocument,
                    "application/octet-stream", kPortalPage, false},
        DownloadRow{"AJsonErrorForAWorkbook", Expect::OfficeDocument, "application/json",
                    R"({"message":"hata"})", false},
        DownloadRow{"ACsv", Expect::Csv, "text/csv; charset=utf-8", "\xEF\xBB\xBF" "ad;tutar\n",
                    true},
        DownloadRow{"APageForACsv", Expect::Csv, "text/plain", "\n  <html><body>giriş</body>",
                    false},
        DownloadRow{"AnXmlDocument", Expect::Xml, "application/xml",
                    "<?xml version=\"1.0\"?><Invoice/>", true},
        DownloadRow{"APageForXml", Expect::Xml, "application/xhtml+xml", kPortalPage, false},
        DownloadRow{"AnHtmlReport", Expect::Html, "text/html; charset=utf-8", kPortalPage, true},
        DownloadRow{"JsonForHtml", Expect::Html, "application/json", "{}", false},
        DownloadRow{"AFileOfAnyKind", Expect::File, "application/vnd.oasis.opendocument.text",
                    "PK\x03\x04", true},
        DownloadRow{"APageForAFileOfAnyKind", Expect::File, "text/html", kPortalPage, false}),
    [](const auto& row) { return std::string(row.param.name); });

class DocumentDownloadFailures : public TestServerFixture {};

TEST_F(DocumentDownloadFailures, ARefusalIsTheServersOwnAndNoAnswerPassesOn) {
    server.script("GET", "/belge", ScriptedResponse::json(404, Json{{"message", "Rapor yok."}}));
    // Handlers are tried in order, so ForeignAnswer stands first: a wrongly raised one fails the
    // test here and cannot be taken for the ordinary ApiException expected below.
    try {
        runCoroutine(downloadDocument(u"/belge"_qs, Expect::Pdf));
        FAIL() << "a refusal was kept";
    } catch (const ForeignAnswer&) {
        FAIL() << "a refusal is the server's answer";
    } catch (const ApiException& refused) {
        EXPECT_EQ(refused.statusCode(), 404);
        EXPECT_EQ(refused.message(), u"Rapor yok."_qs);
    }
    server.stop();
    // With no answer at all there is no status to report, so the error is a NetworkException.
    EXPECT_THROW(runCoroutine(downloadDocument(u"/belge"_qs, Expect::Pdf)), NetworkException);
}

// Case does not matter, as "PDF" and "pdf" show. A format without a kind of its own, such as
// "ODT", and an empty one fall back to File, for which the table above still refuses an HTML page.
TEST(DocumentFormats, NameTheKindOfFileTheyAskFor) {
    const std::pair<const char*, Expect> rows[] = {
        {"PDF", Expect::Pdf},          {"pdf", Expect::Pdf},
        {"XLSX", Expect::OfficeDocument}, {"DOCX", Expect::OfficeDocument},
        {"pptx", Expect::OfficeDocument}, {"HTML", Expect::Html},
        {"CSV", Expect::Csv},          {"XML", Expect::Xml},
        {"ODT", Expect::File},         {"", Expect::File},
    };
    for (const auto& [format, kind] : rows) {
        EXPECT_EQ(DeliveryAnswer::forFormat(QString::fromLatin1(format)), kind) << format;
    }
}

}  // namespace

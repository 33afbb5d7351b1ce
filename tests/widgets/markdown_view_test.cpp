// The read-only Markdown view: no raw HTML, no fetched pictures, only web
// links opened, rebuilt only when its text changes.

#include "widgets/markdown_view.h"
#include "component_test_fixture.h"
#include "peers/test_app_server.h"
#include "util/registry.h"
#include "support/recording_url_opener.h"
#include "widgets/external_url_opener.h"

#include <QImage>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Walks the blocks of the document and the fragments inside them, stopping at the first one whose
// weight is bold or heavier. A block without text has no fragments, so an empty document gives
// false.
bool anyBold(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().fontWeight() >= QFont::Bold) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class MarkdownViewTest : public ComponentTest {
protected:
    // Declared before the override built from it, so it is constructed first and destroyed last;
    // the override must not outlast the opener it hands out.
    RecordingUrlOpener opener;
    Registry::ScopedOverride<ExternalUrlOpener> openerOverride{opener};
};

TEST_F(MarkdownViewTest, RendersMarkdownButShowsRawHtmlAsText) {
    // The one Markdown bold run sits beside a literal tag, so bold formatting in the result can
    // come from the asterisks alone.
    MarkdownView view(QStringLiteral("**kalın** ve <b>etiket</b> <script>alert(1)</script>"));
    const QString text = view.document()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("kalın ve")));
    EXPECT_FALSE(text.contains(QStringLiteral("**")));
    EXPECT_TRUE(text.contains(QStringLiteral("<b>etiket</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<script>alert(1)</script>")));
    EXPECT_TRUE(anyBold(*view.document()));  // from the Markdown, not from the tag
    EXPECT_FALSE(view.showsRawText());
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(view.isReadOnly());
}

TEST_F(MarkdownViewTest, BlankTextGivesAnEmptyDocument) {
    MarkdownView view(QStringLiteral(" \n\t  \n"));
    EXPECT_TRUE(view.document()->isEmpty());
    EXPECT_FALSE(view.showsRawText());
}

// A link definition prints nothing in Markdown. The text is not blank, yet conversion leaves an
// empty document, and that is when the view falls back to the raw text. Blank input, by contrast,
// stays empty without the fallback.
TEST_F(MarkdownViewTest, TextTheConverterMakesNothingOfIsShownAsItStands) {
    const QString onlyDefinition = QStringLiteral("[kaynak]: https://example.com/belge");
    MarkdownView view(onlyDefinition);
    EXPECT_TRUE(view.showsRawText());
    EXPECT_EQ(view.document()->toPlainText(), onlyDefinition);
}

TEST_F(MarkdownViewTest, PicturesAreNeverFetchedNorReadFromDisk) {
    TestAppServer server;
    const QString picture = QString::fromStdString(server.baseUrl()) + QStringLiteral("/resim.png");
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    // These bytes are no picture, so a null QImage would not show whether the file was read. The
    // byte array check at the end is the one that would catch it.
    local.write("gizli içerik");
    // Without the flush the bytes could still sit in the buffer, and a read through the file name
    // would find nothing to give away.
    local.flush();
    const QUrl file = QUrl::fromLocalFile(local.fileName());
    window.resize(600, 400);
    auto* view = new MarkdownView(
        QStringLiteral("Önce ![resim](%1) sonra ![dosya](%2)").arg(picture, file.toString()),
        &window);
    view->resize(580, 380);
    window.show();
    // A document asks for its images during layout and painting. Without this step a request count
    // of zero would prove nothing.
    view->grab();  // lays out and paints the document
    settle();
    EXPECT_EQ(server.requestCount(), 0u);
    const QTextDocument* document = view->document();
    // Asks the document for both resources directly, so the result does not depend on what the
    // painting happened to request.
    for (const QUrl& url : {QUrl(picture), file}) {
        const QVariant resource = document->resource(QTextDocument::ImageResource, url);
        EXPECT_TRUE(resource.value<QImage>().isNull()) << url.toString().toStdString();
        EXPECT_TRUE(resource.toByteArray().isEmpty()) << url.toString().toStdString();
    }
}

struct LinkRow {
    std::string name;
    QString url;
    bool opens;
};

class MarkdownLinkTest : public MarkdownViewTest, public ::testing::WithParamInterface<LinkRow> {};

TEST_P(MarkdownLinkTest, OnlyWebLinksLeaveTheApplication) {
    MarkdownView view(QStringLiteral("[bağlantı](%1)").arg(GetParam().url));
    // Emits the signal itself instead of clicking, so the test covers the view's handler and needs
    // no link position on screen.
    Q_EMIT view.anchorClicked(QUrl(GetParam().url));
    if (GetParam().opens) {
        // Comparing whole lists also fails when the link is opened twice.
        EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(GetParam().url)});
    } else {
        EXPECT_TRUE(opener.opened.isEmpty());
    }
    // The view itself never navigates.
    EXPECT_TRUE(view.source().isEmpty());
}

// QUrl lowers the scheme while parsing, so "HTTP" passes as http. "http:/yol" has a web scheme but
// parses to the path "/yol" with an empty host, so looking at the scheme alone would let it
// through.
INSTANTIATE_TEST_SUITE_P(
    Links, MarkdownLinkTest,
    ::testing::Values(LinkRow{"https", QStringLiteral("https://example.com/proje"), true},
                      LinkRow{"http_upper_case_scheme", QStringLiteral("HTTP://example.com"), true},
                      LinkRow{"javascript", QStringLiteral("javascript:alert(1)"), false},
                      LinkRow{"local_file", QStringLiteral("file:///etc/passwd"), false},
                      LinkRow{"mail", QStringLiteral("mailto:ali@example.com"), false},
                      LinkRow{"own_scheme", QStringLiteral("velkora://callback?code=1"), false},
                      LinkRow{"relative", QStringLiteral("../gizli"), false},
                      LinkRow{"http_without_host", QStringLiteral("http:/yol"), false}),
    RowName());

TEST_F(MarkdownViewTest, TheSameTextKeepsTheDocumentAndItsScrollPosition) {
    QString longText;
    for (int i = 0; i < 80; ++i) {
        longText += QStringLiteral("Paragraf %1\n\n").arg(i);
    }
    auto* view = new MarkdownView(longText, &window);
    view->resize(300, 200);
    window.show();
    settle();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    const int scrolled = view->verticalScrollBar()->value();
    // At position 0 a rebuild that jumps back to the top would go unnoticed, so the test needs a
    // real offset first.
    ASSERT_GT(scrolled, 0);
    // Edits to a document raise its revision; an equal number later means the content was not set
    // again.
    const int revision = view->document()->revision();

    view->setMarkdownText(longText);
    EXPECT_EQ(view->document()->revision(), revision);
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);

    view->setMarkdownText(QStringLiteral("# Yeni"));
    EXPECT_EQ(view->document()->toPlainText(), QStringLiteral("Yeni"));
    // The getter returns the Markdown source with its "#", while the document holds the converted
    // heading without it.
    EXPECT_EQ(view->markdownText(), QStringLiteral("# Yeni"));
}

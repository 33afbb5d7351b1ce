// Raw HTML of a converted foreign page turns into visible text while the
// rest of its Markdown keeps its meaning: checked on the HTML that the
// Markdown gives.

#include "models/cms/draft_markdown.h"

#include <gtest/gtest.h>

#include <cmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Renders Markdown to HTML with cmark. The length handed over is the byte count of the UTF-8 form,
// not the QString's length: "Başlık" has six characters but eight bytes.
std::string draftHtml(const QString& markdown) {
    const QByteArray utf8 = markdown.toUtf8();
    char* html = cmark_markdown_to_html(utf8.constData(), size_t(utf8.size()), CMARK_OPT_DEFAULT);
    // cmark returns a malloc'd, null-terminated buffer that the caller owns, so the text is copied
    // before the buffer is freed.
    std::string out(html);
    std::free(html);
    return out;
}

TEST(DraftMarkdown, RawHtmlBecomesTextAndTheRestStays) {
    const struct {
        const char* name;
        const char* markdown;
        // Both lists are needed: an escape that simply dropped the tags would satisfy `absent`,
        // and only `present` shows that they survive as visible text.
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"a script block between a heading and a list",
         "# Başlık\n\n<script>alert(1)</script>\n\n- bir\n- iki",
         {"<h1>Başlık</h1>", "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>", "<li>bir</li>", "<li>iki</li>"},
         {"<script"}},
        {"an inline frame inside a paragraph with emphasis",
         "Metin <iframe src=\"https://x.example\"></iframe> **kalın** [bağ](https://a.example)",
         {"Metin &lt;iframe src=&quot;https://x.example&quot;&gt;&lt;/iframe&gt; <strong>kalın</strong>",
          "<a href=\"https://a.example\">bağ</a>"},
         {"<iframe"}},
        {"a block of several lines and a comment",
         "<div onclick=\"x()\">\n<p>a</p>\n</div>\n\n<!-- gizli -->\n\n## Alt",
         {"&lt;div onclick=&quot;x()&quot;&gt;", "&lt;p&gt;a&lt;/p&gt;", "&lt;!-- gizli --&gt;", "<h2>Alt</h2>"},
         {"<div", "<!--"}},
        {"a tag inside a list item and a quote",
         "- <img src=x onerror=y> resim\n\n> <b>alıntı</b>",
         {"<li>&lt;img src=x onerror=y&gt; resim</li>", "<blockquote>", "&lt;b&gt;alıntı&lt;/b&gt;"},
         {"<img", "<b>"}},
        {"code and autolinks are no raw HTML",
         "`<b>` ve <https://a.example>\n\n```\n<script>\n```",
         {"<code>&lt;b&gt;</code>", "<a href=\"https://a.example\">", "<pre><code>&lt;script&gt;"},
         {"<b>", "<script>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString escaped = escapeRawHtml(QString::fromUtf8(c.markdown));
        const std::string html = draftHtml(escaped);
        for (const std::string& part : c.present) {
            EXPECT_NE(html.find(part), std::string::npos) << part << "\n" << html;
        }
        // The searched tags are mostly left open, as in "<script", so that a tag with attributes
        // would be found too.
        for (const std::string& part : c.absent) {
            EXPECT_EQ(html.find(part), std::string::npos) << part << "\n" << html;
        }
        // A second pass must find nothing left to escape; otherwise text that goes through the
        // function twice would collect extra escapes.
        EXPECT_EQ(escapeRawHtml(escaped), escaped) << "escaped once is escaped for good";
    }
}

TEST(DraftMarkdown, MarkdownWithoutHtmlIsKeptAsWritten) {
    // These spellings have equivalents that a parse and rewrite could swap in: "1)" for "1.", "*"
    // for "-", two trailing blanks for another hard break. The comparison is exact, so such a
    // change fails, as does escaping the tag inside inline code.
    for (const char* markdown : {"## x\n\n1) a\n2) b", "* yıldız\n* liste\n\n***", "", "a  \nb `<i>`"}) {
        EXPECT_EQ(escapeRawHtml(QString::fromUtf8(markdown)), QString::fromUtf8(markdown));
    }
}

}  // namespace

// The post body: the document written to Markdown and read back, and the
// stored forms that must not break the syntax of the page built from them.

#include <gtest/gtest.h>

#include <cmark.h>

#include <cstdlib>
#include <ostream>

#include "models/cms/post_body.h"

namespace post_body {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Document. Without it a failed comparison could not show lines and pieces in readable form.
void PrintTo(const Document &d, std::ostream *os) {
    for (const Line &l : d.lines) {
        *os << "\n  [" << int(l.block.kind) << "/" << l.block.level << "]";
        // Kind numbers come from the enum order. Bold, italic, code and link are shown; strike,
        // underline and colour are not, so two documents that differ just in those print alike.
        for (const Piece &p : l.pieces) {
            *os << " {" << int(p.kind) << (p.format.bold ? " b" : "") << (p.format.italic ? " i" : "")
                << (p.format.code ? " c" : "") << (p.format.link.isEmpty() ? "" : " ->" + p.format.link.toStdString())
                << " '" << p.text.toStdString() << "'}";
        }
    }
}
}  // namespace post_body

namespace {

using namespace post_body;

// The braces fill Line by position, block first and then pieces, so a change in the member order
// of Line or its block has to be followed here.
Line postBodyLine(BlockKind kind, int level, QList<Piece> pieces) { return Line{{kind, level}, std::move(pieces)}; }
Line postBodyPara(QList<Piece> pieces) { return postBodyLine(BlockKind::Paragraph, 0, std::move(pieces)); }
Line postBodyPara(const QString &text) { return postBodyPara({Piece::run(text)}); }
Document postBodyDoc(QList<Line> lines) { return Document{std::move(lines)}; }

// Sets the three properties that most rows combine; the others keep their defaults and are set
// through postBodyStyled.
InlineFormat postBodyFormat(bool bold, bool italic, QString link = {}) {
    InlineFormat f;
    f.bold = bold;
    f.italic = italic;
    f.link = std::move(link);
    return f;
}

// The "?>" inside the address is deliberate: it puts "/" and "+" into the marker's base64 text.
// The writer escapes "+" but not "/", so the marker is stored with "\+" and the reader has to undo
// that.
const QString postBodyIframe = QStringLiteral("<iframe src=\"https://v.example/e?>\"></iframe>");

// One row of the table: a document, the exact Markdown expected for it and, for lossy cases, what
// comes back. The name also becomes part of the test's name.
struct RoundTrip {
    const char *name;
    Document document;
    // Compared to the last line break. A paragraph or a finished list ends with a blank line,
    // while a heading or a closing quote ends with a single break: "# Başlık\.\n" against
    // "Son\.\n\n".
    QString markdown;                // the stored form
    // Left empty when nothing is lost. It is filled where Markdown or the reader has no place for
    // something: strike-through comes back as literal tildes, a checked item as a bullet starting
    // with "[x]", and a video as a link whose text is its address.
    std::optional<Document> readBack;  // when it differs from the document
};

class PostBodyRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Checks both directions in one go. The reader gets the text that toMarkdown really produced, not
// the expected one, so a writer failure can show up in both comparisons.
TEST_P(PostBodyRoundTrip, WritesTheStoredFormAndReadsItBack) {
    const RoundTrip &row = GetParam();
    const QString markdown = toMarkdown(row.document);
    EXPECT_EQ(markdown.toStdString(), row.markdown.toStdString());
    const std::optional<Document> back = fromMarkdown(markdown);
    // Stops the test here when the text cannot be read, because the next line dereferences the
    // optional.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, row.readBack.value_or(row.document));
}

// Takes a plain function pointer, so the lambdas in the rows must not capture anything. It serves
// the properties that postBodyFormat does not offer.
InlineFormat postBodyStyled(void (*set)(InlineFormat &)) {
    InlineFormat f;
    set(f);
    return f;
}

// Row names must be unique and made of letters, digits and underscores, since the lambda at the
// end turns them into test names. Some expected texts depend on neighbouring lines: in
// code_block_and_inline_code one code line is itself three backticks, so the fence grows to four.
// In nested_numbered_list the inner bullet is indented by four blanks and the outer numbering goes
// on with 2 after it. In format_spanning_runs bold stays open across "a" and "b" while italic
// opens inside it, giving "**a*b***".
INSTANTIATE_TEST_SUITE_P(
    Rows, PostBodyRoundTrip,
    ::testing::Values(
        RoundTrip{"final_point", postBodyDoc({postBodyPara("Son.")}), "Son\\.\n\n", {}},
        RoundTrip{"embed_marker_with_plus",
                  postBodyDoc({postBodyPara(embedMarker(postBodyIframe))}),
                  "\\[embed:PGlmcmFtZSBzcmM9Imh0dHBzOi8vdi5leGFtcGxlL2U/PiI\\+PC9pZnJhbWU\\+\\]\n\n",
                  {}},
        RoundTrip{"strike_through_reads_as_text",
                  postBodyDoc({postBodyPara({Piece::run("eski", postBodyStyled([](InlineFormat &f) { f.strike = true; }))})}),
                  "~~eski~~\n\n", postBodyDoc({postBodyPara("~~eski~~")})},
        RoundTrip{"checked_item_reads_as_bullet",
                  postBodyDoc({postBodyLine(BlockKind::Checked, 0, {Piece::run("bitti")}),
                               postBodyLine(BlockKind::Unchecked, 0, {Piece::run("kaldı")})}),
                  "- [x] bitti\n- [ ] kaldı\n\n",
                  postBodyDoc({postBodyLine(BlockKind::Bullet, 0, {Piece::run("[x] bitti")}),
                               postBodyLine(BlockKind::Bullet, 0, {Piece::run("[ ] kaldı")})})},
        RoundTrip{"underline_and_colour_dropped",
                  postBodyDoc({postBodyPara({Piece::run("alt", postBodyStyled([](InlineFormat &f) { f.underline = true; })),
                                             Piece::run("renk", postBodyStyled([](InlineFormat &f) { f.color = "#ff0000"; }))})}),
                  "altrenk\n\n", postBodyDoc({postBodyPara("altrenk")})},
        RoundTrip{"two_images",
                  postBodyDoc({postBodyPara({Piece::image("https://x.com/a.png")}),
                               postBodyPara({Piece::image("https://x.com/b.png")})}),
                  "![](https://x.com/a.png)\n\n![](https://x.com/b.png)\n\n", {}},
        RoundTrip{"empty_document", Document{}, "\n\n", {}},
        RoundTrip{"heading", postBodyDoc({postBodyLine(BlockKind::Heading, 1, {Piece::run("Başlık.")})}), "# Başlık\\.\n", {}},
        RoundTrip{"bullet_run_then_paragraph",
                  postBodyDoc({postBodyLine(BlockKind::Bullet, 0, {Piece::run("bir")}),
                               postBodyLine(BlockKind::Bullet, 0, {Piece::run("iki")}), postBodyPara("Sonra")}),
                  "- bir\n- iki\n\nSonra\n\n", {}},
        RoundTrip{"divider", postBodyDoc({postBodyPara("a"), postBodyPara({Piece::divider()}), postBodyPara("b")}),
                  "a\n\n- - -\n\nb\n\n", {}},
        RoundTrip{"nested_numbered_list",
                  postBodyDoc({postBodyLine(BlockKind::Numbered, 0, {Piece::run("a")}),
                               postBodyLine(BlockKind::Bullet, 1, {Piece::run("b")}),
                               postBodyLine(BlockKind::Numbered, 0, {Piece::run("c")})}),
                  "1. a\n    - b\n2. c\n\n", {}},
        RoundTrip{"format_spanning_runs",
                  postBodyDoc({postBodyPara({Piece::run("a", postBodyFormat(true, false)), Piece::run("b", postBodyFormat(true, true)),
                                             Piece::run(" "), Piece::run("c", postBodyFormat(false, true)),
                                             Piece::run("site", postBodyFormat(false, false, "https://x.com/p"))})}),
                  "**a*b*** _c_[site](https://x.com/p)\n\n", {}},
        RoundTrip{"code_block_and_inline_code",
                  postBodyDoc({postBodyLine(BlockKind::Code, 0, {Piece::run("int a = 1; // *x*")}),
                               postBodyLine(BlockKind::Code, 0, {Piece::run("```")}),
                               postBodyPara({Piece::run("a*b", postBodyStyled([](InlineFormat &f) { f.code = true; }))})}),
                  "````\nint a = 1; // *x*\n```\n````\n`a*b`\n\n", {}},
        RoundTrip{"quote_then_paragraph",
                  postBodyDoc({postBodyLine(BlockKind::Quote, 0, {Piece::run("bir")}),
                               postBodyLine(BlockKind::Quote, 0, {Piece::run("iki")}), postBodyPara("Sonra")}),
                  "> bir\n> iki\n\nSonra\n\n", {}},
        // Only a paragraph would continue the quote; other blocks end it.
        RoundTrip{"quote_then_heading_and_image",
                  postBodyDoc({postBodyLine(BlockKind::Quote, 0, {Piece::run("bir")}),
                               postBodyLine(BlockKind::Heading, 2, {Piece::run("H")}),
                               postBodyLine(BlockKind::Quote, 0, {Piece::run("iki")}),
                               postBodyPara({Piece::image("https://x.com/a.png")})}),
                  "> bir\n## H\n> iki\n\n![](https://x.com/a.png)\n\n", {}},
        RoundTrip{"quote_at_end", postBodyDoc({postBodyLine(BlockKind::Quote, 0, {Piece::run("son")})}), "> son\n", {}},
        // "_" inside a word is no emphasis and would come back as literal underscores.
        RoundTrip{"italic_inside_a_word",
                  postBodyDoc({postBodyPara({Piece::run("in"), Piece::run("an", postBodyFormat(false, true)),
                                             Piece::run("ılmaz "), Piece::run("tam", postBodyFormat(false, true)),
                                             Piece::run(" 2"), Piece::run("x", postBodyFormat(false, true))})}),
                  "in*an*ılmaz _tam_ 2*x*\n\n", {}},
        RoundTrip{"target_with_blank_and_parentheses",
                  postBodyDoc({postBodyPara({Piece::image("http://x/a b(1).png")})}), "![](<http://x/a b(1).png>)\n\n", {}},
        RoundTrip{"paragraph_with_leading_blanks",
                  postBodyDoc({postBodyPara("    kod değil")}), "kod değil\n\n", postBodyDoc({postBodyPara("kod değil")})},
        RoundTrip{"video_as_link",
                  postBodyDoc({postBodyPara({Piece::video("https://v.example/1")})}),
                  "[https://v\\.example/1](https://v.example/1)\n\n",
                  postBodyDoc({postBodyPara({Piece::run("https://v.example/1", postBodyFormat(false, false, "https://v.example/1"))})})}),
    [](const auto &row) { return std::string(row.param.name); });

// The length is in bytes, and the buffer belongs to the caller, so it is copied and then released
// with free.
std::string postBodyHtml(const QString &markdown) {
    const QByteArray utf8 = markdown.toUtf8();
    char *html = cmark_markdown_to_html(utf8.constData(), size_t(utf8.size()), CMARK_OPT_DEFAULT);
    std::string out(html);
    std::free(html);
    return out;
}

// A crafted target stays one target: nothing of it reaches the page as markup.
TEST(PostBodyTargets, CraftedUrlsReadBackWholeAndGiveNoMarkup) {
    // Each address aims at a different way out of a link target: a closing parenthesis, then ">"
    // and "<" with a backslash before the latter, then a whole tag. The second one matters because
    // a target written between angle brackets would end at an unescaped ">".
    for (const QString &url : {QStringLiteral("x)<script>alert(1)</script>("), QStringLiteral("http://x/a>b\\<c"),
                              QStringLiteral("http://x/<img src=x onerror=alert(1)>")}) {
        SCOPED_TRACE(url.toStdString());
        // The same address is tried as an image and as the link of a text run, since both place it
        // in a target.
        for (const Piece &piece : {Piece::image(url), Piece::run("t", postBodyFormat(false, false, url))}) {
            const Document document = postBodyDoc({postBodyPara({piece})});
            const QString markdown = toMarkdown(document);
            // Comparing the optional with the document also fails when nothing could be read, so
            // no separate check is needed.
            EXPECT_EQ(fromMarkdown(markdown), document) << markdown.toStdString();
            const std::string html = postBodyHtml(markdown);
            EXPECT_EQ(html.find("<script"), std::string::npos) << html;
            // Searches for the unquoted "<img src=x" and not for "<img": the image piece rightly
            // gives an img element, whose src cmark writes in quotes.
            EXPECT_EQ(html.find("<img src=x"), std::string::npos) << html;
        }
    }
}

TEST(PostBodyReading, StoredHtmlReadsAsTextAndIsEscapedOnSave) {
    // Covers both kinds of raw HTML in CommonMark: a block that starts with a tag, and tags within
    // a paragraph.
    const auto document = fromMarkdown("<div onclick=\"x()\">merhaba</div>\n\nöne <b>kalın</b>\n");
    ASSERT_TRUE(document.has_value());
    // The tags are kept as characters of the text. "<b>" does not become bold formatting, and each
    // paragraph is a single unformatted run.
    EXPECT_EQ(*document, postBodyDoc({postBodyPara("<div onclick=\"x()\">merhaba</div>"), postBodyPara("öne <b>kalın</b>")}));
    // Saving has to escape what reading took as text; written back unescaped, the same characters
    // would be HTML again when the page is built.
    const QString saved = toMarkdown(*document);
    EXPECT_EQ(postBodyHtml(saved).find("<div"), std::string::npos) << saved.toStdString();
    EXPECT_EQ(postBodyHtml(saved).find("<b>"), std::string::npos) << saved.toStdString();
}

// Bodies written elsewhere: deeper headings, other breaks, ordered lists,
// indented code and alternative text.
TEST(PostBodyReading, ReadsOtherCommonMarkForms) {
    // The reading is lossy by design of the expected document below: a level 4 heading becomes a
    // paragraph, "3)" becomes a numbered line without its number, and the image loses its
    // alternative text. The single line break between "bir" and "iki" splits them into two
    // paragraphs.
    const auto document = fromMarkdown("#### derin\n\n***\n\n    kod\n\n3) üç\n\n![alt](https://x/i.png)\n\nbir\niki\n");
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(*document, postBodyDoc({postBodyPara("derin"), postBodyPara({Piece::divider()}),
                                      postBodyLine(BlockKind::Code, 0, {Piece::run("kod")}),
                                      postBodyLine(BlockKind::Numbered, 0, {Piece::run("üç")}),
                                      postBodyPara({Piece::image("https://x/i.png")}), postBodyPara("bir"),
                                      postBodyPara("iki")}));
}

}  // namespace

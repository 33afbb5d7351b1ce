/*
 * Converts between Markdown and a document made of lines, where each line has a block format and a
 * list of pieces. Writing walks the lines, picks the block marker and lets writePieces open and
 * close inline markers around the text. Reading lets cmark parse the text and walks its tree,
 * flattening nested blocks into lines that carry their kind and level. The writer keeps wrapper
 * state within one line and list numbering across lines; the reader needs an open line before it
 * can add pieces.
 */
#include "models/cms/post_body.h"

#include <cmark.h>

#include <memory>

namespace post_body {
namespace {

// Includes the signs that matter only at the start of a line, so the text "1. x" is written as
// "1\. x" and does not turn into a list item.
bool isEscaped(QChar c) {
    static const QString chars = QStringLiteral("\\`*_{}[]()#+-.!<>");
    return chars.contains(c);
}

QString escapeText(const QString &text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (isEscaped(c))
            out += u'\\';
        out += c;
    }
    return out;
}

// Targets read back as the same URL: ones that would end or break the
// destination go between "<" and ">", with "<", ">" and "\" escaped there.
QString writeTarget(const QString &url) {
    // "a b" is written as "<a b>" because a blank would end a bare target; a target without such
    // characters is returned unchanged.
    bool plain = true;
    for (QChar c : url) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'(' || c == u')' || c == u'<' || c == u'>'
            || c == u'\\')
            plain = false;
    }
    if (plain)
        return url;
    QString out = QStringLiteral("<");
    // Line endings are not allowed between the brackets, so control characters are
    // percent-encoded: a newline becomes "%0A".
    for (QChar c : url) {
        if (c == u'<' || c == u'>' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out + u'>';
}

// Counts neighbouring repeats only: for "a``b`" and a backtick the result is 2, and 0 when the
// character does not occur.
int longestRun(const QString &text, QChar c) {
    int best = 0, run = 0;
    for (QChar x : text) {
        run = x == c ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

QString codeSpan(const QString &text) {
    // The delimiter must be longer than any backtick run inside, or the span would end early:
    // "a`b" is written as "``a`b``".
    const QString ticks(longestRun(text, u'`') + 1, u'`');
    const bool allBlank = text.trimmed().isEmpty();
    // A parser strips one blank from both ends of a span when both are there. The padding gives it
    // blanks to strip and keeps edge backticks off the delimiter: "`a" becomes "`` `a ``". Spans
    // of blanks only are not stripped, so they get no padding.
    const bool pad = !text.isEmpty() && !allBlank
        && (text.startsWith(u'`') || text.endsWith(u'`') || (text.startsWith(u' ') && text.endsWith(u' ')));
    const QString p = pad ? QStringLiteral(" ") : QString();
    return ticks + p + text + p + ticks;
}

// Wrappers from the outermost in; a change at one level closes the ones inside it.
enum Wrap { WrapLink, WrapBold, WrapItalic, WrapStrike, WrapCount };

// What is open in the output at this moment. The link target and the italic marker are remembered
// because the closer has to match what was opened, not what the next piece wants.
struct WrapState {
    QString link;
    bool on[WrapCount] = {};
    QString italic = QStringLiteral("_");
};

// Code is no wrapper: it is applied to each piece's text on its own, inside whatever is open.
bool wants(const InlineFormat &f, int w) {
    switch (w) {
    case WrapLink: return !f.link.isEmpty();
    case WrapBold: return f.bold;
    case WrapItalic: return f.italic;
    default: return f.strike;
    }
}

QString opener(int w, const WrapState &state) {
    switch (w) {
    case WrapLink: return QStringLiteral("[");
    case WrapBold: return QStringLiteral("**");
    case WrapItalic: return state.italic;
    default: return QStringLiteral("~~");
    }
}

QString closer(int w, const WrapState &state) {
    switch (w) {
    // The target is written only on closing, so state.link must keep the old value until closeFrom
    // has run.
    case WrapLink: return QStringLiteral("](") + writeTarget(state.link) + u')';
    case WrapBold: return QStringLiteral("**");
    case WrapItalic: return state.italic;
    default: return QStringLiteral("~~");
    }
}

// "_" does not emphasise inside a word, "*" does: used where the span touches letters.
QString italicMarker(const QList<Piece> &pieces, qsizetype from, const QString &written) {
    // The piece at `from` must be italic text; this makes `end` at least from + 1, so that
    // pieces[end - 1] exists.
    qsizetype end = from;
    while (end < pieces.size() && pieces[end].kind == PieceKind::Text && pieces[end].format.italic)
        ++end;
    // Looks at the output, not at the previous piece, so a marker such as "**" just written counts
    // as a boundary.
    const bool before = !written.isEmpty() && written.back().isLetterOrNumber();
    // Text follows the closer directly only when no other wrapper changes there.
    const auto &last = pieces[end - 1].format;
    // Italic "ab" followed by plain "c" makes this true and gives "*ab*c"; with "_" the closer
    // would sit inside a word and not count.
    const bool after = end < pieces.size() && pieces[end].kind == PieceKind::Text && !pieces[end].format.code
        && pieces[end].format.link == last.link && pieces[end].format.bold == last.bold
        && pieces[end].format.strike == last.strike && !pieces[end].text.isEmpty()
        && pieces[end].text.front().isLetterOrNumber();
    return before || after ? QStringLiteral("*") : QStringLiteral("_");
}

// Closes the innermost wrapper first, so the markers nest properly. Called with WrapCount it does
// nothing.
void closeFrom(int from, WrapState &state, QString &out) {
    for (int w = WrapCount - 1; w >= from; --w) {
        if (state.on[w])
            out += closer(w, state);
        state.on[w] = false;
    }
}

// Writes one line's pieces. For each piece it finds the outermost wrapper that differs from the
// open ones, closes from there inwards, then opens what the piece wants. Bold italic "a" followed
// by italic "b" gives "**_a_**_b_": bold changes, so the italic inside it is closed and opened
// again.
QString writePieces(const QList<Piece> &pieces, bool leadingLine) {
    QString out;
    WrapState state;
    bool atStart = leadingLine;
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        const Piece &piece = pieces[index];
        // Images, videos and dividers count as unformatted, so every open wrapper is closed before
        // them.
        const InlineFormat none;
        const InlineFormat &f = piece.kind == PieceKind::Text ? piece.format : none;
        int changed = WrapCount;
        for (int w = 0; w < WrapCount; ++w) {
            const bool differs = wants(f, w) != state.on[w] || (w == WrapLink && state.on[w] && f.link != state.link);
            if (differs) {
                changed = w;
                break;
            }
        }
        // Has to come before the loop below, which overwrites the stored link and italic marker
        // and reads the end of `out`.
        closeFrom(changed, state, out);
        for (int w = changed; w < WrapCount; ++w) {
            if (wants(f, w)) {
                if (w == WrapItalic)
                    state.italic = italicMarker(pieces, index, out);
                out += opener(w, state);
                state.on[w] = true;
                if (w == WrapLink)
                    state.link = f.link;
            }
        }
        switch (piece.kind) {
        case PieceKind::Text: {
            QString text = piece.text;
            // Leading blanks of a paragraph would turn it into a code block.
            if (atStart) {
                qsizetype i = 0;
                while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
                    ++i;
                text = text.mid(i);
                // A piece of blanks only leaves the line still at its start, so the next piece is
                // trimmed too.
                atStart = text.isEmpty();
            }
            out += f.code ? codeSpan(text) : escapeText(text);
            // Skips the reset after the switch, because text has already settled atStart itself.
            continue;
        }
        case PieceKind::Image: out += QStringLiteral("![](") + writeTarget(piece.text) + u')'; break;
        case PieceKind::Video:
            out += u'[' + escapeText(piece.text) + QStringLiteral("](") + writeTarget(piece.text) + u')';
            break;
        // With blanks between them the hyphens cannot be read as a heading underline, as "---"
        // below a line of text could.
        case PieceKind::Divider: out += QStringLiteral("- - -"); break;
        }
        atStart = false;
    }
    closeFrom(0, state, out);
    return out;
}

// For code lines, where nothing may be escaped; formats and pieces other than text are dropped.
QString plainText(const QList<Piece> &pieces) {
    QString out;
    for (const Piece &p : pieces)
        if (p.kind == PieceKind::Text)
            out += p.text;
    return out;
}

bool isList(BlockKind k) {
    return k == BlockKind::Bullet || k == BlockKind::Numbered || k == BlockKind::Checked || k == BlockKind::Unchecked;
}

}  // namespace

QString toMarkdown(const Document &document) {
    QString out;
    const auto &lines = document.lines;
    QList<int> numbers;  // per indent level, within one run of list items
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        const BlockFormat &b = line.block;
        // Past the last line this is Paragraph, so a list at the end of the document is finished
        // like any other.
        const BlockKind next = i + 1 < lines.size() ? lines[i + 1].block.kind : BlockKind::Paragraph;
        if (b.kind == BlockKind::Code) {
            // One fence around the run, longer than any backtick run inside it.
            qsizetype end = i;
            // Starting at 2 gives a fence of at least three backticks; a run of four inside the
            // code gives five.
            int ticks = 2;
            while (end < lines.size() && lines[end].block.kind == BlockKind::Code) {
                ticks = std::max(ticks, longestRun(plainText(lines[end].pieces), u'`'));
                ++end;
            }
            const QString fence(ticks + 1, u'`');
            out += fence + u'\n';
            for (; i < end; ++i)
                out += plainText(lines[i].pieces) + u'\n';
            out += fence + u'\n';
            // i stands on the first line after the run, and the loop's own step would skip it.
            --i;
            numbers.clear();
            continue;
        }
        if (!isList(b.kind))
            numbers.clear();
        switch (b.kind) {
        case BlockKind::Heading:
            // Only three heading levels are written: 0 becomes "#" and 5 becomes "###".
            out += QString(std::clamp(b.level, 1, 3), u'#') + u' ' + writePieces(line.pieces, true) + u'\n';
            break;
        case BlockKind::Quote:
            out += QStringLiteral("> ") + writePieces(line.pieces, true) + u'\n';
            // A paragraph right after it would continue the quote.
            if (i + 1 < lines.size() && next == BlockKind::Paragraph)
                out += u'\n';
            break;
        case BlockKind::Paragraph: out += writePieces(line.pieces, true) + QStringLiteral("\n\n"); break;
        default: {
            const int indent = std::max(0, b.level);
            // Shrinking forgets the counters of deeper levels and growing adds zeros, so each
            // nested list starts anew. Numbered items at indents 0, 1, 1, 0, 1 get the numbers 1,
            // 1, 2, 2, 1.
            numbers.resize(indent + 1);
            ++numbers[indent];
            QString marker;
            if (b.kind == BlockKind::Bullet)
                marker = QStringLiteral("- ");
            else if (b.kind == BlockKind::Numbered)
                marker = QString::number(numbers[indent]) + QStringLiteral(". ");
            else if (b.kind == BlockKind::Checked)
                marker = QStringLiteral("- [x] ");
            else
                marker = QStringLiteral("- [ ] ");
            out += QString(4 * indent, u' ') + marker + writePieces(line.pieces, true) + u'\n';
            // The blank line ends the list; without it a following paragraph would be read as a
            // continuation of the last item.
            if (!isList(next))
                out += u'\n';
            break;
        }
        }
    }
    return out;
}

namespace {

struct NodeFree {
    void operator()(cmark_node *n) const { cmark_node_free(n); }
};

// A null pointer, as cmark gives for a node without a literal, becomes an empty string.
QString text(const char *utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// Walks the cmark tree and collects lines. block() handles the nodes that make lines and passes
// the surrounding format down; inlines() fills the current line and may start further ones.
class Reader {
public:
    Document document;

    void block(cmark_node *node, BlockFormat format) {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_DOCUMENT:
            for (cmark_node *c = cmark_node_first_child(node); c; c = cmark_node_next(c))
                block(c, format);
            break;
        case CMARK_NODE_BLOCK_QUOTE:
            for (cmark_node *c = cmark_node_first_child(node); c; c = cmark_node_next(c))
                block(c, {BlockKind::Quote, 0});
            break;
        case CMARK_NODE_LIST: {
            const bool numbered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
            // Only a list directly inside a list item goes one level deeper; elsewhere, also
            // within a quote, counting starts at 0.
            const int indent = isList(format.kind) ? format.level + 1 : 0;
            const BlockFormat item{numbered ? BlockKind::Numbered : BlockKind::Bullet, indent};
            for (cmark_node *i = cmark_node_first_child(node); i; i = cmark_node_next(i)) {
                // Further paragraphs of an item become lines of the item's kind; nested lists indent.
                for (cmark_node *c = cmark_node_first_child(i); c; c = cmark_node_next(c))
                    block(c, item);
                // An empty item has no child to start a line, so it gets one here and is not lost.
                if (!cmark_node_first_child(i))
                    startLine(item);
            }
            break;
        }
        case CMARK_NODE_HEADING: {
            const int level = cmark_node_get_heading_level(node);
            // Levels 4 to 6, and headings inside a quote or list, take the surrounding format:
            // "#### x" becomes a paragraph and "> # x" stays a quote line.
            const BlockFormat f = level <= 3 && format.kind == BlockKind::Paragraph
                ? BlockFormat{BlockKind::Heading, level}
                : format;
            startLine(f);
            inlines(node, f, {});
            break;
        }
        case CMARK_NODE_PARAGRAPH:
            startLine(format);
            inlines(node, format, {});
            break;
        case CMARK_NODE_CODE_BLOCK: {
            QString literal = text(cmark_node_get_literal(node));
            // The literal ends in a newline that is not a line of its own: "a\nb\n" gives two
            // lines. Blank lines within the code are kept as lines without pieces.
            if (literal.endsWith(u'\n'))
                literal.chop(1);
            for (const QString &l : literal.split(u'\n')) {
                startLine({BlockKind::Code, 0});
                if (!l.isEmpty())
                    append(Piece::run(l));
            }
            break;
        }
        case CMARK_NODE_HTML_BLOCK: {
            // Stored HTML is shown as the text it is; the next save escapes it.
            QString literal = text(cmark_node_get_literal(node));
            if (literal.endsWith(u'\n'))
                literal.chop(1);
            for (const QString &l : literal.split(u'\n')) {
                startLine(format);
                if (!l.isEmpty())
                    append(Piece::run(l));
            }
            break;
        }
        case CMARK_NODE_THEMATIC_BREAK:
            startLine(format);
            append(Piece::divider());
            break;
        default: break;
        }
    }

private:
    bool started = false;

    // The lines a new Document comes with are dropped only when the first real line arrives, so
    // Markdown without content returns the Document as it was constructed.
    void startLine(BlockFormat format) {
        if (!started)
            document.lines.clear();
        started = true;
        document.lines.append(Line{format, {}});
    }

    // Joins text to the previous piece when the formats are equal, since cmark may split one run
    // into several nodes. A line must have been started before, as the piece goes to the last one.
    void append(Piece piece) {
        auto &pieces = document.lines.last().pieces;
        if (piece.kind == PieceKind::Text && !pieces.isEmpty() && pieces.last().kind == PieceKind::Text
            && pieces.last().format == piece.format) {
            pieces.last().text += piece.text;
            return;
        }
        pieces.append(std::move(piece));
    }

    // The format is passed by value, so a nested node's marking ends with that node: "_a **b**_"
    // gives "a " in italic and "b" in bold italic.
    void inlines(cmark_node *parent, BlockFormat block, InlineFormat format) {
        for (cmark_node *n = cmark_node_first_child(parent); n; n = cmark_node_next(n)) {
            switch (cmark_node_get_type(n)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_HTML_INLINE: append(Piece::run(text(cmark_node_get_literal(n)), format)); break;
            case CMARK_NODE_CODE: {
                InlineFormat f = format;
                f.code = true;
                append(Piece::run(text(cmark_node_get_literal(n)), f));
                break;
            }
            case CMARK_NODE_SOFTBREAK:
            // A break inside a paragraph starts a new line of the same block, so "a\nb" is read as
            // two lines, and toMarkdown writes them as two paragraphs. Formatting that is open
            // carries on in the new line.
            case CMARK_NODE_LINEBREAK: startLine(block); break;
            case CMARK_NODE_EMPH: {
                InlineFormat f = format;
                f.italic = true;
                inlines(n, block, f);
                break;
            }
            case CMARK_NODE_STRONG: {
                InlineFormat f = format;
                f.bold = true;
                inlines(n, block, f);
                break;
            }
            case CMARK_NODE_LINK: {
                InlineFormat f = format;
                f.link = text(cmark_node_get_url(n));
                inlines(n, block, f);
                break;
            }
            // Keeps the target only; the image's description is dropped, and the writer leaves
            // that place empty.
            case CMARK_NODE_IMAGE: append(Piece::image(text(cmark_node_get_url(n)))); break;
            default: break;
            }
        }
    }
};

}  // namespace

// Gives no value only when cmark returns no tree. The reader copies texts into QStrings, so the
// result stays valid after the tree is freed on return.
std::optional<Document> fromMarkdown(const QString &markdown) {
    const QByteArray utf8 = markdown.toUtf8();
    std::unique_ptr<cmark_node, NodeFree> root(cmark_parse_document(utf8.constData(), size_t(utf8.size()), CMARK_OPT_DEFAULT));
    if (!root)
        return std::nullopt;
    Reader reader;
    reader.block(root.get(), {});
    return reader.document;
}

// Base64 contains no "]" and no line break, so the code cannot end the marker early: "<b>" gives
// "[embed:PGI+]". Blanks around the code are not kept.
QString embedMarker(const QString &code) {
    return QStringLiteral("[embed:") + QString::fromLatin1(code.trimmed().toUtf8().toBase64()) + u']';
}

}  // namespace post_body

/*
 * Rewrites Markdown so that raw HTML shows as text. It parses the text into a cmark tree, collects
 * the HTML nodes, swaps each for text nodes and renders the tree as Markdown again, where the
 * renderer escapes the "<" of a tag.
 */
#include "models/cms/draft_markdown.h"

#include <cmark.h>

#include <cstdlib>
#include <vector>

namespace {

cmark_node* draftTextNode(const QByteArray& text) {
    cmark_node* node = cmark_node_new(CMARK_NODE_TEXT);
    cmark_node_set_literal(node, text.constData());
    return node;
}

// A block of HTML becomes a paragraph of its lines, line breaks kept soft.
cmark_node* draftBlockAsText(const QByteArray& html) {
    // "<div>", "  hi" and "</div>" on three lines become three text nodes with two soft breaks
    // between them; each line loses its indent.
    cmark_node* paragraph = cmark_node_new(CMARK_NODE_PARAGRAPH);
    QList<QByteArray> lines = html.split('\n');
    // The literal of an HTML block ends in a newline, which split() turns into an empty last
    // entry.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) {
        lines.removeLast();
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            cmark_node_append_child(paragraph, cmark_node_new(CMARK_NODE_SOFTBREAK));
        }
        cmark_node_append_child(paragraph, draftTextNode(lines[i].trimmed()));
    }
    return paragraph;
}

}  // namespace

QString escapeRawHtml(const QString& markdown) {
    const QByteArray utf8 = markdown.toUtf8();
    cmark_node* document = cmark_parse_document(utf8.constData(), size_t(utf8.size()), CMARK_OPT_DEFAULT);
    // Nodes are only gathered during the walk, because replacing the node an iterator stands on
    // would break the iteration.
    std::vector<cmark_node*> html;
    cmark_iter* iter = cmark_iter_new(document);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(node);
        if (event == CMARK_EVENT_ENTER && (type == CMARK_NODE_HTML_BLOCK || type == CMARK_NODE_HTML_INLINE)) {
            html.push_back(node);
        }
    }
    cmark_iter_free(iter);
    // Without HTML the input goes back untouched, so its spacing and markers are not normalised by
    // a render.
    if (html.empty()) {
        cmark_node_free(document);
        return markdown;
    }
    for (cmark_node* node : html) {
        const char* literal = cmark_node_get_literal(node);
        const QByteArray text = literal ? QByteArray(literal) : QByteArray();
        cmark_node* replacement = cmark_node_get_type(node) == CMARK_NODE_HTML_BLOCK
                                      ? draftBlockAsText(text)
                                      : draftTextNode(text);
        // Replacing only unlinks the old node, so it has to be freed separately.
        cmark_node_replace(node, replacement);
        cmark_node_free(node);
    }
    char* rendered = cmark_render_commonmark(document, CMARK_OPT_DEFAULT, 0);
    const QString out = QString::fromUtf8(rendered).trimmed();
    std::free(rendered);
    cmark_node_free(document);
    return out;
}

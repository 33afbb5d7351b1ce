// The stored form of a post's body: a document of formatted lines, written to
// and read from Markdown. Free of widgets; the editor adapts its own document
// to this one.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace post_body {

enum class BlockKind { Paragraph, Heading, Bullet, Numbered, Checked, Unchecked, Quote, Code };

// A line's one block format: the heading level (1 to 3) or the list indent (0 up).
struct BlockFormat {
    BlockKind kind = BlockKind::Paragraph;
    int level = 0;
    friend bool operator==(const BlockFormat &, const BlockFormat &) = default;
};

// Underline, font, colours, subscript and superscript exist in the editor but
// are not stored.
struct InlineFormat {
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool code = false;
    bool underline = false;
    QString link{};  // empty: not a link
    QString fontFamily{};
    double fontSize = 0;
    QString color{};
    QString background{};
    bool subscript = false;
    bool superscript = false;
    friend bool operator==(const InlineFormat &, const InlineFormat &) = default;
};

enum class PieceKind { Text, Image, Video, Divider };

// A run of text, or an embed whose data is its URL ("hr" for a divider).
struct Piece {
    PieceKind kind = PieceKind::Text;
    QString text{};
    InlineFormat format{};
    friend bool operator==(const Piece &, const Piece &) = default;

    static Piece run(QString text, InlineFormat format = {}) { return {PieceKind::Text, std::move(text), std::move(format)}; }
    static Piece image(QString url) { return {PieceKind::Image, std::move(url), {}}; }
    static Piece video(QString url) { return {PieceKind::Video, std::move(url), {}}; }
    static Piece divider() { return {PieceKind::Divider, QStringLiteral("hr"), {}}; }
};

struct Line {
    BlockFormat block{};
    QList<Piece> pieces{};
    friend bool operator==(const Line &, const Line &) = default;
};

// Never without lines: the empty document is one empty paragraph.
struct Document {
    QList<Line> lines{Line{}};
    friend bool operator==(const Document &, const Document &) = default;
};

QString toMarkdown(const Document &document);
// Nothing when the text cannot be parsed at all.
std::optional<Document> fromMarkdown(const QString &markdown);

// The embed marker that carries foreign embed code as plain text.
QString embedMarker(const QString &code);

}  // namespace post_body

/*
 * Translates a post body between its model of lines and pieces and a QTextDocument, in both
 * directions. A line becomes one text block: its kind is stored in the block format or in
 * membership of a QTextList, its text pieces become character formats and its embeds become object
 * characters. Reading walks the blocks and their fragments and rebuilds lines from the same
 * properties. The writing and reading helpers therefore mirror each other, and a property changed
 * on one side has to change on the other or it is lost on the next round trip.
 */
#include "widgets/cms/post_body_text_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <map>

namespace post_body {
namespace {

constexpr int kQuoteIndentPx = 16;

// The kinds whose blocks are put into a QTextList; blockKindOf recognises them by that list again.
bool isListKind(BlockKind k) {
    return k == BlockKind::Bullet || k == BlockKind::Numbered || k == BlockKind::Checked || k == BlockKind::Unchecked;
}

// Sets only the properties the run asks for, since inlineFormatOf tests several of them for
// presence. A heading's size adjustment is 4 minus its level, so level 1 gets 3 and level 3 gets
// 1. Subscript is tested first and wins when both it and superscript are set.
QTextCharFormat charFormatOf(const InlineFormat &f, BlockKind block, int headingLevel) {
    QTextCharFormat c;
    if (f.bold)
        c.setFontWeight(QFont::Bold);
    if (f.italic)
        c.setFontItalic(true);
    if (f.strike)
        c.setFontStrikeOut(true);
    if (f.underline)
        c.setFontUnderline(true);
    // Text in a code block is shown in fixed pitch as well; fromTextDocument drops inline formats
    // on code lines, so this does not come back as inline code.
    if (f.code || block == BlockKind::Code)
        c.setFontFixedPitch(true);
    if (!f.link.isEmpty()) {
        c.setAnchor(true);
        c.setAnchorHref(f.link);
    }
    if (!f.fontFamily.isEmpty())
        c.setFontFamilies({f.fontFamily});
    if (f.fontSize > 0)
        c.setFontPointSize(f.fontSize);
    if (!f.color.isEmpty())
        c.setForeground(QColor(f.color));
    if (!f.background.isEmpty())
        c.setBackground(QColor(f.background));
    if (f.subscript)
        c.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else if (f.superscript)
        c.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // Headings show larger; the adjustment is display only and never read back.
    if (block == BlockKind::Heading)
        c.setProperty(QTextFormat::FontSizeAdjustment, 4 - headingLevel);
    return c;
}

// The reverse of charFormatOf. Properties that are not set leave the InlineFormat defaults in
// place.
InlineFormat inlineFormatOf(const QTextCharFormat &c) {
    InlineFormat f;
    // Any weight from Bold upwards counts as bold, so a heavier weight is written back as plain
    // Bold.
    f.bold = c.hasProperty(QTextFormat::FontWeight) && c.fontWeight() >= QFont::Bold;
    f.italic = c.fontItalic();
    f.strike = c.fontStrikeOut();
    f.underline = c.fontUnderline();
    f.code = c.fontFixedPitch();
    if (c.isAnchor())
        f.link = c.anchorHref();
    // The model holds one family, so only the first of a list is kept.
    if (c.hasProperty(QTextFormat::FontFamilies) && !c.fontFamilies().toStringList().isEmpty())
        f.fontFamily = c.fontFamilies().toStringList().first();
    if (c.hasProperty(QTextFormat::FontPointSize))
        f.fontSize = c.fontPointSize();
    // Colours come back with their alpha in front: "#ff0000" written by charFormatOf is read as
    // "#ffff0000", so the text can differ from the stored one while the colour is the same.
    if (c.hasProperty(QTextFormat::ForegroundBrush) && c.foreground().style() != Qt::NoBrush)
        f.color = c.foreground().color().name(QColor::HexArgb);
    if (c.hasProperty(QTextFormat::BackgroundBrush) && c.background().style() != Qt::NoBrush)
        f.background = c.background().color().name(QColor::HexArgb);
    f.subscript = c.verticalAlignment() == QTextCharFormat::AlignSubScript;
    f.superscript = c.verticalAlignment() == QTextCharFormat::AlignSuperScript;
    return f;
}

// Bullet and Numbered fall to the default because their list alone tells them apart; the two
// checkbox kinds need the marker here and a list too. Heading levels are forced into 1 to 3, so 5
// becomes 3.
QTextBlockFormat blockFormatOf(const BlockFormat &b) {
    QTextBlockFormat f;
    switch (b.kind) {
    case BlockKind::Heading: f.setHeadingLevel(std::clamp(b.level, 1, 3)); break;
    case BlockKind::Quote:
        // The quote level is what blockKindOf reads; the margin only indents the block on screen.
        f.setProperty(QTextFormat::BlockQuoteLevel, 1);
        f.setLeftMargin(kQuoteIndentPx);
        break;
    case BlockKind::Code: f.setProperty(QTextFormat::BlockCodeFence, QChar(u'`')); break;
    case BlockKind::Checked: f.setMarker(QTextBlockFormat::MarkerType::Checked); break;
    case BlockKind::Unchecked: f.setMarker(QTextBlockFormat::MarkerType::Unchecked); break;
    default: break;
    }
    return f;
}

// An embed takes up one object replacement character, which lets the cursor pass over it or delete
// it as a single character.
void insertEmbed(QTextCursor &cursor, const Piece &piece) {
    if (piece.kind == PieceKind::Image) {
        QTextImageFormat image;
        image.setName(piece.text);
        cursor.insertImage(image);
        return;
    }
    QTextCharFormat object;
    object.setObjectType(piece.kind == PieceKind::Video ? kVideoObject : kDividerObject);
    object.setProperty(kEmbedDataProperty, piece.text);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
}

// The list is looked at first, and the marker before the list style, because checkbox lines sit in
// disc lists and would otherwise read as bullets.
BlockFormat blockKindOf(const QTextBlock &block) {
    const QTextBlockFormat f = block.blockFormat();
    if (QTextList *list = block.textList()) {
        // List indents start at 1 and model levels at 0, so indent 3 is level 2; a list with
        // indent 0 also gives level 0.
        const int level = std::max(0, list->format().indent() - 1);
        if (f.marker() == QTextBlockFormat::MarkerType::Checked)
            return {BlockKind::Checked, level};
        if (f.marker() == QTextBlockFormat::MarkerType::Unchecked)
            return {BlockKind::Unchecked, level};
        return {list->format().style() == QTextListFormat::ListDecimal ? BlockKind::Numbered : BlockKind::Bullet, level};
    }
    // Levels above 3 do not exist in the model, so such a heading is read as a default block.
    if (f.headingLevel() > 0)
        return f.headingLevel() <= 3 ? BlockFormat{BlockKind::Heading, f.headingLevel()} : BlockFormat{};
    if (f.hasProperty(QTextFormat::BlockCodeFence))
        return {BlockKind::Code, 0};
    if (f.intProperty(QTextFormat::BlockQuoteLevel) > 0)
        return {BlockKind::Quote, 0};
    return {};
}

}  // namespace

// A cleared document still has one empty block, so the first line fills that block and only later
// lines insert one.
void toTextDocument(const Document &document, QTextDocument &target) {
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    // One list per kind and indent within a run of items, so numbering continues.
    std::map<std::pair<bool, int>, QTextList *> lists;
    for (qsizetype i = 0; i < document.lines.size(); ++i) {
        const Line &line = document.lines[i];
        if (i > 0)
            cursor.insertBlock();
        // insertBlock() carries over the previous block's format, list membership included.
        // Setting fresh formats takes the block out of that list, and must happen before the list
        // step below, which would otherwise be undone.
        cursor.setBlockFormat(blockFormatOf(line.block));
        cursor.setBlockCharFormat(QTextCharFormat());
        if (isListKind(line.block.kind)) {
            const bool numbered = line.block.kind == BlockKind::Numbered;
            const int indent = std::max(0, line.block.level) + 1;
            // A new key yields a null pointer, which means the list has yet to be created.
            // Numbered items at levels 0, 0 share key {true, 1}; a bullet at level 1 between them
            // uses {false, 2}, and the second numbered item still shows 2.
            QTextList *&list = lists[{numbered, indent}];
            if (list)
                list->add(cursor.block());
            else {
                QTextListFormat format;
                format.setStyle(numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
                format.setIndent(indent);
                list = cursor.createList(format);
            }
        } else {
            // A line that is no list item ends the run, so numbering after it starts again at 1.
            lists.clear();
        }
        for (const Piece &piece : line.pieces) {
            if (piece.kind == PieceKind::Text)
                cursor.insertText(piece.text, charFormatOf(piece.format, line.block.kind, line.block.level));
            else
                insertEmbed(cursor, piece);
        }
    }
    cursor.endEditBlock();
}

// Each block gives one line, and an empty block gives a line without pieces.
Document fromTextDocument(const QTextDocument &source) {
    Document document;
    document.lines.clear();
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        Line line{blockKindOf(block), {}};
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            if (format.isImageFormat()) {
                // Neighbouring embeds with the same format share one fragment, so two equal images
                // in a row arrive as a text of two characters and must give two pieces.
                for (qsizetype n = 0; n < text.size(); ++n)
                    line.pieces.append(Piece::image(format.toImageFormat().name()));
                continue;
            }
            const int object = format.objectType();
            if (object == kVideoObject || object == kDividerObject) {
                const QString data = format.stringProperty(kEmbedDataProperty);
                for (qsizetype n = 0; n < text.size(); ++n)
                    line.pieces.append(object == kVideoObject ? Piece::video(data) : Piece::divider());
                continue;
            }
            InlineFormat inlineFormat = line.block.kind == BlockKind::Code ? InlineFormat{} : inlineFormatOf(format);
            // Fragments can differ in properties the model does not hold, such as two weights that
            // both read as bold; joining equal runs keeps them from splitting the text.
            if (!line.pieces.isEmpty() && line.pieces.last().kind == PieceKind::Text
                && line.pieces.last().format == inlineFormat)
                line.pieces.last().text += text;
            else
                line.pieces.append(Piece::run(text, inlineFormat));
        }
        document.lines.append(std::move(line));
    }
    if (document.lines.isEmpty())
        document.lines.append(Line{});
    return document;
}

}  // namespace post_body

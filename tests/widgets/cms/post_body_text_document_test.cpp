// The editor's QTextDocument and the post body model: a body survives the trip
// through the editor, and what an editor types reaches the stored form.

#include "widgets/cms/post_body_text_document.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

using namespace post_body;

// Sets one property on an otherwise default format, so a run that comes back changed points at the
// property that was lost. The setter is a plain function pointer, so the lambdas passed in can't
// capture anything.
InlineFormat editorFormat(void (*set)(InlineFormat &)) {
    InlineFormat f;
    set(f);
    return f;
}

// The level depends on the kind: 2 on a heading gives its rank, 1 on a list item nests it one step
// deeper.
Line editorLine(BlockKind kind, int level, QList<Piece> pieces) { return Line{{kind, level}, std::move(pieces)}; }

// Sends one body into the editor and back and compares the whole. Neighbouring runs differ in
// format on purpose, because QTextDocument joins adjacent text of equal format and two such runs
// would return as one piece.
TEST(PostBodyTextDocument, EveryBlockInlineFormatAndEmbedSurvivesTheEditor) {
    const Document body{{
        editorLine(BlockKind::Heading, 2, {Piece::run("Başlık")}),
        editorLine(BlockKind::Paragraph, 0,
                   {Piece::run("kalın", editorFormat([](InlineFormat &f) { f.bold = true; })),
                    Piece::run("eğik", editorFormat([](InlineFormat &f) { f.italic = true; })),
                    Piece::run("çizik", editorFormat([](InlineFormat &f) { f.strike = true; })),
                    Piece::run("kod", editorFormat([](InlineFormat &f) { f.code = true; })),
                    Piece::run("bağ", editorFormat([](InlineFormat &f) { f.link = "https://x.example/a b"; })),
                    Piece::run("alt", editorFormat([](InlineFormat &f) { f.underline = true; })),
                    Piece::run("yazı", editorFormat([](InlineFormat &f) {
                                   // Family and size share a run, so the two must also survive
                                   // together.
                                   f.fontFamily = "Serif";
                                   f.fontSize = 18;
                               })),
                    Piece::run("renk", editorFormat([](InlineFormat &f) {
                                   // Colours are written with eight digits, alpha first as in Qt's
                                   // ARGB names, so both are fully opaque.
                                   f.color = "#ffcc2200";
                                   f.background = "#ff112233";
                               })),
                    Piece::run("2", editorFormat([](InlineFormat &f) { f.subscript = true; })),
                    Piece::run("n", editorFormat([](InlineFormat &f) { f.superscript = true; }))}),
        editorLine(BlockKind::Quote, 0, {Piece::run("alıntı")}),
        editorLine(BlockKind::Code, 0, {Piece::run("int a = 1;")}),
        editorLine(BlockKind::Numbered, 0, {Piece::run("bir")}),
        editorLine(BlockKind::Bullet, 1, {Piece::run("iç")}),
        editorLine(BlockKind::Numbered, 0, {Piece::run("iki")}),
        editorLine(BlockKind::Checked, 0, {Piece::run("bitti")}),
        editorLine(BlockKind::Unchecked, 0, {Piece::run("kaldı")}),
        editorLine(BlockKind::Paragraph, 0,
                   {Piece::image("https://x.example/a.png"), Piece::image("https://x.example/b.png")}),
        editorLine(BlockKind::Paragraph, 0, {Piece::video("https://v.example/1")}),
        editorLine(BlockKind::Paragraph, 0, {Piece::divider()}),
        editorLine(BlockKind::Paragraph, 0, {}),
    }};
    QTextDocument editor;
    toTextDocument(body, editor);
    // The comparison includes the empty paragraph at the end, which must not be dropped.
    EXPECT_EQ(fromTextDocument(editor), body);
    // The numbered items around the nested one are one list, counted on.
    const QTextBlock second = editor.findBlockByNumber(6);
    // Blocks count from 0: heading, paragraph, quote, code, "bir", "iç", then "iki" as 6. A block
    // outside any list would give null here.
    ASSERT_NE(second.textList(), nullptr);
    // Item numbers count from 0 as well, so 1 is the second item; a new list begun after the
    // nested bullet would give 0.
    EXPECT_EQ(second.textList()->itemNumber(second), 1);
    EXPECT_TRUE(toMarkdown(fromTextDocument(editor)).contains(QStringLiteral("\n1. bir\n    - iç\n2. iki\n- [x] bitti\n")));
}

TEST(PostBodyTextDocument, WhatAnEditorTypesReachesTheStoredForm) {
    QTextDocument editor;
    QTextCursor cursor(&editor);
    cursor.insertText(QStringLiteral("Merhaba "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("dünya"), bold);
    // The plain format is given explicitly, since text inserted without one takes the format
    // before it and the full stop would become bold.
    cursor.insertText(QStringLiteral("."), QTextCharFormat());
    cursor.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // Turns the current block into the first item. The insertBlock() that follows copies the
    // block's format, so "ikinci" joins the same list.
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("madde"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("ikinci"));
    // A default block format belongs to no list, which is how "Son" leaves it.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Son"));
    // The full stop is stored with a backslash so that it can't be read as markup. Items of one
    // list follow each other directly, while a blank line parts the list from the paragraphs.
    EXPECT_EQ(toMarkdown(fromTextDocument(editor)), QStringLiteral("Merhaba **dünya**\\.\n\n- madde\n- ikinci\n\nSon\n\n"));
}

TEST(PostBodyTextDocument, TheEmptyEditorIsTheEmptyBody) {
    QTextDocument editor;
    // A QTextDocument always has at least one block, so a single empty block has to be read as no
    // lines at all. The way back leaves that one block and no text.
    EXPECT_EQ(fromTextDocument(editor), Document{});
    toTextDocument(Document{}, editor);
    EXPECT_EQ(editor.blockCount(), 1);
    EXPECT_TRUE(editor.toPlainText().isEmpty());
}

}  // namespace

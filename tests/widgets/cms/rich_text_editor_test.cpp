// The rich-text editor of the content screens on a real document: its
// toolbar, its keys, sentence capitals, the toolbar's formats reaching the stored form,
// pictures and embed code put in at the caret, and stored texts it can't read.

#include "widgets/cms/rich_text_editor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QShortcut>
#include <QTest>
#include <QTextBlock>

#include "support/gtest_printers.h"
#include "widgets/cms/post_body_text_document.h"

namespace {

// Puts an editor over a content object that the fixture owns. Tests act through the widget and
// mostly judge by the content's Markdown, so they check what would be stored and not what is
// painted.
class RichTextEditorTest : public ::testing::Test {
protected:
    // Calling it again puts a new editor over the same content. The new one is built before the
    // old one is destroyed, so for a moment both share the document.
    RichTextEditor* make(RichTextEditorOptions options = {}) {
        editor = std::make_unique<RichTextEditor>(&content, std::move(options));
        editor->resize(900, 500);
        return editor.get();
    }
    // Finds the button by its object name. A missing one ends only this helper, and the name is
    // printed to tell which it was.
    void pressTool(const char* name) {
        auto* button = editor->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    QString markdown() const { return content.toMarkdown(); }

    // Declared before the editor, which holds a pointer to it, and therefore destroyed after it.
    RichTextContent content;
    std::unique_ptr<RichTextEditor> editor;
};

TEST_F(RichTextEditorTest, TheToolbarKeepsItsOrderAndShowsOnlyTheGivenOwnButtons) {
    const QStringList common{
        u"richUndo"_qs,      u"richRedo"_qs,         u"richFontFamily"_qs, u"richFontSize"_qs,
        u"richBold"_qs,      u"richItalic"_qs,       u"richUnderline"_qs,  u"richStrike"_qs,
        u"richSubscript"_qs, u"richSuperscript"_qs,  u"richTextColor"_qs,  u"richBackground"_qs,
        u"richClearFormat"_qs, u"richHeading"_qs,    u"richNumbered"_qs,   u"richBullet"_qs,
        u"richChecklist"_qs, u"richCodeBlock"_qs,    u"richQuote"_qs,      u"richIndent"_qs,
        u"richOutdent"_qs,   u"richLink"_qs};
    // The last three buttons depend on their callbacks: one that is not given leaves its button
    // out, and the others keep their order.
    make({.onMediaLibrary = [] {}, .onEmbed = [] {}, .onCopyImageUrl = [] {}});
    const QStringList all =
        common + QStringList{u"richMediaLibrary"_qs, u"richEmbed"_qs, u"richCopyImageUrl"_qs};
    EXPECT_EQ(editor->toolNames(), all);
    make({.onMediaLibrary = [] {}});
    const QStringList withLibrary = common + QStringList{u"richMediaLibrary"_qs};
    EXPECT_EQ(editor->toolNames(), withLibrary);
    // Read-only takes away the whole toolbar, not just the optional buttons.
    make({.readOnly = true});
    EXPECT_TRUE(editor->toolNames().isEmpty());
    EXPECT_TRUE(editor->textEdit()->isReadOnly());
}

TEST_F(RichTextEditorTest, SentencesStartWithACapitalLetter) {
    make();
    editor->show();
    editor->textEdit()->setFocus();
    // Typed one key at a time with its text (the Turkish letters have no key code here).
    for (const QChar c : u"iyi günler. ışık! evet"_qs) {
        // The key carries its character only as text. Capitals follow Turkish rules: "i" becomes
        // "İ" and "ı" becomes "I", at the start of the text and after a full stop or an
        // exclamation mark with a blank.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor->textEdit(), &press);
    }
    EXPECT_EQ(content.document()->toPlainText(), u"İyi günler. Işık! Evet"_qs);
}

TEST_F(RichTextEditorTest, ToolbarFormatsReachTheStoredForm) {
    make();
    QTextCursor cursor = editor->textEdit()->textCursor();
    cursor.insertText(u"Başlık"_qs);
    // textCursor() returns a copy, so the caret of the text area moves only when the cursor is set
    // back. The toolbar works at that caret.
    editor->textEdit()->setTextCursor(cursor);
    auto* heading = editor->findChild<QComboBox*>(u"richHeading"_qs);
    ASSERT_NE(heading, nullptr);
    heading->setCurrentIndex(1);
    // Changing the index from code does not emit activated(), which QComboBox sends only for a
    // user's choice, so the test emits it itself. Index 1 becomes "## " in the stored form.
    Q_EMIT heading->activated(1);
    cursor.insertBlock();
    editor->textEdit()->setTextCursor(cursor);
    // insertBlock() copies the heading's format to the new line, so another entry is chosen there
    // before the bullet is pressed; the stored item then has no heading mark.
    heading->setCurrentIndex(3);
    Q_EMIT heading->activated(3);
    pressTool("richBullet");
    editor->textEdit()->insertPlainText(u"madde"_qs);
    EXPECT_EQ(markdown(), u"## Başlık\n- madde\n\n"_qs);
}

TEST_F(RichTextEditorTest, TheUsualKeysFormatAndUndoFromTheKeyboard) {
    make();
    editor->show();
    // Qt runs a window shortcut only in the active window, so without this the rival shortcut
    // below could stay silent for the wrong reason.
    QApplication::setActiveWindow(editor.get());
    RichTextEdit* edit = editor->textEdit();
    edit->setFocus();
    edit->insertPlainText(u"Kalın yazı"_qs);
    edit->selectAll();
    // A window's own Ctrl+B must not take the key from the text area.
    int windowShortcut = 0;
    // Counts how often the window would have taken Ctrl+B; it must stay at 0 while the text area
    // handles the key.
    auto* shortcut = new QShortcut(QKeySequence::Bold, editor.get(), [&] { ++windowShortcut; });
    shortcut->setContext(Qt::WindowShortcut);
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(markdown(), u"**Kalın yazı**\n\n"_qs);
    EXPECT_EQ(windowShortcut, 0);
    QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier);
    // With both formats set, bold is written outside italic, whichever came first.
    EXPECT_EQ(markdown(), u"**_Kalın yazı_**\n\n"_qs);
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(markdown(), u"_Kalın yazı_\n\n"_qs);
    // Undo takes back one format change at a time: bold returns while italic stays.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(markdown(), u"**_Kalın yazı_**\n\n"_qs);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(markdown(), u"_Kalın yazı_\n\n"_qs);
    // Undone once more so that Ctrl+Y has something to redo; it must do the same as Ctrl+Shift+Z.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(markdown(), u"_Kalın yazı_\n\n"_qs);
    // A read-only text takes no formats from the keyboard.
    edit->setReadOnly(true);
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(markdown(), u"_Kalın yazı_\n\n"_qs);
}

TEST_F(RichTextEditorTest, PicturesGoInOneUnderAnotherBeforeTheFollowingText) {
    make();
    QTextCursor cursor = editor->textEdit()->textCursor();
    cursor.insertText(u"önce sonra"_qs);
    // Position 5 lies just behind "önce ", four letters and a blank, so the pictures split the
    // text there. The first stays on that line, the second gets its own, and "sonra" moves to a
    // line after them.
    editor->insertImages({u"https://x.example/1.png"_qs, u"https://x.example/2.png"_qs}, 5);
    EXPECT_EQ(markdown(), u"önce ![](https://x.example/1.png)\n\n![](https://x.example/2.png)\n\nsonra\n\n"_qs);
    // Starts as false so that the true checked below must come from the call. The caret is left on
    // the last picture's line, hence the address of 2.png.
    bool plain = false;
    EXPECT_EQ(editor->imageOnCaretLine(&plain), std::optional<QString>(u"https://x.example/2.png"_qs));
    EXPECT_TRUE(plain);
}

TEST_F(RichTextEditorTest, PicturesGoToTheEndWhileTheCaretWasNeverPlaced) {
    make();
    // Writes through a cursor of its own, so the text area's caret is never placed. The insertion
    // point is then the end of the text, 5 for the five letters of "metin".
    QTextCursor(content.document()).insertText(u"metin"_qs);
    EXPECT_FALSE(editor->textEdit()->hasCaret());
    EXPECT_EQ(editor->insertionPoint(), 5);
}

TEST_F(RichTextEditorTest, EmbedCodeIsPlainTextOnItsOwnLine) {
    make();
    editor->textEdit()->insertPlainText(u"ab"_qs);
    QTextCursor cursor = editor->textEdit()->textCursor();
    // Between "a" and "b", so the embed has to break the line on both sides to stand alone.
    cursor.setPosition(1);
    editor->textEdit()->setTextCursor(cursor);
    editor->insertEmbedCode(u"<script>x</script>"_qs);
    QStringList lines;
    for (QTextBlock block = content.document()->begin(); block.isValid(); block = block.next()) {
        lines.append(block.text());
    }
    // The document holds a marker text made from the code, not the code as markup.
    EXPECT_EQ(lines, (QStringList{u"a"_qs, post_body::embedMarker(u"<script>x</script>"_qs), u"b"_qs}));
    EXPECT_FALSE(markdown().contains(u"<script"_qs));
}

TEST_F(RichTextEditorTest, AStoredTextItCannotReadLeavesAnEmptyDocumentAndSaysSo) {
    EXPECT_TRUE(content.load(u"İlk *paragraf*\n\n- - -\n"_qs));
    const post_body::Document read = post_body::fromTextDocument(*content.document());
    // The blank line only separates the two blocks and is not a line of its own; "- - -" is read
    // as a divider, not as a list.
    ASSERT_EQ(read.lines.size(), 2);
    EXPECT_EQ(read.lines[1].pieces, QList<post_body::Piece>{post_body::Piece::divider()});
    // No stored text is a valid state: the load succeeds and empties the document.
    EXPECT_TRUE(content.load(std::nullopt));
    EXPECT_TRUE(content.document()->isEmpty());
    // Fills the document again, so that the emptiness checked at the end comes from the failed
    // load.
    content.load(u"yazı"_qs);
    // A reader that gives up on any text. The same word that loaded a moment ago now makes load()
    // return false, and the earlier text is not left standing.
    content.setReader([](const QString&) { return std::nullopt; });
    EXPECT_FALSE(content.load(u"yazı"_qs));
    EXPECT_TRUE(content.document()->isEmpty());
}

}  // namespace

// The rich-text editor of the content screens: a toolbar over a text editor
// whose document is kept by the screen (so it outlives the form's widgets),
// read from and written to the stored Markdown of a post or parameter body.
#pragma once

#include "models/cms/post_body.h"

#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFormat>
#include <QTextObjectInterface>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTextCursor;

namespace rich_text {

using MarkdownReader = std::function<std::optional<post_body::Document>(const QString&)>;

}  // namespace rich_text

// A divider of the editor: a thin rule across the text with room above and below.
class RichDividerObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit RichDividerObject(QTextDocument* document);
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat&) override;

private:
    QTextDocument* m_document;
};

// A video of the editor: a dark frame with a play sign and the video's address.
class RichVideoObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override;
};

// The editor's document: images are looked up by their URL and loaded through
// NetworkImageLoader, shown scaled to the editor's width.
class RichTextDocument : public QTextDocument {
    Q_OBJECT

public:
    static constexpr int kMaxImageWidth = 520;
    static constexpr int kPlaceholderWidth = 160;
    static constexpr int kPlaceholderHeight = 90;

    explicit RichTextDocument(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QHash<QString, QImage> m_images;
    QSet<QString> m_loading;
};

// The body being edited, kept by its screen while the screen lives.
class RichTextContent : public QObject {
    Q_OBJECT

public:
    explicit RichTextContent(QObject* parent = nullptr);

    RichTextDocument* document() const { return m_document; }

    // Replaces the document with the stored text (empty for none or an empty
    // text). False, the document left empty, when the text cannot be read.
    bool load(const std::optional<QString>& markdown);
    QString toMarkdown() const;
    void clear();
    // The reader of stored texts (the CommonMark reader unless set).
    void setReader(rich_text::MarkdownReader reader);

private:
    RichTextDocument* m_document;
    rich_text::MarkdownReader m_reader;
};

// The text area: starts each sentence with a capital letter.
class RichTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit RichTextEdit(QWidget* parent = nullptr);

    // A key that runs a tool of the toolbar (Ctrl+B for bold): the area takes
    // it before any shortcut of the window.
    void addToolKey(QKeySequence::StandardKey key, std::function<void()> action) {
        m_toolKeys.emplace_back(key, std::move(action));
    }

    // Whether the caret was ever placed (the area had the focus).
    bool hasCaret() const { return m_hadFocus; }
    // Whether a letter typed at `cursor` starts a sentence.
    static bool startsSentence(const QTextCursor& cursor);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    const std::function<void()>* toolFor(const QKeyEvent* event) const;

    bool m_hadFocus = false;
    std::vector<std::pair<QKeySequence::StandardKey, std::function<void()>>> m_toolKeys;
};

struct RichTextEditorOptions {
    // The screen's own buttons after the common ones; a button without an
    // action is not shown.
    std::function<void()> onMediaLibrary{};  // "Medya Kütüphanesi"
    std::function<void()> onEmbed{};         // "Gömülü İçerik (Video, Sosyal Medya)"
    std::function<void()> onCopyImageUrl{};  // "Seçili Resmin Adresini Kopyala"
    // Without the toolbar; the text can't be changed.
    bool readOnly = false;
};

// The toolbar (framed by AppEditorToolbar) over the text area (framed by
// AppEditorBody), both on the content's document.
class RichTextEditor : public QWidget {
    Q_OBJECT

public:
    RichTextEditor(RichTextContent* content, RichTextEditorOptions options,
                   QWidget* parent = nullptr);

    RichTextEdit* textEdit() const { return m_edit; }
    QWidget* toolbar() const { return m_toolbar; }
    // The toolbar's buttons in their order, by object name.
    QStringList toolNames() const;

    // Where pictures go: the caret, or the end when the caret was never placed.
    int insertionPoint() const;
    // Each URL as a picture of its own line from `position` on, in order; the
    // caret ends behind the last one.
    void insertImages(const QStringList& urls, int position);
    // The embed marker of `code` on a line of its own at the caret, as text.
    void insertEmbedCode(const QString& code);
    // The first picture of the caret's line; none when the line has none.
    // `plainLine` tells whether the caret is in a plain line at all.
    std::optional<QString> imageOnCaretLine(bool* plainLine) const;

private:
    QWidget* buildToolbar();
    void addTool(const QString& name, char32_t glyph, const QString& tip,
                 std::function<void()> action,
                 std::optional<QKeySequence::StandardKey> key = std::nullopt);
    void mergeFormat(const QTextCharFormat& format);
    void toggleList(QTextListFormat::Style style, std::optional<QTextBlockFormat::MarkerType> marker);
    void setHeading(int level);
    void toggleBlockProperty(int property, const QVariant& on);
    void changeIndent(int delta);
    void pickColor(bool background);
    void askLink();

    RichTextContent* m_content;
    RichTextEditorOptions m_options;
    RichTextEdit* m_edit;
    QWidget* m_toolbar = nullptr;
    QList<QWidget*> m_tools;
};

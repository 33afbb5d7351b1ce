/*
 * Edits formatted post text: a toolbar of tools over a text area, both working on one document
 * that a content object keeps. Stored Markdown passes through the content's reader into the
 * document, and toMarkdown turns the document back into text. Tools change the document through
 * text cursors, so their edits can be undone, and some also answer to a key pressed in the text
 * area. Pictures are named by their address; the document shows a placeholder at once and swaps in
 * the loaded picture later. Dividers and videos are text objects drawn by handlers that the
 * document registers on its layout.
 */
#include "widgets/cms/rich_text_editor.h"

#include "config/app_tokens.h"
#include "util/mount_guard.h"
#include "widgets/app_editor_body.h"
#include "widgets/app_editor_toolbar.h"
#include "widgets/cms/post_body_text_document.h"
#include "widgets/cms/text_prompt_dialog.h"
#include "widgets/glyph_button.h"
#include "widgets/network_image_loader.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextObjectInterface>
#include <QVBoxLayout>

namespace {

constexpr int kRichToolGlyphSize = 18;
// Room above and below the one-pixel rule, so a divider takes 2 * 8 + 1 = 17 pixels of height.
constexpr int kRichDividerSpace = 8;
constexpr int kRichVideoWidth = 320;
constexpr int kRichVideoHeight = 180;

// Stands in for a picture that is still loading or could not be loaded. The low alpha (60 of 255)
// lets the page background show through.
QImage richPlaceholderImage() {
    QImage image(RichTextDocument::kPlaceholderWidth, RichTextDocument::kPlaceholderHeight,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128, 60));
    return image;
}

// A line counts as plain when it is in no list and has no heading level, code fence or quote
// level. Character formats such as bold play no part.
bool richIsPlainLine(const QTextBlock& block) {
    const QTextBlockFormat f = block.blockFormat();
    return !block.textList() && f.headingLevel() == 0 &&
           !f.hasProperty(QTextFormat::BlockCodeFence) &&
           f.intProperty(QTextFormat::BlockQuoteLevel) == 0;
}

// The glyphs of the toolbar (icon font code points).
namespace rich_glyphs {
constexpr char32_t kUndo = 0xE166;
constexpr char32_t kRedo = 0xE15A;
constexpr char32_t kBold = 0xE238;
constexpr char32_t kItalic = 0xE23F;
constexpr char32_t kUnderline = 0xE249;
constexpr char32_t kStrike = 0xE257;
constexpr char32_t kSubscript = 0xF111;
constexpr char32_t kSuperscript = 0xF112;
constexpr char32_t kTextColor = 0xE23C;
constexpr char32_t kBackground = 0xE23A;
constexpr char32_t kClear = 0xE239;
constexpr char32_t kNumbered = 0xE242;
constexpr char32_t kBullet = 0xE241;
constexpr char32_t kChecklist = 0xE6B1;
constexpr char32_t kCode = 0xE86F;
constexpr char32_t kQuote = 0xE244;
constexpr char32_t kIndent = 0xE23E;
constexpr char32_t kOutdent = 0xE23D;
constexpr char32_t kLink = 0xE157;
constexpr char32_t kImage = 0xE3F4;
constexpr char32_t kEmbed = 0xE04A;
constexpr char32_t kCopy = 0xE14D;
}  // namespace rich_glyphs

// Built on the first call and shared from then on, so the returned reference stays valid while the
// program runs.
const QList<QColor>& richPalette() {
    static const QList<QColor> colors{QColor(0x00, 0x00, 0x00), QColor(0x61, 0x61, 0x61),
                                      QColor(0xD3, 0x2F, 0x2F), QColor(0xF5, 0x7C, 0x00),
                                      QColor(0xFB, 0xC0, 0x2D), QColor(0x38, 0x8E, 0x3C),
                                      QColor(0x00, 0x97, 0xA7), QColor(0x19, 0x76, 0xD2),
                                      QColor(0x7B, 0x1F, 0xA2), QColor(0xFF, 0xFF, 0xFF)};
    return colors;
}

}  // namespace

// The document is also the QObject parent, so the handler is deleted with it and m_document can't
// outlive its target.
RichDividerObject::RichDividerObject(QTextDocument* document) : QObject(document), m_document(document) {}

// Spans the text width less both margins and 4 pixels of slack: at a text width of 600 and a
// margin of 4 that is 600 - 8 - 4 = 588. The minimum of 40 also covers a document without a set
// width, where textWidth() is -1.
QSizeF RichDividerObject::intrinsicSize(QTextDocument*, int, const QTextFormat&) {
    const qreal width =
        std::max<qreal>(40, m_document->textWidth() - 2 * m_document->documentMargin() - 4);
    return {width, qreal(2 * kRichDividerSpace + 1)};
}

// The color is asked for at each paint instead of being stored, so a repaint shows the current
// token value.
void RichDividerObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                   const QTextFormat&) {
    painter->fillRect(QRectF(rect.left(), rect.top() + kRichDividerSpace, rect.width(), 1),
                      AppTokens::border());
}

// A fixed 16:9 frame; unlike the divider it doesn't follow the width of the text.
QSizeF RichVideoObject::intrinsicSize(QTextDocument*, int, const QTextFormat&) {
    return {qreal(kRichVideoWidth), qreal(kRichVideoHeight)};
}

void RichVideoObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                 const QTextFormat& format) {
    // The painter belongs to the layout, which goes on drawing text with it; without save and
    // restore the pen, brush and antialiasing set here would carry over.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x20, 0x20, 0x24));
    painter->drawRoundedRect(rect, 6, 6);
    const QPointF c = rect.center();
    QPolygonF play;
    // The triangle reaches 14 pixels left and 18 right of the center, because its visual weight
    // lies on the left side.
    play << QPointF(c.x() - 14, c.y() - 18) << QPointF(c.x() - 14, c.y() + 18)
         << QPointF(c.x() + 18, c.y());
    painter->setBrush(QColor(255, 255, 255, 220));
    painter->drawPolygon(play);
    painter->setPen(QColor(255, 255, 255, 180));
    const QString url = format.stringProperty(post_body::kEmbedDataProperty);
    // A strip 20 pixels high at the bottom: in a frame of 320 x 180 it runs from y 154 to 174 and
    // is 304 wide. Eliding in the middle keeps both the start and the end of a long address
    // readable.
    const QRectF line = rect.adjusted(8, rect.height() - 26, -8, -6);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(url, Qt::ElideMiddle, int(line.width())));
    painter->restore();
}

// The handlers are tied to this layout object: setting another layout on the document would lose
// them, and dividers and videos would no longer be drawn. Both are children of the document.
RichTextDocument::RichTextDocument(QObject* parent) : QTextDocument(parent) {
    documentLayout()->registerHandler(post_body::kDividerObject, new RichDividerObject(this));
    documentLayout()->registerHandler(post_body::kVideoObject, new RichVideoObject(this));
}

// Called by Qt when it has no resource for a name, during layout or painting, so it must not wait.
// It answers with the finished picture or the placeholder and starts the load in the background.
QVariant RichTextDocument::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource) {
        return QTextDocument::loadResource(type, name);
    }
    const QString key = name.toString();
    if (const auto found = m_images.constFind(key); found != m_images.constEnd()) {
        return *found;
    }
    // An address stays in m_loading after its load ends, so one document loads it at most once
    // however often it is asked for.
    if (!m_loading.contains(key) && NetworkImageLoader::isLoadable(name)) {
        m_loading.insert(key);
        QPointer<RichTextDocument> self(this);
        // The coroutine takes its values as parameters, not captures: the lambda object is gone
        // after this statement, while parameters are kept in the coroutine's frame across the
        // co_await.
        [](QPointer<RichTextDocument> document, QUrl url, QString address) -> QCoro::Task<> {
            QCoro::Task<QImage> loading = NetworkImageLoader::instance().load(url);
            QImage image = co_await std::move(loading);
            // The document may have been deleted during the load; the QPointer is null then and no
            // member may be touched.
            if (!document) {
                co_return;
            }
            // A failed load is stored as the placeholder too, so later requests find an answer in
            // m_images. Wider pictures are scaled down with their proportions, 1040 x 600 to 520 x
            // 300, and smaller ones keep their size.
            if (image.isNull()) {
                image = richPlaceholderImage();
            } else if (image.width() > kMaxImageWidth) {
                image = image.scaledToWidth(kMaxImageWidth, Qt::SmoothTransformation);
            }
            document->m_images.insert(address, image);
            // A resource added this way takes precedence over the placeholder Qt cached from the
            // first answer. It has to happen before the document is marked dirty, as the new
            // layout asks for the picture again.
            document->addResource(QTextDocument::ImageResource, url, image);
            // The picture changes the size of its line.
            document->markContentsDirty(0, document->characterCount());
        }(self, name, key);
    }
    return richPlaceholderImage();
}

RichTextContent::RichTextContent(QObject* parent)
    : QObject(parent)
    , m_document(new RichTextDocument(this))
    , m_reader([](const QString& text) { return post_body::fromMarkdown(text); }) {}

// Missing or empty text is a valid empty body and gives true without asking the reader; false
// means the reader gave no document. The old content is gone in either case.
bool RichTextContent::load(const std::optional<QString>& markdown) {
    if (!markdown || markdown->isEmpty()) {
        clear();
        return true;
    }
    const std::optional<post_body::Document> read = m_reader(*markdown);
    if (!read) {
        clear();
        return false;
    }
    post_body::toTextDocument(*read, *m_document);
    // Loading must not be undoable, or the first undo would bring back the text that was there
    // before.
    m_document->clearUndoRedoStacks();
    return true;
}

QString RichTextContent::toMarkdown() const {
    return post_body::toMarkdown(post_body::fromTextDocument(*m_document));
}

void RichTextContent::clear() {
    m_document->clear();
    m_document->clearUndoRedoStacks();
}

// Used from the next load on; a text already in the document is not read again. The reader must be
// callable, since load calls it without a check.
void RichTextContent::setReader(rich_text::MarkdownReader reader) {
    m_reader = std::move(reader);
}

RichTextEdit::RichTextEdit(QWidget* parent) : QTextEdit(parent) {
    // Pasted or dropped text comes in without its foreign formatting. The tools are not affected,
    // as they format through cursors.
    setAcceptRichText(false);
    setObjectName(QStringLiteral("richTextEdit"));
    setFrameShape(QFrame::NoFrame);
}

// Walks back from the cursor over spaces to the nearest other character, within the same
// paragraph. After "Geldi. " it finds the full stop and gives true, after "Geldi " it finds the i
// and gives false. With nothing but spaces before the cursor, a paragraph start counts as a
// sentence start.
bool RichTextEdit::startsSentence(const QTextCursor& cursor) {
    const QString before = cursor.block().text().left(cursor.positionInBlock());
    for (qsizetype i = before.size() - 1; i >= 0; --i) {
        const QChar c = before.at(i);
        if (c.isSpace()) {
            continue;
        }
        return c == u'.' || c == u'!' || c == u'?';
    }
    return true;
}

// The result points into m_toolKeys, so it is good only until the next addToolKey. A read-only
// area has no tools, which leaves the keys to the normal handling.
const std::function<void()>* RichTextEdit::toolFor(const QKeyEvent* event) const {
    if (isReadOnly()) {
        return nullptr;
    }
    for (const auto& [key, tool] : m_toolKeys) {
        if (event->matches(key)) {
            return &tool;
        }
    }
    return nullptr;
}

bool RichTextEdit::event(QEvent* event) {
    // Qt sends this event before it looks for a matching shortcut. Accepting it makes the key
    // arrive as an ordinary key press, and keyPressEvent then runs the tool; running it here as
    // well would apply it twice.
    if (event->type() == QEvent::ShortcutOverride && toolFor(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void RichTextEdit::keyPressEvent(QKeyEvent* event) {
    if (const std::function<void()>* tool = toolFor(event)) {
        (*tool)();
        event->accept();
        return;
    }
    const QString text = event->text();
    // Just a single lowercase letter typed without Ctrl or Alt is raised. Pasted text doesn't come
    // through here, and a letter typed with Shift is uppercase already.
    if (!isReadOnly() && text.size() == 1 && text.at(0).isLower() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        startsSentence(textCursor())) {
        // The Turkish locale matters for the dotted i: it becomes İ, where the default rules would
        // give I. Inserting through the cursor replaces a selection, as normal typing does.
        textCursor().insertText(QLocale(QLocale::Turkish, QLocale::Turkey).toUpper(text));
        // The base class is skipped for this key, so the scrolling it would do has to be done
        // here.
        ensureCursorVisible();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextEdit::focusInEvent(QFocusEvent* event) {
    // Set once and not taken back when the focus leaves; insertionPoint relies on it to tell a
    // chosen caret from the initial position 0.
    m_hadFocus = true;
    QTextEdit::focusInEvent(event);
}

RichTextEditor::RichTextEditor(RichTextContent* content, RichTextEditorOptions options,
                               QWidget* parent)
    : QWidget(parent), m_content(content), m_options(std::move(options)), m_edit(new RichTextEdit) {
    setObjectName(QStringLiteral("richTextEditor"));
    // The text area doesn't become the owner: the document stays a child of the content, which
    // must therefore live as long as this editor is in use.
    m_edit->setDocument(content->document());
    m_edit->setReadOnly(m_options.readOnly);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // In read-only mode m_toolbar stays null and m_tools empty. Otherwise the text area must exist
    // before this call, since tools with a key register it there.
    if (!m_options.readOnly) {
        column->addWidget(new AppEditorToolbar(buildToolbar()));
    }
    column->addWidget(new AppEditorBody(m_edit));
}

QStringList RichTextEditor::toolNames() const {
    QStringList names;
    for (QWidget* tool : m_tools) {
        names.append(tool->objectName());
    }
    return names;
}

// Appends to the layout of m_toolbar, so buildToolbar has to create both first. The order of the
// calls is the order on screen and in toolNames.
void RichTextEditor::addTool(const QString& name, char32_t glyph, const QString& tip,
                             std::function<void()> action,
                             std::optional<QKeySequence::StandardKey> key) {
    if (key) {
        // The key gets a copy of the action; the original is moved into the click handler below,
        // so this has to come first.
        m_edit->addToolKey(*key, action);
    }
    auto* button = new GlyphButton(glyph, kRichToolGlyphSize, AppTokens::textSecondary());
    button->setColorSource([] { return AppTokens::textSecondary(); });
    button->setObjectName(name);
    button->setToolTip(tip);
    // A click leaves the focus in the text area, and the user can go on typing with the format
    // just chosen.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    m_toolbar->layout()->addWidget(button);
    m_tools.append(button);
}

QWidget* RichTextEditor::buildToolbar() {
    m_toolbar = new QWidget;
    m_toolbar->setObjectName(QStringLiteral("richTextToolbar"));
    auto* row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(2);
    using namespace rich_glyphs;
    addTool(QStringLiteral("richUndo"), kUndo, QStringLiteral("Geri Al"), [this] { m_edit->undo(); });
    addTool(QStringLiteral("richRedo"), kRedo, QStringLiteral("Yinele"), [this] { m_edit->redo(); });

    auto* family = new QFontComboBox;
    family->setObjectName(QStringLiteral("richFontFamily"));
    family->setToolTip(QStringLiteral("Yazı Tipi"));
    family->setFocusPolicy(Qt::NoFocus);
    family->setMaximumWidth(150);
    // textActivated fires for a choice by the user, not for changes made by code, so setting up
    // the box formats nothing.
    connect(family, &QFontComboBox::textActivated, this, [this](const QString& name) {
        QTextCharFormat f;
        f.setFontFamilies({name});
        mergeFormat(f);
    });
    row->addWidget(family);
    m_tools.append(family);
    auto* size = new QComboBox;
    size->setObjectName(QStringLiteral("richFontSize"));
    size->setToolTip(QStringLiteral("Yazı Boyutu"));
    size->setFocusPolicy(Qt::NoFocus);
    for (int points : {10, 12, 14, 16, 18, 24, 32}) {
        size->addItem(QString::number(points), points);
    }
    // Index 1 is the entry 12. Only the display is set: activated doesn't fire for it, and the
    // document keeps its own size.
    size->setCurrentIndex(1);
    connect(size, &QComboBox::activated, this, [this, size](int index) {
        QTextCharFormat f;
        f.setFontPointSize(size->itemData(index).toInt());
        mergeFormat(f);
    });
    row->addWidget(size);
    m_tools.append(size);

    addTool(QStringLiteral("richBold"), kBold, QStringLiteral("Kalın"), [this] {
        QTextCharFormat f;
        // Any weight from Bold up goes back to Normal, and anything lighter, a half-bold included,
        // becomes Bold.
        f.setFontWeight(m_edit->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        mergeFormat(f);
    }, QKeySequence::Bold);
    addTool(QStringLiteral("richItalic"), kItalic, QStringLiteral("İtalik"), [this] {
        QTextCharFormat f;
        f.setFontItalic(!m_edit->fontItalic());
        mergeFormat(f);
    }, QKeySequence::Italic);
    addTool(QStringLiteral("richUnderline"), kUnderline, QStringLiteral("Altı Çizili"), [this] {
        QTextCharFormat f;
        f.setFontUnderline(!m_edit->fontUnderline());
        mergeFormat(f);
    }, QKeySequence::Underline);
    addTool(QStringLiteral("richStrike"), kStrike, QStringLiteral("Üstü Çizili"), [this] {
        QTextCharFormat f;
        // QTextEdit has no getter of its own for strike-out, so the format at the caret is asked.
        f.setFontStrikeOut(!m_edit->currentCharFormat().fontStrikeOut());
        mergeFormat(f);
    });
    // Pressing the same tool again returns to normal. Pressing the other one switches over,
    // because a format holds a single vertical alignment. The tools below hold copies of this
    // lambda, as it is gone when the method returns.
    const auto vertical = [this](QTextCharFormat::VerticalAlignment wanted) {
        QTextCharFormat f;
        f.setVerticalAlignment(m_edit->currentCharFormat().verticalAlignment() == wanted
                                   ? QTextCharFormat::AlignNormal
                                   : wanted);
        mergeFormat(f);
    };
    addTool(QStringLiteral("richSubscript"), kSubscript, QStringLiteral("Alt Simge"),
            [vertical] { vertical(QTextCharFormat::AlignSubScript); });
    addTool(QStringLiteral("richSuperscript"), kSuperscript, QStringLiteral("Üst Simge"),
            [vertical] { vertical(QTextCharFormat::AlignSuperScript); });
    addTool(QStringLiteral("richTextColor"), kTextColor, QStringLiteral("Yazı Rengi"),
            [this] { pickColor(false); });
    addTool(QStringLiteral("richBackground"), kBackground, QStringLiteral("Arka Plan Rengi"),
            [this] { pickColor(true); });
    addTool(QStringLiteral("richClearFormat"), kClear, QStringLiteral("Biçimi Temizle"), [this] {
        QTextCursor cursor = m_edit->textCursor();
        if (cursor.hasSelection()) {
            // The empty format is set, not merged: merging would change nothing. Links and colors
            // go as well, while what belongs to the line, such as its heading level or list,
            // stays.
            cursor.setCharFormat(QTextCharFormat());
        }
        m_edit->setCurrentCharFormat(QTextCharFormat());
    });

    auto* heading = new QComboBox;
    heading->setObjectName(QStringLiteral("richHeading"));
    heading->setToolTip(QStringLiteral("Başlık"));
    heading->setFocusPolicy(Qt::NoFocus);
    heading->addItem(QStringLiteral("Başlık 1"), 1);
    heading->addItem(QStringLiteral("Başlık 2"), 2);
    heading->addItem(QStringLiteral("Başlık 3"), 3);
    heading->addItem(QStringLiteral("Normal"), 0);
    // Index 3 is "Normal". The level is read from the item's data, where 0 means no heading, and
    // not from its index.
    heading->setCurrentIndex(3);
    connect(heading, &QComboBox::activated, this,
            [this, heading](int index) { setHeading(heading->itemData(index).toInt()); });
    row->addWidget(heading);
    m_tools.append(heading);

    addTool(QStringLiteral("richNumbered"), kNumbered, QStringLiteral("Numaralı Liste"),
            [this] { toggleList(QTextListFormat::ListDecimal, std::nullopt); });
    addTool(QStringLiteral("richBullet"), kBullet, QStringLiteral("Madde İşaretli Liste"),
            [this] { toggleList(QTextListFormat::ListDisc, std::nullopt); });
    // Shares the disc style with the bullet list; the marker alone tells the two apart in
    // toggleList.
    addTool(QStringLiteral("richChecklist"), kChecklist, QStringLiteral("Kontrol Listesi"),
            [this] { toggleList(QTextListFormat::ListDisc, QTextBlockFormat::MarkerType::Unchecked); });
    addTool(QStringLiteral("richCodeBlock"), kCode, QStringLiteral("Kod Bloğu"),
            [this] { toggleBlockProperty(QTextFormat::BlockCodeFence, QChar(u'`')); });
    addTool(QStringLiteral("richQuote"), kQuote, QStringLiteral("Alıntı"),
            [this] { toggleBlockProperty(QTextFormat::BlockQuoteLevel, 1); });
    addTool(QStringLiteral("richIndent"), kIndent, QStringLiteral("Girintiyi Artır"),
            [this] { changeIndent(1); });
    addTool(QStringLiteral("richOutdent"), kOutdent, QStringLiteral("Girintiyi Azalt"),
            [this] { changeIndent(-1); });
    addTool(QStringLiteral("richLink"), kLink, QStringLiteral("Bağlantı"), [this] { askLink(); });
    if (m_options.onMediaLibrary) {
        addTool(QStringLiteral("richMediaLibrary"), kImage, QStringLiteral("Medya Kütüphanesi"),
                m_options.onMediaLibrary);
    }
    if (m_options.onEmbed) {
        addTool(QStringLiteral("richEmbed"), kEmbed,
                QStringLiteral("Gömülü İçerik (Video, Sosyal Medya)"), m_options.onEmbed);
    }
    if (m_options.onCopyImageUrl) {
        addTool(QStringLiteral("richCopyImageUrl"), kCopy,
                QStringLiteral("Seçili Resmin Adresini Kopyala"), m_options.onCopyImageUrl);
    }
    row->addStretch(1);
    return m_toolbar;
}

// Changes only the properties set in the format and leaves the others. Without a selection it
// applies to the text typed next.
void RichTextEditor::mergeFormat(const QTextCharFormat& format) {
    QTextCursor cursor = m_edit->textCursor();
    if (cursor.hasSelection()) {
        // One step to undo: merging into the area's format as well would add a
        // second, empty one, and the first undo would seem to do nothing.
        cursor.mergeCharFormat(format);
    } else {
        m_edit->mergeCurrentCharFormat(format);
    }
}

void RichTextEditor::toggleList(QTextListFormat::Style style,
                                std::optional<QTextBlockFormat::MarkerType> marker) {
    QTextCursor cursor = m_edit->textCursor();
    // Everything up to endEditBlock is undone as one step. Each path has to reach that call, or
    // the group would stay open.
    cursor.beginEditBlock();
    QTextBlockFormat block = cursor.blockFormat();
    QTextList* list = cursor.currentList();
    // The style alone is not enough, since bullets and checklists are both discs. In a bullet line
    // the checklist tool sees a wanted marker but none on the line, so the kinds differ. A checked
    // item counts as the same kind as an unchecked one, because only the presence of a marker is
    // compared.
    const bool sameKind = list && list->format().style() == style &&
                          (marker.has_value() == (block.marker() != QTextBlockFormat::MarkerType::NoMarker));
    if (sameKind) {
        list->remove(cursor.block());
        block.setMarker(QTextBlockFormat::MarkerType::NoMarker);
        block.setIndent(0);
        cursor.setBlockFormat(block);
    } else {
        block.setMarker(marker.value_or(QTextBlockFormat::MarkerType::NoMarker));
        block.setHeadingLevel(0);
        block.clearProperty(QTextFormat::BlockCodeFence);
        block.clearProperty(QTextFormat::BlockQuoteLevel);
        cursor.setBlockFormat(block);
        QTextListFormat format;
        format.setStyle(style);
        // Changing the kind keeps the depth: a numbered item at indent 2 becomes a bullet at
        // indent 2. A line that was in no list starts at 1.
        format.setIndent(list ? list->format().indent() : 1);
        cursor.createList(format);
    }
    cursor.endEditBlock();
}

void RichTextEditor::setHeading(int level) {
    QTextCursor cursor = m_edit->textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat block = cursor.blockFormat();
    block.setHeadingLevel(level);
    cursor.setBlockFormat(block);
    // Headings show larger; the size is display only.
    QTextCharFormat size;
    // Levels 1, 2 and 3 give adjustments of 3, 2 and 1 steps. Level 0 writes an explicit 0,
    // because a merge without the property would leave the old heading size on the text.
    size.setProperty(QTextFormat::FontSizeAdjustment, level > 0 ? 4 - level : 0);
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.mergeCharFormat(size);
    // Covers text typed next, which matters on an empty line where there are no characters to
    // format.
    m_edit->mergeCurrentCharFormat(size);
    cursor.endEditBlock();
}

// The presence of the property decides, not its value: the code fence is stored as a backtick and
// the quote as 1, and either one counts as on.
void RichTextEditor::toggleBlockProperty(int property, const QVariant& on) {
    QTextCursor cursor = m_edit->textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat block = cursor.blockFormat();
    if (block.hasProperty(property)) {
        block.clearProperty(property);
        if (property == QTextFormat::BlockQuoteLevel) {
            block.setLeftMargin(0);
        }
    } else {
        if (QTextList* list = cursor.currentList()) {
            list->remove(cursor.block());
        }
        block.setHeadingLevel(0);
        // Both properties are cleared before the wanted one is set, so a line doesn't carry a
        // fence and a quote level together. In the reverse order the new property would be lost
        // again.
        block.clearProperty(QTextFormat::BlockCodeFence);
        block.clearProperty(QTextFormat::BlockQuoteLevel);
        block.setProperty(property, on);
        if (property == QTextFormat::BlockQuoteLevel) {
            block.setLeftMargin(16);
        }
    }
    cursor.setBlockFormat(block);
    cursor.endEditBlock();
}

// Works on list items and does nothing on other lines.
void RichTextEditor::changeIndent(int delta) {
    QTextCursor cursor = m_edit->textCursor();
    QTextList* list = cursor.currentList();
    if (!list) {
        return;
    }
    cursor.beginEditBlock();
    // The depth doesn't go below 1: at indent 1 an outdent gives max(1, 0) = 1, and at indent 2 it
    // gives 1.
    const int indent = std::max(1, list->format().indent() + delta);
    QTextListFormat format = list->format();
    format.setIndent(indent);
    const QTextBlockFormat block = cursor.blockFormat();
    // Both formats are copied before this call, because a list that loses its last item is deleted
    // and the pointer can't be used afterwards.
    list->remove(cursor.block());
    // Removing an item adds the list's indent to the line's own. Putting the saved format back
    // prevents that from piling up on each press; createList then moves the line to a new list
    // with the new depth.
    cursor.setBlockFormat(block);
    cursor.createList(format);
    cursor.endEditBlock();
}

void RichTextEditor::pickColor(bool background) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QColor& color : richPalette()) {
        QPixmap swatch(16, 16);
        swatch.fill(color);
        QAction* action = menu->addAction(QIcon(swatch), color.name());
        // popup returns at once and the choice comes later, so the color and the target are
        // captured by value. The editor as context ends the connection if it is deleted first.
        connect(action, &QAction::triggered, this, [this, color, background] {
            QTextCharFormat f;
            if (background) {
                f.setBackground(color);
            } else {
                f.setForeground(color);
            }
            mergeFormat(f);
        });
    }
    menu->popup(QCursor::pos());
}

void RichTextEditor::askLink() {
    QPointer<RichTextEditor> self(this);
    // Copied before the dialog opens, so the link goes where the caret or selection was at the
    // click. A QTextCursor adjusts its position when the document is edited in the meantime.
    const QTextCursor at = m_edit->textCursor();
    [](QPointer<RichTextEditor> editor, QTextCursor caret) -> QCoro::Task<> {
        auto* dialog = new TextPromptDialog(QStringLiteral("Bağlantı"),
                                            QStringLiteral("https://..."), 1);
        QWidget* context = editor;
        QCoro::Task<std::optional<QString>> asking = TextPromptDialog::ask(context, dialog);
        const std::optional<QString> target = co_await std::move(asking);
        // Either the editor was deleted while the dialog was open, or the dialog gave no address;
        // the document stays as it is.
        if (!editor || !target) {
            co_return;
        }
        QTextCharFormat f;
        f.setAnchor(true);
        f.setAnchorHref(*target);
        f.setFontUnderline(true);
        // Selected text keeps its wording and becomes the link. Without a selection the address
        // itself is inserted as the link text.
        if (caret.hasSelection()) {
            caret.mergeCharFormat(f);
        } else {
            caret.insertText(*target, f);
        }
    }(self, at);
}

int RichTextEditor::insertionPoint() const {
    if (!m_edit->hasCaret()) {
        // characterCount includes the closing paragraph separator, so the last valid position is
        // one less: an empty document has a count of 1 and gives 0.
        return m_content->document()->characterCount() - 1;
    }
    return m_edit->textCursor().position();
}

void RichTextEditor::insertImages(const QStringList& urls, int position) {
    if (urls.isEmpty()) {
        return;
    }
    QTextDocument* document = m_content->document();
    QTextCursor cursor(document);
    // The position may have been taken before the document changed, and setPosition accepts no
    // value out of range. With "abc" the count is 4, so a position of 10 becomes 3.
    cursor.setPosition(std::clamp(position, 0, document->characterCount() - 1));
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < urls.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock();
        }
        QTextImageFormat image;
        // The address serves as the picture's name, and it is what loadResource later receives.
        image.setName(urls.at(i));
        cursor.insertImage(image);
    }
    // Text after the insertion point goes to its own line below the pictures.
    if (!cursor.atBlockEnd()) {
        cursor.insertBlock();
        // The break left the cursor at the start of the moved text; one step back puts it behind
        // the last picture. One picture in "abcd" at 2: the cursor is at 3 after the picture, at 4
        // after the break and at 3 again here.
        cursor.movePosition(QTextCursor::PreviousCharacter);
    }
    cursor.endEditBlock();
    m_edit->setTextCursor(cursor);
}

void RichTextEditor::insertEmbedCode(const QString& code) {
    QTextCursor cursor = m_edit->textCursor();
    // Keeps selected text: insertText would otherwise replace it with the marker.
    cursor.clearSelection();
    // Plain text: the code never becomes markup of the document.
    cursor.insertText(QStringLiteral("\n") + post_body::embedMarker(code) + QStringLiteral("\n"),
                      QTextCharFormat());
    m_edit->setTextCursor(cursor);
}

// Writes plainLine in every case, so the pointer must not be null. Callers can thus tell a plain
// line without a picture from a heading, list, code or quote line, where pictures are not looked
// for.
std::optional<QString> RichTextEditor::imageOnCaretLine(bool* plainLine) const {
    const QTextBlock block = m_edit->textCursor().block();
    *plainLine = richIsPlainLine(block);
    if (!*plainLine) {
        return std::nullopt;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.isImageFormat()) {
            return format.toImageFormat().name();
        }
    }
    return std::nullopt;
}


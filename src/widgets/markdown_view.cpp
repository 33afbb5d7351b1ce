#include "widgets/markdown_view.h"

#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/external_url_opener.h"
#include "widgets/theme_events.h"

#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

constexpr int kParagraphGap = 8;
constexpr int kMarkdownTextSize = 14;

// Space between paragraphs and a light grid for tables: the converter leaves
// both at nothing.
// The grid of the tables in the theme's border colour.
void colourTableGrids(QTextDocument& document) {
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            QTextTableFormat format = table->format();
            format.setBorderBrush(AppTokens::border());
            table->setFormat(format);
        }
    }
}

void styleBlocks(QTextDocument& document) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        if (cursor.currentTable()) {
            continue;
        }
        // Inside a list only the last item keeps the gap below it.
        if (block.textList() && block.next().isValid() &&
            block.next().textList() == block.textList()) {
            continue;
        }
        QTextBlockFormat format = block.blockFormat();
        format.setBottomMargin(kParagraphGap);
        cursor.setBlockFormat(format);
    }
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            QTextTableFormat format = table->format();
            format.setBorder(1);
            format.setBorderCollapse(true);
            format.setCellSpacing(0);
            format.setCellPadding(6);
            format.setBottomMargin(kParagraphGap);
            table->setFormat(format);
        }
    }
    colourTableGrids(document);
    cursor.endEditBlock();
}

constexpr auto kMarkdownFeatures = QTextDocument::MarkdownFeatures(
    QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML);

}  // namespace

MarkdownView::MarkdownView(const QString& markdown, QWidget* parent)
    : QTextBrowser(parent), m_markdown(markdown) {
    setObjectName(QStringLiteral("markdownView"));
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(
        QStringLiteral("QTextBrowser { background: transparent; border: none; padding: 0px; }"));
    viewport()->setAutoFillBackground(false);
    connect(this, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { ExternalUrlOpener::openWebLink(url); });
    rebuild();
}

void MarkdownView::setMarkdownText(const QString& markdown) {
    if (markdown == m_markdown) {
        return;
    }
    m_markdown = markdown;
    rebuild();
}

void MarkdownView::rebuild() {
    m_raw = !buildDocument(*document(), m_markdown);
}

bool MarkdownView::buildDocument(QTextDocument& document, const QString& markdown) {
    if (markdown.trimmed().isEmpty()) {
        document.clear();
        return true;
    }
    document.setDefaultFont(appFont(kMarkdownTextSize));
    document.setMarkdown(markdown, kMarkdownFeatures);
    if (document.isEmpty() || document.toPlainText().trimmed().isEmpty()) {
        document.setPlainText(markdown);
        return false;
    }
    styleBlocks(document);
    return true;
}

void MarkdownView::changeEvent(QEvent* event) {
    QTextBrowser::changeEvent(event);
    if (isPaletteChange(event)) {
        // Link colours are fixed in the document when it is built: build it
        // again in the new colours, where the reader was.
        const int position = verticalScrollBar()->value();
        rebuild();
        verticalScrollBar()->setValue(position);
    }
}

QVariant MarkdownView::loadResource(int type, const QUrl&) {
    // Nothing outside the text itself is loaded. An empty answer (not a null
    // one, which would make the document read local files itself) leaves a
    // picture's placeholder.
    if (type == QTextDocument::ImageResource) {
        return QVariant::fromValue(QImage());
    }
    return QVariant::fromValue(QByteArray());
}

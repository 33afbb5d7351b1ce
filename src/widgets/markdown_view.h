#pragma once

#include <QTextBrowser>

// Markdown shown read-only, as the content editor renders it. Raw HTML in
// the text is shown as text, pictures are never fetched (nor read from
// disk), and only web links (http, https) open, in the system's browser.
// It never takes the keyboard focus and scrolls on its own. A text the
// converter makes nothing of is shown as it stands.
class MarkdownView : public QTextBrowser {
    Q_OBJECT

public:
    explicit MarkdownView(const QString& markdown = {}, QWidget* parent = nullptr);

    QString markdownText() const { return m_markdown; }
    // Builds the document again only when the text differs.
    void setMarkdownText(const QString& markdown);
    // True when the text is shown as it stands.
    bool showsRawText() const { return m_raw; }

    // Fills `document` from the text; answers false when it fell back to the
    // raw text.
    static bool buildDocument(QTextDocument& document, const QString& markdown);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    QString m_markdown;
    bool m_raw = false;
};

#pragma once

#include <QWidget>

#include <optional>

class ImplicitTween;
class QVBoxLayout;

// A titled row that opens to show its content below it: the arrow turns
// and the content's height opens over 200 ms. Open, the title and icons
// take the readable accent.
class AppExpansionTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 48;
    static constexpr int kAnimationMs = 200;

    AppExpansionTile(const QString& title, QWidget* content,
                     std::optional<char32_t> leading = std::nullopt, bool expanded = false,
                     QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QWidget* content() const { return m_content; }
    // 0 closed, 1 open.
    double openness() const;
    // A highlighted tile's leading icon takes the accent even when closed.
    void setLeadingHighlighted(bool highlighted);
    bool isLeadingHighlighted() const { return m_leadingHighlighted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void expansionChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyOpenness();
    int contentHeight() const;

    QString m_title;
    QWidget* m_content;
    std::optional<char32_t> m_leading;
    bool m_expanded;
    bool m_leadingHighlighted = false;
    ImplicitTween* m_open;
};

#pragma once

#include "config/app_text_style.h"

#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

// Plain text (never read as markup) in a text style: wrapped at word breaks,
// at most `maximumLines` lines (0: no limit), the last shown line cut with an
// ellipsis when the text goes on. Lines are spaced by the style's line height
// where it sets one.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    ElidedLabel(const QString& text, const AppTextStyle& style, int maximumLines,
                QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    AppTextStyle textStyle() const { return m_style; }
    void setTextStyle(const AppTextStyle& style);
    // A colour of its own, kept through theme switches.
    void setColor(const QColor& color);

    int maximumLines() const { return m_maximumLines; }
    void setMaximumLines(int lines);

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    // The lines as shown at the current width.
    QStringList shownLines() const;
    bool isElided() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout {
        QStringList lines;
        bool elided = false;
    };

    Layout layoutFor(qreal width) const;
    // The layout at the current width, made again when the width or the
    // text changed.
    const Layout& currentLayout() const;
    qreal lineStep() const;
    void relayout();
    // Forgets the measures that depend only on the text and its style.
    void forgetMeasures();

    QString m_text;
    AppTextStyle m_style;
    int m_maximumLines = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    mutable Layout m_layout;
    mutable int m_layoutWidth = -1;
    // Layouts ask for the size and the height at a few widths many times a
    // pass; shaping the text again for each answer was most of a rebuild.
    mutable qreal m_widest = -1;
    mutable std::vector<std::pair<int, qsizetype>> m_lineCounts;  // width, lines
};

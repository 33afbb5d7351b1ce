#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

// A short label on a rounded, tinted, outlined background: the tags and
// chips of cards and panels. The label is drawn in the readable tone of its
// colour for the theme shown (AppTokens::readable), fill and outline in tints
// of the colour itself.
class PillLabel : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        QColor color;
        qreal fillOpacity = 0.12;
        qreal borderOpacity = 0.45;
        qreal radius = 4;  // larger than half the height: fully rounded
        QMargins padding{6, 2, 6, 2};

        // Text in `color` on a fill and an outline of it.
        static Look tinted(const QColor& color, const QFont& font, qreal fillOpacity,
                           qreal borderOpacity, qreal radius, const QMargins& padding);

        QColor text() const;
        QColor fill() const;
        QColor border() const;
    };

    PillLabel(const QString& text, const Look& look, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    const Look& look() const { return m_look; }
    void setLook(const Look& look);
    // The colour is asked for again whenever the theme changes (a token's).
    void setColorSource(std::function<QColor()> source);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    Look m_look;
    std::function<QColor()> m_colorSource;
    // Layouts ask for the hint many times a pass; shaping the text each time
    // is what a long list of tags spends its layout on.
    mutable std::optional<QSize> m_hint;
};

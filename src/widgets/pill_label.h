#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QWidget>

// A short label on a rounded, tinted, outlined background: the tags and
// chips of cards and panels.
class PillLabel : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        QColor text;
        QColor fill;
        QColor border;
        qreal radius = 4;  // larger than half the height: fully rounded
        QMargins padding{6, 2, 6, 2};

        // Text in `color` on a fill and an outline of it.
        static Look tinted(const QColor& color, const QFont& font, qreal fillOpacity,
                           qreal borderOpacity, qreal radius, const QMargins& padding);
    };

    PillLabel(const QString& text, const Look& look, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    const Look& look() const { return m_look; }
    void setLook(const Look& look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Look m_look;
};

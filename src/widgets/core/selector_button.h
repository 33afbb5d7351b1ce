#pragma once

#include <QAbstractButton>

// A flat text button of the side menu: a cyan icon and a text cut with an
// ellipsis when it does not fit.
class SelectorButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 18;
    static constexpr int kHeight = 36;

    SelectorButton(char32_t glyph, const QString& text, QWidget* parent = nullptr);

    char32_t glyph() const { return m_glyph; }
    // The text as drawn at the present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF textBox() const;

    char32_t m_glyph;
};

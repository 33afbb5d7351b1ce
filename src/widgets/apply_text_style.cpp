#include "widgets/apply_text_style.h"

#include "widgets/theme_events.h"

#include <QPalette>
#include <QWidget>

namespace {

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::Text) == color) {
        return;
    }
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// Gives the widget its tone's colour again after every theme switch.
class TextToneFollower : public QObject {
public:
    TextToneFollower(QWidget* widget, const AppTextStyle& style)
        : QObject(widget), m_widget(widget), m_style(style) {
        widget->installEventFilter(this);
    }
    void follow(const AppTextStyle& style) { m_style = style; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && isPaletteChange(event)) {
            // Setting the palette sends one more change; the colour then matches.
            setTextColor(m_widget, m_style.currentColor());
        }
        return false;
    }

private:
    QWidget* m_widget;
    AppTextStyle m_style;
};

TextToneFollower* followerOf(QWidget* widget) {
    for (QObject* child : widget->children()) {
        if (auto* follower = dynamic_cast<TextToneFollower*>(child)) {
            return follower;
        }
    }
    return nullptr;
}

}  // namespace

void applyTextStyle(QWidget* widget, const AppTextStyle& style) {
    widget->setFont(style.font);
    // The follower changes first: it answers the palette change set below.
    TextToneFollower* follower = followerOf(widget);
    if (style.tone == AppTextTone::Own) {
        delete follower;
    } else if (follower) {
        follower->follow(style);
    } else {
        new TextToneFollower(widget, style);
    }
    setTextColor(widget, style.currentColor());
}

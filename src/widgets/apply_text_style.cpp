/*
 * Sets a widget's font and text colour and, for toned styles, keeps the colour in step with the
 * theme. A follower object, owned by the widget, filters its events and asks a function for the
 * colour at every palette change. The overloads keep at most one follower per widget.
 */
#include "widgets/apply_text_style.h"

#include "widgets/theme_events.h"

#include <QPalette>
#include <QWidget>

namespace {

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // This check ends the loop: setPalette triggers another palette change, which the follower
    // answers by coming back here.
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
    // Being a child of the widget, the follower is deleted with it, so m_widget does not dangle.
    TextToneFollower(QWidget* widget, std::function<QColor()> color)
        : QObject(widget), m_widget(widget), m_color(std::move(color)) {
        widget->installEventFilter(this);
    }
    void follow(std::function<QColor()> color) { m_color = std::move(color); }
    QColor color() const { return m_color(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && isPaletteChange(event)) {
            // Setting the palette sends one more change; the colour then matches.
            setTextColor(m_widget, m_color());
        }
        // The event is only observed; the widget must still handle it.
        return false;
    }

private:
    QWidget* m_widget;
    std::function<QColor()> m_color;
};

// Looks at direct children only, so followers of nested widgets are left alone. The class has no
// Q_OBJECT, hence dynamic_cast.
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
    if (style.tone == AppTextTone::Own) {
        widget->setFont(style.font);
        // Removed before the colour is set, or it would answer that palette change by putting the
        // old tone back. Deleting null is harmless.
        delete followerOf(widget);
        setTextColor(widget, style.color);
        return;
    }
    // The style is captured by copy because the follower calls this long after the caller's
    // reference may be gone.
    applyTextStyle(widget, style, [style] { return style.currentColor(); });
}

void applyTextStyle(QWidget* widget, const AppTextStyle& style, std::function<QColor()> color) {
    widget->setFont(style.font);
    // The follower changes first: it answers the palette change set below.
    TextToneFollower* follower = followerOf(widget);
    if (follower) {
        follower->follow(std::move(color));
    } else {
        follower = new TextToneFollower(widget, std::move(color));
    }
    // Asks the follower, since `color` has been moved from by now.
    setTextColor(widget, follower->color());
}

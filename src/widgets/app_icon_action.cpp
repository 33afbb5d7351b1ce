/*
 * Sets up a glyph button whose single handler can be replaced at any time. Clicks run the stored
 * handler, and setting a handler also decides whether the button is enabled and shrinks when
 * pressed, so these states stay in step.
 */
#include "widgets/app_icon_action.h"

#include "widgets/animations/press_scale.h"
#include "widgets/with_click.h"

AppIconAction::AppIconAction(char32_t icon, const QColor& color, std::function<void()> onPressed,
                             const QString& tooltip, QWidget* parent)
    : GlyphButton(icon, kIconSize, color, parent), m_press(PressScale::attach(this, kPressScale)) {
    setPadding(4);
    setMinimumSide(kMinimumSide);
    setTintOpacities(0.12, 0.18);
    if (!tooltip.isEmpty()) {
        setToolTip(tooltip);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_handler) {
            // A copy: the handler may close what holds this button.
            const std::function<void()> handler = m_handler;
            handler();
        }
    });
    setOnPressed(std::move(onPressed));
}

AppIconAction::AppIconAction(char32_t icon, std::function<QColor()> color,
                             std::function<void()> onPressed, const QString& tooltip,
                             QWidget* parent)
    : AppIconAction(icon, color(), std::move(onPressed), tooltip, parent) {
    setColorSource(std::move(color));
}

void AppIconAction::setOnPressed(std::function<void()> onPressed) {
    // The click sound is wrapped in here, once per handler.
    m_handler = withClick(std::move(onPressed));
    setEnabled(bool(m_handler));
    m_press->setActive(bool(m_handler));
}

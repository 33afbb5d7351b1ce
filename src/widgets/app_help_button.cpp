/*
 * Wires a help glyph to a screen's tutorial: a click opens it with the title and steps kept by the
 * button.
 */
#include "widgets/app_help_button.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "widgets/show_screen_tutorial.h"

AppHelpButton::AppHelpButton(const QString& title, QList<TutorialStep> steps, QWidget* parent)
    : GlyphButton(AppIcons::kHelpOutline, 22, AppTokens::textSecondary(), parent)
    , m_title(title)
    , m_steps(std::move(steps)) {
    // A function rather than a fixed colour, so the token can be read again after a theme change.
    setColorSource([] { return AppTokens::textSecondary(); });
    setObjectName(QStringLiteral("helpButton"));
    setToolTip(QStringLiteral("Yardım"));
    connect(this, &QAbstractButton::clicked, this,
            [this] { showScreenTutorial(this, m_title, m_steps); });
}

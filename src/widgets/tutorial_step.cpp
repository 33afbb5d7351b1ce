/*
 * Reads the theme's accent at each call, so a step without a colour follows the theme.
 */
#include "widgets/tutorial_step.h"

#include "config/app_tokens.h"

QColor TutorialStep::accent() const {
    return color.value_or(AppTokens::accentReadable());
}

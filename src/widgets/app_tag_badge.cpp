/*
 * Sets up a PillLabel with the tag's fixed font, opacities, corners and margins, from either a
 * fixed colour or a colour function.
 */
#include "widgets/app_tag_badge.h"

#include "config/app_text_style.h"

AppTagBadge::AppTagBadge(const QString& label, const QColor& color, QWidget* parent)
    : PillLabel(label, Look::tinted(color, appFont(11, 600), 0.12, 0.45, 4, QMargins(6, 2, 6, 2)),
                parent) {}

AppTagBadge::AppTagBadge(const QString& label, std::function<QColor()> color, QWidget* parent)
    : AppTagBadge(label, color(), parent) {
    // The function has already been called once for the first look, so it must not be empty; only
    // now is it moved away.
    setColorSource(std::move(color));
}

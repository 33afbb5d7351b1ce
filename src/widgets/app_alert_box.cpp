/*
 * Builds a tinted, outlined box with a warning glyph beside an italic message, all coloured from
 * one accent. Fill, glyph and text take their colours from callbacks instead of fixed values, so
 * each can be worked out again when the theme changes.
 */
#include "widgets/app_alert_box.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/core/themed_label.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AppAlertBox::AppAlertBox(const QString& message, const QColor& color, QWidget* parent)
    : QWidget(parent), m_color(color) {
    // The callback holds its own copy of `color` and so does not depend on this object. The fill
    // is 10% of the accent in dark mode and 6% in light.
    auto* box = new SurfaceBox([color] {
        return SurfaceBox::outlined(AppColors::withOpacity(color, isDarkNow() ? 0.1 : 0.06),
                                    AppColors::withOpacity(color, 0.35), 1, 8);
    });
    auto* outer = new QVBoxLayout(this);
    // The 12 pixels above the box belong to this widget.
    outer->setContentsMargins(0, 12, 0, 0);
    outer->addWidget(box);

    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(new ThemedGlyph(AppIcons::kWarningAmber, 18,
                                   [color] {
                                       return AppTokens::readable(color,
                                                                  AppTokens::kGraphicContrast);
                                   }),
                   0, Qt::AlignTop);
    // The accent as it reads on the tint; the mode is asked for on every switch.
    const auto style = [color] {
        AppTextStyle s = AppTextStyles::bodySm().withColor(AppTokens::readable(color));
        s.font.setItalic(true);
        return s;
    };
    m_message = new ThemedLabel(message, style, 0);
    m_message->setObjectName(QStringLiteral("alertMessage"));
    row->addWidget(m_message, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

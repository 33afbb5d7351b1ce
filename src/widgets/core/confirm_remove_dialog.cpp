/*
 * Assembles a yes-or-no question on an outlined panel and answers it through the dialog's
 * dismissal value. The two buttons dismiss with false or true, and isYes() in the header reads
 * that value back. Panel and text styles are handed over as functions that work out their colours
 * and fonts when called, not as fixed values.
 */
#include "widgets/core/confirm_remove_dialog.h"

#include "config/app_colors.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_secondary_button.h"
#include "config/app_icons.h"
#include "widgets/core/themed_label.h"
#include "widgets/glyph_view.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

BoxDecoration confirmRemovePanel() {
    return SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::formBorder(), 1.5, 16);
}

// Builds the text theme anew for the present light or dark mode on each call, so no style is kept
// from an earlier theme.
AppTextStyle confirmRemoveRole(AppTextTheme::Role role) {
    return AppTextTheme::build(isDarkNow()).style(role);
}

}  // namespace

// The buttons are made first, without a parent; the panel takes them over once their row joins its
// layout. A result without a value also reads as no, since an invalid QVariant converts to false.
ConfirmRemoveDialog::ConfirmRemoveDialog(const QString& title, const QString& message,
                                         QWidget* parent)
    : OverlayDialog(parent)
    , m_cancel(
          new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(false); }))
    , m_confirm(new AppDangerButton(QStringLiteral("Kaldır"), AppIcons::kDelete,
                                    [this] { dismiss(true); })) {
    setObjectName(QStringLiteral("confirmRemoveDialog"));
    setBarrierLabel(title);
    // Only the width is capped, at 440; QWIDGETSIZE_MAX leaves the height free for a long message.
    setMaximumPanelSize(QSize(kMaxWidth, QWIDGETSIZE_MAX));
    m_cancel->setObjectName(QStringLiteral("confirmRemoveCancel"));
    m_confirm->setObjectName(QStringLiteral("confirmRemoveConfirm"));

    auto* panel = new SurfaceBox(&confirmRemovePanel);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(
        new GlyphView(AppIcons::kDeleteForever, 24, QColor::fromRgba(AppColors::kDanger)));
    heading->addWidget(
        new ThemedLabel(
            title, [] { return confirmRemoveRole(AppTextTheme::Role::TitleLarge).withWeight(700); },
            1),
        1);
    auto* text =
        new ThemedLabel(message, [] { return confirmRemoveRole(AppTextTheme::Role::BodyMedium); });
    text->setObjectName(QStringLiteral("confirmRemoveMessage"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // The stretch takes the spare width and pushes both buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    // Adding the row to a layout that already belongs to the panel is what makes its widgets
    // children of the panel.
    column->addLayout(heading);
    column->addWidget(text);
    column->addLayout(buttons);
    setPanel(panel);
}

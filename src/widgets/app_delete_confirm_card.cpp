/*
 * Lays out a panel of fixed width, centred in the card, with title, message and a row of two
 * buttons. The card does nothing on a press itself: both actions go straight into the buttons,
 * which callers can reach through the accessors.
 */
#include "widgets/app_delete_confirm_card.h"

#include "config/app_colors.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/core/themed_label.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/elided_label.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

BoxDecoration confirmPanel() {
    return SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::formBorder(), 1.5,
                                AppDeleteConfirmCard::kRadius);
}

}  // namespace

AppDeleteConfirmCard::AppDeleteConfirmCard(const QString& title, const QString& message,
                                           ButtonAction onCancel, ButtonAction onConfirm, int width,
                                           QWidget* parent)
    : QWidget(parent)
    , m_cancel(new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, std::move(onCancel)))
    , m_confirm(new AppDangerButton(QStringLiteral("Silmeyi Onayla"), std::nullopt,
                                    std::move(onConfirm))) {
    // The width is the panel's alone; the outer margins come on top, so the default 420 needs 420
    // + 2 * 16 = 452 to fit.
    auto* panel = new SurfaceBox(&confirmPanel);
    panel->setFixedWidth(width);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addWidget(panel, 0, Qt::AlignHCenter);

    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    auto* titleLabel = new ElidedLabel(title, theme.style(AppTextTheme::Role::HeadlineSmall), 0);
    titleLabel->setAlignment(Qt::AlignHCenter);
    titleLabel->setObjectName(QStringLiteral("confirmTitle"));
    // The style comes from a function that asks for the theme at each call, so a later call gets a
    // colour readable on the theme then in force.
    auto* messageLabel = new ThemedLabel(
        message,
        [] {
            return AppTextTheme::build(isDarkNow())
                .style(AppTextTheme::Role::BodyMedium)
                .withColor(AppTokens::readable(QColor::fromRgba(kMessageColor)));
        },
        0);
    messageLabel->setAlignment(Qt::AlignHCenter);
    messageLabel->setObjectName(QStringLiteral("confirmMessage"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // The stretch takes all spare width and so pushes both buttons to the right.
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 24);
    // With no spacing of its own, the column has just the gaps added by hand: 12 under the title,
    // 32 above the buttons.
    column->setSpacing(0);
    column->addWidget(titleLabel);
    column->addSpacing(12);
    column->addWidget(messageLabel);
    column->addSpacing(32);
    // The buttons were made without a parent; joining this column makes them children of the
    // panel, which then owns them.
    column->addLayout(buttons);
}

/*
 * Shows the confirmation after an account is made: a symbol, a title, a message naming the
 * address, and a button back. The view keeps no state of its own and does not navigate; pressing
 * the button is left to the callback given at construction.
 */
#include "widgets/core/register_success_view.h"

#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/app_primary_button.h"
#include "config/app_icons.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/core/themed_label.h"

#include <QVBoxLayout>

namespace {

// Builds the text theme anew for the current brightness on each call, so a label that asks again
// after a theme switch gets the matching style.
AppTextStyle successRole(AppTextTheme::Role role) {
    return AppTextTheme::build(isDarkNow()).style(role);
}

}  // namespace

RegisterSuccessView::RegisterSuccessView(const QString& email, std::function<void()> onBack,
                                         QWidget* parent)
    : QWidget(parent)
    , m_message(new ThemedLabel(
          email + QStringLiteral(" adresine bir doğrulama e-postası gönderdik. E-postanızdaki "
                                 "bağlantıyla hesabınızı doğruladıktan sonra giriş "
                                 "yapabilirsiniz."),
          [] { return successRole(AppTextTheme::Role::BodyMedium); }))
    , m_back(new AppPrimaryButton(QStringLiteral("Girişe Dön"), std::nullopt, std::move(onBack),
                                  true)) {
    setObjectName(QStringLiteral("registerSuccess"));
    m_message->setObjectName(QStringLiteral("registerSuccessMessage"));
    // The label spans the column's full width, so its text has to be centred inside it; the symbol
    // below is centred as a widget instead.
    m_message->setAlignment(Qt::AlignHCenter);
    m_back->setObjectName(QStringLiteral("registerSuccessBack"));
    auto* title = new ThemedLabel(QStringLiteral("Hesabınız oluşturuldu"), [] {
        return successRole(AppTextTheme::Role::HeadlineSmall).withWeight(700);
    });
    title->setAlignment(Qt::AlignHCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new ThemedGlyph(AppIcons::kMarkEmailRead, 64,
                                      [] { return AppTokens::accentReadable(); }),
                      0, Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(m_message);
    // Adds to the column's spacing, so the button stands 16 + 8 = 24 below the message.
    column->addSpacing(8);
    // Added without an alignment, so the layout may widen the button to the column.
    column->addWidget(m_back);
}

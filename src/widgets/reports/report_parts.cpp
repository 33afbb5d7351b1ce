#include "widgets/reports/report_parts.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/centred_view.h"
#include "widgets/elided_label.h"

#include <QFontDatabase>
#include <QVBoxLayout>

char32_t reportGlyph(QStringView name) {
    return AppIcons::glyph(name).value_or(0);
}

QFont reportMonoFont(int pointSize) {
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(pointSize);
    return mono;
}

QWidget* reportLoader() {
    auto* loader = new CentredView(new AnimatedDesktopIcon(96));
    loader->setObjectName(QStringLiteral("reportLoader"));
    loader->setMinimumHeight(160);
    return loader;
}

QWidget* reportEmptyHint(const QString& text) {
    auto* hint = new ElidedLabel(text, AppTextStyles::bodyMd(), 3);
    hint->setObjectName(QStringLiteral("reportEmptyHint"));
    hint->setTextStyle(AppTextStyle::toned(AppTextStyles::bodyMd().font, AppTextTone::Secondary));
    hint->setAlignment(Qt::AlignHCenter);
    hint->setContentsMargins(16, 32, 16, 32);
    DigitalFadeIn::attach(hint, 340);
    return hint;
}

QCoro::Task<bool> reportConfirmDelete(QWidget* context, QString title, QString message) {
    auto* dialog = new ConfirmDialog(title, message, QStringLiteral("İptal"),
                                     QStringLiteral("Sil"), 420, nullptr,
                                     AppButton::Variant::Danger);
    dialog->setObjectName(QStringLiteral("reportDeleteDialog"));
    dialog->setTitleIcon(AppIcons::kWarningAmber, [] { return AppTokens::readable(QColor(AppColors::kDanger), AppTokens::kGraphicContrast); });
    const bool yes = co_await ConfirmDialog::ask(context, dialog);
    co_return yes;
}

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

#include <array>
#include <utility>
#include <QVBoxLayout>

char32_t reportGlyph(QStringView name) {
    if (const std::optional<char32_t> named = AppIcons::glyph(name)) {
        return *named;
    }
    // Glyphs only the report screens use, by their code points in the icon font.
    static const std::array<std::pair<QStringView, char32_t>, 6> kReportGlyphs{{
        {u"chevron_right", 0xE5CC},
        {u"create_new_folder", 0xE2CC},
        {u"error", 0xE000},
        {u"history", 0xE889},
        {u"lock", 0xE897},
        {u"save", 0xE161},
    }};
    for (const auto& [glyphName, codePoint] : kReportGlyphs) {
        if (glyphName == name) {
            return codePoint;
        }
    }
    return 0;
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

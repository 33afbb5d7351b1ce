/*
 * Hands the base button its collect variant and the fixed label, which callers can also read
 * without an instance.
 */
#include "widgets/app_collect_button.h"

AppCollectButton::AppCollectButton(std::optional<char32_t> icon, ButtonAction onPressed,
                                   QWidget* parent)
    : AppButton(Variant::Collect, label(), icon, std::move(onPressed), parent) {}

QString AppCollectButton::label() {
    return QStringLiteral("Veri Çek");
}

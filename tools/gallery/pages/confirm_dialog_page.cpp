// A confirmation with a red warning icon before its title, over a window,
// the way the delete confirmations of the record pages ask.

#include "../gallery_registry.h"
#include "config/app_colors.h"
#include "config/app_icons.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/dialog_host.h"

#include <QTimer>

namespace {

QWidget* buildConfirmDialogPage() {
    auto* page = new QWidget;
    page->resize(720, 420);
    QTimer::singleShot(0, page, [page] {
        auto* dialog = new ConfirmDialog(
            QStringLiteral("Zamanlayıcıyı Sil"),
            QStringLiteral("Bu zamanlanmış görevi silmek istediğinize emin misiniz?"),
            QStringLiteral("İptal"), QStringLiteral("Sil"), 420, nullptr,
            AppButton::Variant::Danger);
        dialog->setTitleIcon(AppIcons::kWarningAmber,
                             [] { return QColor::fromRgba(AppColors::kDanger); });
        DialogHost::of(page)->show(dialog);
    });
    return page;
}

const GalleryRegistration kConfirmDialogPage{
    {QStringLiteral("confirm-dialog"), QStringLiteral("Confirmation with a title icon"),
     &buildConfirmDialogPage, QSize(720, 420)},
    [](QWidget* page) {
        DialogHost* host = DialogHost::of(page);
        return host && host->top() != nullptr;
    }};

}  // namespace

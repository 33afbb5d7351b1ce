/*
 * Fills the picture section of a form and lets the user choose its picture from the media library.
 * Both ways of changing the picture end in the text controller: the remove button clears it, and a
 * library choice writes a URL into it. Nothing here redraws the box afterwards; that takes another
 * call of the fill function with a new description.
 */
#include "widgets/cms/cms_featured_image.h"

#include "config/app_icons.h"
#include "util/mount_guard.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_image_picker_box.h"
#include "widgets/cms/media_library_dialog.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

void fillCmsFeaturedImage(QVBoxLayout* holder, QWidget* page, TextController* image,
                          const CmsFeaturedImageBox& box) {
    clearLayout(holder);
    auto* picker = new AppImagePickerBox(box.shown, box.onPick);
    picker->setObjectName(box.namePrefix + QStringLiteral("ImageBox"));
    holder->addWidget(picker);
    if (!box.showRemove) {
        return;
    }
    // The timer has the page as its context, so a page deleted before the timer fires cancels the
    // clearing. The controller must live as long as the page.
    auto* remove = new AppDangerButton(box.removeText, AppIcons::kDelete, [page, image] {
        // After the press: the button goes with the box.
        QTimer::singleShot(0, page, [image] { image->clear(); });
    });
    remove->setObjectName(box.namePrefix + QStringLiteral("RemoveImage"));
    remove->setEnabled(box.removeEnabled);
    holder->addWidget(remove, 0, Qt::AlignLeft);
}

QCoro::Task<> chooseCmsLibraryImage(QWidget* page, QString siteId, QString noSite,
                                    TextController* image) {
    if (siteId.isEmpty()) {
        showCustomSnackBar(page, noSite, true);
        co_return;
    }
    // Set up before the wait, because the page may be deleted while the dialog is open; the guard
    // is tested before the controller is touched.
    MountGuard guard(page);
    QWidget* context = page;
    QCoro::Task<std::optional<QStringList>> dialog =
        MediaLibraryDialog::show(context, std::move(siteId));
    const std::optional<QStringList> chosen = co_await std::move(dialog);
    if (guard && chosen && !chosen->isEmpty()) {
        // The dialog can return several pictures but the field holds one: the first in the list is
        // used.
        image->setText(chosen->front());
    }
}

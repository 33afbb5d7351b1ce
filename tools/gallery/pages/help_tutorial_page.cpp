// The tutorial dialog as it stands on its first, a middle and its last page,
// and a tutorial of a single step.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "config/app_colors.h"
#include "config/app_icons.h"
#include "widgets/swipe_page_view.h"
#include "widgets/tutorial_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Puts four tutorial dialogs side by side on one gallery page, each made afresh, fixed in a frame
// and turned to its page before it gets a caption. Each dialog receives its own list from
// sampleSteps(), whose first entry leaves the colour as nullopt while the other four set one. The
// registration at the end hands the build function to the gallery.
QList<TutorialStep> sampleSteps() {
    return {
        {AppIcons::kSchool, QStringLiteral("Şubeler"),
         QStringLiteral("Bu ekranda şirketinize bağlı tüm şubeleri görür, yenilerini eklersiniz."),
         std::nullopt},
        {AppIcons::kSearch, QStringLiteral("Arama ve Filtre"),
         QStringLiteral("Üstteki arama kutusu ile şubeleri adına göre süzebilirsiniz."),
         QColor::fromRgba(AppColors::kAccentViolet)},
        {AppIcons::kEdit, QStringLiteral("Düzenleme"),
         QStringLiteral("Bir karta tıklayarak şubenin bilgilerini güncelleyebilirsiniz. Kayıt "
                        "başka biri tarafından değiştirildiyse size haber verilir."),
         QColor::fromRgba(AppColors::kSuccess)},
        {AppIcons::kWarningAmber, QStringLiteral("Silme"),
         QStringLiteral("Silinen şubeler geri alınamaz."), QColor::fromRgba(AppColors::kDanger)},
        {AppIcons::kSmartToy, QStringLiteral("AI Analizi"),
         QStringLiteral("Kayıtlar sunucuda yapay zekâ ile incelenir."),
         QColor::fromRgba(AppColors::kTeal)},
    };
}

// A dialog in a frame of its own size, standing for its window.
QWidget* framed(TutorialDialog* dialog, int page, const QString& caption) {
    auto* frame = new QWidget;
    frame->setFixedSize(420, 560);
    // The parent is set before the geometry, so that the rectangle (0, 0, 420, 560) is read in the
    // frame's coordinates; from here on the frame owns the dialog.
    dialog->setParent(frame);
    dialog->setGeometry(frame->rect());
    // Pages count from 0: the callers' 0, 2 and 4 are the first, third and fifth of the five
    // steps.
    dialog->pages()->jumpToPage(page);
    return GalleryParts::captioned(frame, caption);
}

QWidget* buildTutorialPage() {
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Help tutorial"), &column);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    const QString title = QStringLiteral("Şubeler Ekranı Rehberi");
    row->addWidget(framed(new TutorialDialog(title, sampleSteps()), 0,
                          QStringLiteral("first of five: counter, no colour (readable accent)")));
    row->addWidget(framed(new TutorialDialog(title, sampleSteps()), 2,
                          QStringLiteral("middle: Geri and İleri")));
    row->addWidget(
        framed(new TutorialDialog(title, sampleSteps()), 4, QStringLiteral("last: Anladım")));
    // front() needs a non-empty list; the braces copy that one step into a new list before the
    // temporary one goes.
    row->addWidget(framed(new TutorialDialog(title, {sampleSteps().front()}), 0,
                          QStringLiteral("one step: no dots, no counter")));
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return page;
}

// Four frames of 420 and three gaps of 16 take 1728 of the 1820 pixels, so a fifth dialog needs a
// wider page.
const GalleryRegistration kHelpTutorialPage{
    {QStringLiteral("tutorial"), QStringLiteral("Tutorial"), &buildTutorialPage, QSize(1820, 700)}};

}  // namespace

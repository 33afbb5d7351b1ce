// The equipment page against the in-process test server: the list with its
// status chips and cards with and without a picture (one waiting in the
// journal), the form of an asset with its picture, and the skipped-rows dialog
// of a workbook import. Needs the test peers (a build with tests).

#include "../gallery_pictures.h"
#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QTimer>

#include "asset_gallery_back_end.h"
#include "screens/assets/asset_page.h"
#include "widgets/alert_dialog.h"
#include "widgets/assets/skipped_rows_dialog.h"
#include "widgets/dialog_host.h"

namespace {

enum class AssetFace { List, Form, SkippedRows };

QWidget* buildAssetPage(AssetFace face) {
    assetGalleryBackEnd();
    auto& controller = Registry::global().find<AssetController>();
    controller.pageMode.set(PageMode::List);
    controller.statusFilter.set(AssetController::kAllStatuses);
    auto* page = new AssetPage;
    switch (face) {
        case AssetFace::Form: {
            // Opened once the cards are there.
            auto* opener = new QTimer(page);
            QObject::connect(opener, &QTimer::timeout, page, [page, opener, &controller] {
                if (!controller.isLoading() && controller.assets().size() > 0) {
                    opener->stop();
                    page->openListed(controller.assets().at(0), PageMode::Update);
                }
            });
            opener->start(50);
            break;
        }
        case AssetFace::SkippedRows:
            QTimer::singleShot(0, page, [page] {
                DialogHost::of(page)->show(makeSkippedRowsDialog(
                    {u"Satır 3: Ekipman adı boş."_qs, u"Satır 7: Durum değeri tanınmadı (KIRIK)."_qs,
                     u"Satır 12: Seri numarası başka bir kayıtta kullanılıyor."_qs}));
            });
            break;
        case AssetFace::List:
            break;
    }
    return page;
}

bool assetsLoaded(QWidget* page) {
    const auto* controller = Registry::global().tryFind<AssetController>();
    return dynamic_cast<AssetPage*>(page) && controller && !controller->isLoading() &&
           controller->assets().size() == 4 &&  // the fifth is another business's
           galleryPicturesSettled(page);
}

const GalleryRegistration kAssetListPage{
    {u"assets"_qs, u"Equipment: list"_qs, [] { return buildAssetPage(AssetFace::List); },
     QSize(1100, 1000)},
    &assetsLoaded};
const GalleryRegistration kAssetFormPage{
    {u"asset-form"_qs, u"Equipment: form"_qs, [] { return buildAssetPage(AssetFace::Form); },
     QSize(1100, 900)},
    [](QWidget* page) {
        const auto* controller = Registry::global().tryFind<AssetController>();
        return assetsLoaded(page) && controller->pageMode() == PageMode::Update;
    }};
const GalleryRegistration kAssetSkippedRowsPage{
    {u"asset-skipped-rows"_qs, u"Equipment: skipped rows dialog"_qs,
     [] { return buildAssetPage(AssetFace::SkippedRows); }, QSize(1100, 760)},
    [](QWidget* page) {
        DialogHost* host = DialogHost::of(page);
        return assetsLoaded(page) && host && qobject_cast<AlertDialog*>(host->top()) != nullptr;
    }};

}  // namespace

#endif

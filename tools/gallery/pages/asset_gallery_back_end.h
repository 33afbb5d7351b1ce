// The equipment pages' world in the gallery's test server: two businesses,
// five assets of b1 (one with a drawn picture, one waiting in the journal),
// the asset service and controller. Needs the test peers.
#pragma once

#ifdef VELKORA_GALLERY_PEERS

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "../gallery_server.h"
#include "controllers/assets/asset_controller.h"
#include "models/core/local_command.h"
#include "peers/test_app_server.h"
#include "services/assets/asset_service.h"
#include "services/core/session_corporations.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"

namespace asset_gallery {

// The gallery user's corporation and businesses.
class AssetGalleryCorporations : public SessionCorporations {
public:
    // The corporation list stays empty; just the businesses and the selected id are filled. The id
    // c1 matches the corporationId of the seeded assets, and b1 their usual businessId.
    AssetGalleryCorporations() {
        m_businesses.set({Business{.id = u"b1"_qs, .name = u"Merkez Atölye"_qs},
                          Business{.id = u"b2"_qs, .name = u"Kadıköy Şube"_qs}});
        m_selected.set(u"c1"_qs);
    }
    const RxList<Corporation>& observedCorporations() const override { return m_corporations; }
    const Rx<std::optional<QString>>& observedSelectedCorporationId() const override {
        return m_selected;
    }
    const RxList<Business>& observedBusinesses() const override { return m_businesses; }

private:
    RxList<Corporation> m_corporations;
    Rx<std::optional<QString>> m_selected;
    RxList<Business> m_businesses;
};

// A drawn photograph of a machine: a grey body with a dark panel.
inline std::string assetGalleryPicture() {
    // Drawn in code, so the page needs no picture file on disk.
    QImage image(QSize(480, 320), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(0xE2E8F0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x64748B));
    p.drawRoundedRect(QRect(90, 60, 300, 220), 18, 18);
    p.setBrush(QColor(0x1E293B));
    p.drawRoundedRect(QRect(130, 95, 140, 90), 8, 8);
    p.setBrush(QColor(0xF59E0B));
    p.drawEllipse(QPoint(330, 130), 20, 20);
    // Painting is ended before the image is saved, while the painter is still in scope.
    p.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first and so outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to derive it from.
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

struct BackEnd {
    // Runs once per process through the static in assetGalleryBackEnd. The journal entry is added
    // without looking for an earlier one, so a second run would add another.
    BackEnd() {
        TestAppServer& server = galleryServer();
        // Kept ahead of the journal write below, which looks up the QuorvRegistry and a box of b1.
        galleryBusinessBoxes();
        auto asset = [](const char* id, const char* name, const char* status, Json extra) {
            Json row{{"id", id},       {"corporationId", "c1"}, {"businessId", "b1"},
                     {"name", name},   {"passive", false},      {"status", status}};
            // The extra fields win over the common ones: a5 passes businessId b9 and so leaves b1,
            // while the other four rows keep it.
            row.update(extra);
            return row;
        };
        server.seed(
            "/asset",
            {asset("a1", "Endüstriyel Fırın", "ACTIVE",
                   {{"brand", "Termoteknik"}, {"model", "TX-400"}, {"serialNumber", "TX4-00912"},
                    {"assetTag", "DMB-0001"}, {"imageMediaFileId", "m-firin"}}),
             asset("a2", "Hamur Yoğurma Makinesi", "HAS_FAILURE",
                   {{"brand", "Mikser"}, {"serialNumber", "HY-2231"}, {"assetTag", "DMB-0002"}}),
             asset("a3", "Soğuk Hava Deposu", "IN_MAINTENANCE",
                   {{"model", "SD-12"}, {"assetTag", "DMB-0003"}}),
             asset("a4", "Kasa Bilgisayarı", "SOLD",
                   {{"brand", "Tekno"}, {"model", "K-15"}, {"serialNumber", "KB-77"}}),
             asset("a5", "Forklift", "RETIRED", {{"businessId", "b9"}})});
        server.script("GET", "/dosyalar/firin.png",
                      ScriptedResponse::text(200, assetGalleryPicture(), "image/png"), -1);
        // Completes the path to the picture: a1 carries the media id m-firin, a request for
        // /media/m-firin/url is answered with a 302, and its target on the same server is the PNG
        // scripted above.
        server.script("GET", "/media/m-firin/url",
                      ScriptedResponse::redirect(302, server.baseUrl() + "/dosyalar/firin.png"), -1);

        Registry& registry = Registry::global();
        auto& boxes = registry.find<QuorvRegistry>();
        // The box name is scoped to b1, the same business as in the command's fields; the two have
        // to agree for the entry to sit in its own business's journal.
        const QString journal = boxes.businessScopedName(u"sync_journal"_qs, u"b1"_qs);
        LocalCommand::Fields fields;
        // The id ties the waiting command to the seeded asset a3. Its data repeats the seeded
        // name, so the pending update brings no different text.
        fields.id = u"a3"_qs;
        fields.entityType = u"Asset"_qs;
        fields.action = u"UPDATE"_qs;
        fields.data = Json{{"name", "Soğuk Hava Deposu"}};
        fields.businessId = u"b1"_qs;
        fields.corporationId = u"c1"_qs;
        boxes.store().box<LocalCommand>(journal.toStdString()).add(LocalCommand::create(fields));

        // A controller registered earlier is kept together with its service; otherwise the service
        // goes in first.
        if (!registry.has<AssetController>()) {
            registry.put<AssetService>(std::make_unique<AssetService>());
            registry.put<AssetController>(std::make_unique<AssetController>());
        }
        // Stored under the interface type, so lookups of SessionCorporations find it. One that is
        // already registered stays in place.
        if (!registry.has<SessionCorporations>()) {
            registry.put<SessionCorporations>(std::make_unique<AssetGalleryCorporations>());
        }
    }
};

}  // namespace asset_gallery

// Sets the world up once per process.
inline void assetGalleryBackEnd() {
    // The object holds no data; its constructor does the work, and the static makes later calls
    // return without seeding again.
    static asset_gallery::BackEnd backEnd;
}

#endif

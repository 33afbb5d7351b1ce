// The web-content dialogs over a window: the SEO check of a post with both
// previews (its share picture served by the gallery's server) and the
// rich-result forms of a local business and a software application.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "models/cms/post_body.h"
#include "peers/test_app_server.h"
#include "widgets/cms/rich_result_config_dialog.h"
#include "widgets/cms/seo_analysis_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/network_image.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

// Draws the share picture in memory and returns it encoded as PNG, so the page needs no image file
// on disk. The string holds raw bytes and not text.
std::string cmsCoverPicture() {
    QImage image(QSize(764, 400), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 764, 400);
    back.setColorAt(0, QColor(0x0F766E));
    back.setColorAt(1, QColor(0x1E3A8A));
    p.fillRect(image.rect(), back);
    p.setPen(Qt::NoPen);
    const QColor bars[] = {QColor(0x5EEAD4), QColor(0x93C5FD), QColor(0xFDE68A), QColor(0xFCA5A5)};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(bars[i]);
        // (i * 7) % 4 gives 0, 3, 2, 1 for the four bars, so the heights are 90, 240, 190 and 140.
        // The top of each bar is 330 - h, which puts all the feet on the same line at y = 330.
        const int h = 90 + 50 * ((i * 7) % 4);
        p.drawRoundedRect(QRect(180 + i * 110, 330 - h, 70, h), 8, 8);
    }
    // The painter has to finish before the image is read, so it is ended here and not left to its
    // destructor, which would run after the save.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // toStdString copies by length, so the zero bytes inside a PNG do not cut the result short.
    return bytes.toStdString();
}

// Returns an empty page at once and opens the dialog over it from the event loop. seoDialogReady
// tells when the result can be shown.
QWidget* buildSeoDialogPage(bool scrolledToShare) {
    TestAppServer& server = galleryServer();
    // A function-local static runs its initializer on the first call alone. Both SEO pages use
    // this builder, so the picture is drawn and scripted once however often they are built.
    static const bool scripted = [&server] {
        server.script("GET", "/dosyalar/kapak.png", ScriptedResponse::text(200, cmsCoverPicture(), "image/png"), -1);
        return true;
    }();
    Q_UNUSED(scripted);
    auto* page = new QWidget;
    page->resize(900, 900);
    const QString cover = QString::fromStdString(server.baseUrl()) + QStringLiteral("/dosyalar/kapak.png");
    // The delay lets the builder return and its caller place the page before DialogHost::of looks
    // for a host from it. With page as the context object, the callback is dropped if the page is
    // destroyed first. The captures are copies, because the locals are gone by then.
    QTimer::singleShot(0, page, [page, cover, scrolledToShare] {
        // The sample gives the check something of each kind: two headings, a list, a link to
        // another host, a link under the site address passed below, and an embed. The embed goes
        // through post_body::toMarkdown so that its marker is written the way the post format
        // writes it.
        const QString body =
            QStringLiteral("## Giriş\n\nPivot tabloları [resmî kılavuz](https://docs.example.org/pivot) ve "
                           "[önceki yazımız](https://example.com/satis-raporu) ile birlikte okuyun\\.\n\n"
                           "## Adım adım kurulum\n\n- Veriyi seçin\n- Alanları sürükleyin\n\n")
            + post_body::toMarkdown(post_body::Document{{post_body::Line{
                {}, {post_body::Piece::run(post_body::embedMarker(
                        QStringLiteral("<iframe src=\"https://video.example.net/embed/42\"></iframe>")))}}}});
        auto* dialog = new SeoAnalysisDialog(
            {QStringLiteral("Pivot tablolarla satış analizi: adım adım rehber"),
             QStringLiteral("Satış verinizi pivot tablolarla nasıl özetleyeceğinizi, hangi alanları seçeceğinizi ve "
                            "raporu nasıl paylaşacağınızı anlatıyoruz."),
             body, cover, QStringLiteral("https://example.com"), QStringLiteral("/pivot-analizi"),
             QStringLiteral("Örnek Blog")});
        DialogHost::of(page)->show(dialog);
        if (scrolledToShare) {
            // A scroll bar has no useful maximum until its content is laid out, so the scroll
            // waits for another turn of the event loop after show. Every bar found under the
            // dialog is moved to its end.
            QTimer::singleShot(0, dialog, [dialog] {
                for (QScrollBar* bar : dialog->findChildren<QScrollBar*>())
                    bar->setValue(bar->maximum());
            });
        }
    });
    return page;
}

// False while there is no host, no dialog yet, or another kind of dialog on top. Any picture state
// but Loading counts as ready, so a picture that failed does not hold the page back.
bool seoDialogReady(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    auto* dialog = host ? qobject_cast<SeoAnalysisDialog*>(host->top()) : nullptr;
    return dialog && dialog->shareImage()->state() != NetworkImage::State::Loading;
}

// The builder takes a flag, so a lambda without captures binds it to fit the argumentless builder
// slot.
const GalleryRegistration kSeoPage{{QStringLiteral("seo-dialog"), QStringLiteral("SEO check of a post"),
                                    [] { return buildSeoDialogPage(false); }, QSize(900, 900)},
                                   &seoDialogReady};
const GalleryRegistration kSeoSharePage{{QStringLiteral("seo-dialog-share"),
                                         QStringLiteral("SEO check scrolled to the share card"),
                                         [] { return buildSeoDialogPage(true); }, QSize(900, 900)},
                                        &seoDialogReady};

// Both rich-result pages go through here. type and data arrive as references but are captured by
// value, since the callback runs after this function has returned.
QWidget* buildRichResultPage(const QString& type, const QString& data) {
    auto* page = new QWidget;
    page->resize(760, 820);
    QTimer::singleShot(0, page, [page, type, data] { DialogHost::of(page)->show(new RichResultConfigDialog(type, data)); });
    return page;
}

// Accepts whatever dialog is on top without checking its class. The form is filled from the text
// it was built with, so no picture is waited for as in seoDialogReady.
bool richResultReady(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return host && host->top() != nullptr;
}

const GalleryRegistration kLocalBusinessPage{
    {QStringLiteral("rich-result-local-business"), QStringLiteral("Rich result: local business"),
     [] {
         // The two raw literals join into one JSON text. Its @type is Dentist, a narrower
         // schema.org kind of local business, while the first argument names the general one.
         return buildRichResultPage(QStringLiteral("LOCAL_BUSINESS"),
                                    QStringLiteral(R"({"@type":"Dentist","name":"Gülüş Diş Kliniği","telephone":"+90 212 555 01 02",)"
                                                   R"("priceRange":"$$","address":{"addressLocality":"Kadıköy","addressCountry":"TR"}})"));
     },
     QSize(760, 820)},
    &richResultReady};

const GalleryRegistration kSoftwarePage{
    {QStringLiteral("rich-result-software"), QStringLiteral("Rich result: software"),
     [] {
         // This sample has no @type of its own, and its price is the number 0 and not a string, so
         // the form is shown with a zero price.
         return buildRichResultPage(QStringLiteral("SOFTWARE"),
                                    QStringLiteral(R"({"name":"Velkora Mobil","operatingSystem":"Android, iOS",)"
                                                   R"("applicationCategory":"BusinessApplication","offers":{"price":0,"priceCurrency":"TRY"}})"));
     },
     QSize(760, 820)},
    &richResultReady};

}  // namespace

#endif

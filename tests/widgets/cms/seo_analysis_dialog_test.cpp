// The SEO dialog over a window: what each row and preview shows for a post,
// the placeholders of an empty form, and that the share card fetches its
// picture only from a web address.

#include "widgets/cms/seo_analysis_dialog.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QTimer>

#include "../component_test_fixture.h"
#include "peers/test_app_server.h"
#include "support/private_image_cache.h"
#include "support/run_coroutine.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/network_image.h"
#include "widgets/pill_label.h"

namespace {

// Encodes a 40 by 21 picture as PNG in memory, because a scripted response takes its body as a
// string. The conversion keeps the byte count, so zero bytes inside the PNG survive.
std::string seoDialogPng() {
    QImage image(QSize(40, 21), QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class SeoAnalysisDialogTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        ASSERT_TRUE(imageCache.isValid());
        window.show();
    }

    // Deferred deletions run first, so widgets that were waiting for the event loop are destroyed
    // while the server and the cache still exist. The base class then hides the window.
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.stop();
        ComponentTest::TearDown();
    }

    // Hands the dialog to the window's host and turns the event loop once, so posted layout work
    // is done before a test reads any label. The pointer is for looking only; the tests never
    // delete it.
    SeoAnalysisDialog* open(seo::SeoInputs inputs) {
        auto* dialog = new SeoAnalysisDialog(std::move(inputs));
        DialogHost::of(&window)->show(dialog);
        QCoreApplication::processEvents();
        return dialog;
    }

    static QString textOf(QWidget* parent, const char* name) {
        auto* label = parent->findChild<ElidedLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }

    TestAppServer server;
    PrivateImageCache imageCache;
};

TEST_F(SeoAnalysisDialogTest, ShowsEveryMetricTheOutlineAndBothPreviews) {
    server.script("GET", "/kapak.png", ScriptedResponse::text(200, seoDialogPng(), "image/png"), -1);
    // This title has 68 characters. The search preview keeps the first 59, up to the end of "ve",
    // and puts "..." in place of the last word.
    const QString title = QStringLiteral("Pivot tablolarla satış analizi için adım adım bir rehber ve örnekler");
    SeoAnalysisDialog* dialog = open({title, QStringLiteral("Kısa açıklama."),
                                      QStringLiteral("## Giriş ve kapsamı belirleyen uzun bir başlık\n\nMetin\n"),
                                      QString::fromStdString(server.baseUrl()) + QStringLiteral("/kapak.png"),
                                      QStringLiteral("https://example.com"), QStringLiteral("/pivot-analizi"), {}});
    // These checks stop the test when a row is missing, since the title row found below is used as
    // a parent without another check.
    for (const char *row : {"seoTitleLength", "seoDescriptionLength", "seoExternalLinks", "seoStructure", "seoIframes"})
        ASSERT_NE(dialog->findChild<QWidget*>(QString::fromLatin1(row)), nullptr) << row;
    auto* titleRow = dialog->findChild<QWidget*>(QStringLiteral("seoTitleLength"));
    EXPECT_EQ(textOf(titleRow, "seoMetricValue"), QStringLiteral("68 karakter"));
    EXPECT_EQ(textOf(titleRow, "seoMetricHint"), QStringLiteral("Çok uzun, Google SERP'te \"...\" ile kesilecek."));
    const auto chips = dialog->findChild<QWidget*>(QStringLiteral("seoHeadingOutline"))->findChildren<PillLabel*>();
    ASSERT_EQ(chips.size(), 1);
    // The two hash signs become the H2 prefix. The heading is cut after "belirleyen", 27
    // characters in, and "..." brings it to 30.
    EXPECT_EQ(chips[0]->text(), QStringLiteral("H2 · Giriş ve kapsamı belirleyen..."));
    EXPECT_EQ(textOf(dialog, "seoSerpUrl"), QStringLiteral("example.com/pivot-analizi"));
    EXPECT_EQ(textOf(dialog, "seoSerpTitle"), QStringLiteral("Pivot tablolarla satış analizi için adım adım bir rehber ve..."));
    EXPECT_EQ(textOf(dialog, "seoOgHost"), QStringLiteral("EXAMPLE.COM"));
    EXPECT_EQ(textOf(dialog, "seoOgDescription"), QStringLiteral("Kısa açıklama."));
    // The picture arrives through the event loop, so its state is final only once it leaves
    // Loading.
    ASSERT_TRUE(waitUntil([&] { return dialog->shareImage()->state() != NetworkImage::State::Loading; }));
    EXPECT_EQ(dialog->shareImage()->state(), NetworkImage::State::Loaded);
}

TEST_F(SeoAnalysisDialogTest, AnEmptyFormShowsPlaceholdersAndFetchesNothing) {
    // Both addresses must cause no request, but they end differently: a missing one is Empty,
    // while one that is not a web address is Failed.
    for (const QString &image : {QString(), QStringLiteral("file:///etc/hostname")}) {
        // A title of two spaces counts as no title at all.
        SeoAnalysisDialog* dialog = open({QStringLiteral("  "), {}, {}, image, {}, {}, {}});
        EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("seoHeadingOutline")), nullptr);
        EXPECT_EQ(textOf(dialog, "seoSerpTitle"), QStringLiteral("(Başlık yok)"));
        EXPECT_EQ(textOf(dialog, "seoOgDescription"), QStringLiteral("(Açıklama yok)"));
        EXPECT_EQ(textOf(dialog, "seoOgHost"), QString::fromUtf16(seo::kPlaceholderHost).toUpper());
        ASSERT_TRUE(waitUntil([&] { return dialog->shareImage()->state() != NetworkImage::State::Loading; }));
        EXPECT_EQ(dialog->shareImage()->state(),
                  image.isEmpty() ? NetworkImage::State::Empty : NetworkImage::State::Failed);
        dialog->dismiss();
    }
    // The server lives through both passes, so this one count covers the missing address and the
    // file address.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(SeoAnalysisDialogTest, TheCloseButtonEndsTheDialog) {
    // A QCoro task starts running at once and returns at its first suspension, so the dialog is
    // already on top of the host in the next line.
    QCoro::Task<> shown = SeoAnalysisDialog::show(&window, seo::SeoInputs{});
    auto* dialog = qobject_cast<SeoAnalysisDialog*>(DialogHost::of(&window)->top());
    ASSERT_NE(dialog, nullptr);
    // The click has to be queued before the task is waited for. With the dialog as context object,
    // the timer drops the click if the dialog is gone by then.
    QTimer::singleShot(0, dialog, [dialog] { dialog->closeButton()->click(); });
    EXPECT_NO_THROW(runCoroutine(std::move(shown)));
}

}  // namespace

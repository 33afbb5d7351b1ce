// The picture chooser of the content screens against the test server: the
// library's loads and selection, the address tab, and uploads that succeed,
// are refused or find no server.

#include "widgets/cms/media_library_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>

#include "services/cms/post_service.h"
#include "support/gtest_printers.h"
#include "support/private_image_cache.h"
#include "support/recording_file_dialogs.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "support/test_server_fixture.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/elided_label.h"
#include "widgets/network_image.h"

namespace {

// Pictures are seeded under this path and listed through the one below, so tests seed here and
// count or script requests there.
const char* const kMediaLibraryImages = "/cms-images/S1";
const char* const kMediaLibraryList = "/cms-client-static-site-generator/list-images/S1";

// Joins a test server and a window that hosts the dialog. A test prepares the server and the file
// picks, calls open(), then acts on dialog and reads the answer from result. Both bases are built
// before the constructor's body runs, so the server's address is known when the pictures are
// seeded.
class MediaLibraryDialogTest : public TestServerFixture, public ScreenTestWindow {
protected:
    // The tiles load their pictures: from the test server, into a cache of
    // the test's own, never from outside the machine.
    MediaLibraryDialogTest() : ScreenTestWindow(1000, 800) {
        // Seeded as a, b, c; the dialog lists them the other way round, so the tile at index 0 is
        // c.jpg.
        server.seed(kMediaLibraryImages,
                    {pictureUrl("a.jpg").toStdString(), pictureUrl("b.jpg").toStdString(),
                     pictureUrl("c.jpg").toStdString()});
    }

    // A load still under way when the test ends would outlive it.
    void TearDown() override {
        // The pointer is null when the dialog was never opened or is already destroyed, and then
        // there is nothing to wait for. The wait asks only that no picture is in the Loading
        // state, so one that failed counts as finished too.
        if (dialog) {
            EXPECT_TRUE(waitUntil([this] {
                const auto views = dialog->findChildren<NetworkImage*>();
                return std::none_of(views.begin(), views.end(), [](const NetworkImage* view) {
                    return view->state() == NetworkImage::State::Loading;
                });
            }));
        }
    }

    // Seeds and expected values both go through here, so a listed address can be compared as exact
    // text.
    QString pictureUrl(const QString& name) const {
        return QString::fromStdString(server.baseUrl()) + u"/pictures/"_qs + name;
    }

    // Opens the dialog and waits for its first load.
    MediaLibraryDialog* open() {
        dialog = new MediaLibraryDialog(u"S1"_qs);
        // Starts empty at each opening, so a value in it can only come from this dialog's
        // dismissal.
        result = std::make_shared<std::optional<QVariant>>();
        DialogHost::of(&window)->show(dialog);
        // The slot holds its own share of the storage and not the fixture, so a dismissal that
        // comes late still writes to living memory.
        auto answer = result;
        QObject::connect(dialog, &OverlayDialog::dismissed, &window,
                         [answer](const QVariant& value) { *answer = value; });
        // An EXPECT, because ASSERT macros need a function that returns void; after a timeout the
        // failure is recorded and the dialog is still returned.
        EXPECT_TRUE(waitUntil([this] { return !dialog->isLoading(); }));
        return dialog;
    }

    // Arriving on the tab is what starts the load, so the caller must be on another tab first: a
    // QTabBar reports only a real change of index. The ASSERT ends this helper alone, not the test
    // that called it.
    void showLibrary() {
        dialog->tabs()->setCurrentIndex(MediaLibraryDialog::LibraryTab);
        ASSERT_TRUE(waitUntil([this] { return !dialog->isLoading(); }));
    }

    // A running total since the test began, including the load made at opening.
    size_t listRequests() const { return server.requestsTo("GET", kMediaLibraryList).size(); }

    // Writes a small real JPEG into the temporary directory and returns its path, ready to be
    // handed out by the recording file dialogs.
    QString picture(const QString& name) {
        const QString path = pictures.filePath(name);
        QImage(8, 8, QImage::Format_RGB32).save(path, "JPEG");
        return path;
    }

    // Turns null by itself when the dialog is destroyed, which lets TearDown and the tests tell a
    // living dialog from a deleted one.
    QPointer<MediaLibraryDialog> dialog;
    // No value means the dialog has not been dismissed; a value holds the answer it was dismissed
    // with.
    std::shared_ptr<std::optional<QVariant>> result;
    PostService posts;
    // Declared after the service it refers to: members are destroyed in reverse, so the override
    // ends before the service does. The file dialogs below follow the same order.
    Registry::ScopedOverride<PostService> postsIn{posts};
    RecordingFileDialogs fileDialogs;
    Registry::ScopedOverride<FileDialogs> fileDialogsIn{fileDialogs};
    QTemporaryDir pictures;
    PrivateImageCache imageCache;
};

TEST_F(MediaLibraryDialogTest, LoadsAtOpeningAndOnEachArrivalOnTheLibraryTab) {
    open();
    // The dialog opens on the upload tab and has still asked for the list once.
    EXPECT_EQ(dialog->tabs()->currentIndex(), MediaLibraryDialog::UploadTab);
    EXPECT_EQ(listRequests(), 1u);
    EXPECT_EQ(dialog->library(), (QStringList{pictureUrl(u"c.jpg"_qs), pictureUrl(u"b.jpg"_qs),
                                              pictureUrl(u"a.jpg"_qs)}));
    showLibrary();
    EXPECT_EQ(listRequests(), 2u);
    ASSERT_EQ(dialog->tiles().size(), 3);
    dialog->tiles().at(0)->tapped();
    EXPECT_EQ(dialog->selection().size(), 1);
    // The insert button shows while something is selected and carries the count in its text; with
    // the selection gone it is hidden again.
    EXPECT_TRUE(dialog->insertButton()->isVisible());
    EXPECT_EQ(dialog->insertButton()->text(), u"Seçilenleri Ekle (1)"_qs);

    // Leaving and coming back loads again and forgets the selection.
    dialog->tabs()->setCurrentIndex(MediaLibraryDialog::UrlTab);
    showLibrary();
    EXPECT_EQ(listRequests(), 3u);
    EXPECT_TRUE(dialog->selection().isEmpty());
    EXPECT_FALSE(dialog->insertButton()->isVisible());
}

TEST_F(MediaLibraryDialogTest, ReturnsTheSelectionInTheOrderChosen) {
    open();
    showLibrary();
    const QString a = pictureUrl(u"a.jpg"_qs);
    const QString b = pictureUrl(u"b.jpg"_qs);
    // Traced: a gives [a], b gives [a, b], the second a takes it out and leaves [b], the third
    // puts it at the end, [b, a]. Choosing a picture again therefore costs it its old place.
    for (const QString& url : {a, b, a, a}) {
        dialog->toggleSelection(url);
    }
    EXPECT_EQ(dialog->insertButton()->text(), u"Seçilenleri Ekle (2)"_qs);
    // The tiles must agree with the selection: a and b are marked, c was never touched.
    for (MediaLibraryTile* tile : dialog->tiles()) {
        EXPECT_EQ(tile->isSelected(), tile->url() != pictureUrl(u"c.jpg"_qs));
    }
    EXPECT_EQ(dialog->tiles().at(0)->nameLabel()->text(), u"c.jpg"_qs);
    // The click dismisses the dialog before it returns, so the answer can be read without a wait.
    dialog->insertButton()->click();
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(result->value().toStringList(), (QStringList{b, a}));
}

TEST_F(MediaLibraryDialogTest, AnEmptyLibraryOffersAnUploadInstead) {
    // Takes the place of the three pictures seeded by the constructor, and has to come before
    // open(), which makes the first load.
    server.seed(kMediaLibraryImages, {});
    open();
    showLibrary();
    EXPECT_TRUE(dialog->tiles().isEmpty());
    auto* toUpload = dialog->findChild<AppButton*>(u"mediaLibraryToUpload"_qs);
    ASSERT_NE(toUpload, nullptr);
    EXPECT_TRUE(toUpload->isVisible());
    toUpload->click();
    EXPECT_EQ(dialog->tabs()->currentIndex(), MediaLibraryDialog::UploadTab);
}

// The answer of an older load that comes last does not replace the newer one.
TEST_F(MediaLibraryDialogTest, TheLatestLoadDecides) {
    open();
    // The server takes this request but keeps its answer back until releaseHeld(), which lets the
    // older load finish last.
    server.script("GET", kMediaLibraryList,
                  ScriptedResponse::held(
                      ScriptedResponse::json(200, {pictureUrl(u"old.jpg"_qs).toStdString()})));
    // A QCoro task starts running when it is called, so the request goes out here; the task is
    // kept to be awaited at the end.
    QCoro::Task<> older = dialog->loadLibrary();
    // The older request must have reached the server before the next answer is scripted, or it
    // could take the answer meant for the newer load.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1u; }));
    const QString fresh = pictureUrl(u"new.jpg"_qs);
    server.script("GET", kMediaLibraryList, ScriptedResponse::json(200, {fresh.toStdString()}));
    // Runs to its end while the older load is still waiting, so the library holds new.jpg before
    // old.jpg arrives.
    runCoroutine(dialog->loadLibrary());
    EXPECT_EQ(dialog->library(), QStringList{fresh});
    server.releaseHeld();
    // Awaiting the older task makes sure its answer has been handled; without that the check below
    // could pass merely because it came too early.
    runCoroutine(std::move(older));
    EXPECT_EQ(dialog->library(), QStringList{fresh});
    EXPECT_FALSE(dialog->isLoading());
}

struct MediaUrlCase {
    const char* name;
    QString typed;
};

class MediaLibraryUrlTab : public MediaLibraryDialogTest,
                           public ::testing::WithParamInterface<MediaUrlCase> {};

// Submits with the Return key's signal. The text is neither trimmed nor checked for being an
// address: "kedi" comes back as it is, and so do the blanks around the second case's address. Only
// an empty text is refused, as the next test shows.
TEST_P(MediaLibraryUrlTab, ReturnsAnyTextAsTyped) {
    open();
    dialog->tabs()->setCurrentIndex(MediaLibraryDialog::UrlTab);
    dialog->urlField()->setText(GetParam().typed);
    QMetaObject::invokeMethod(dialog->urlField()->lineEdit(), "returnPressed");
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(result->value().toStringList(), QStringList{GetParam().typed});
}

INSTANTIATE_TEST_SUITE_P(Texts, MediaLibraryUrlTab,
                         ::testing::Values(MediaUrlCase{"Address", u"https://x.com/a.png"_qs},
                                           MediaUrlCase{"BlanksKept", u"  https://x.com/a.png "_qs},
                                           MediaUrlCase{"NoAddress", u"kedi"_qs}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MediaLibraryDialogTest, AnEmptyAddressIsMarkedAndReturnsNothing) {
    open();
    dialog->tabs()->setCurrentIndex(MediaLibraryDialog::UrlTab);
    // The error stays hidden until a submission has failed, so a fresh tab shows no complaint.
    EXPECT_FALSE(dialog->urlError()->isVisible());
    dialog->submitUrl();
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(dialog->urlError()->isVisible());
    EXPECT_EQ(dialog->urlError()->text(), u"Geçersiz URL formatı."_qs);
}

struct MediaNameCase {
    const char* name;
    QString url;
    QString fileName;
};

// Needs neither server nor window, as the function under test is static and works on text alone.
class MediaLibraryFileNames : public ::testing::TestWithParam<MediaNameCase> {};

TEST_P(MediaLibraryFileNames, LastSegmentDecodedElseTheWholeText) {
    EXPECT_EQ(MediaLibraryDialog::fileNameFromUrl(GetParam().url), GetParam().fileName);
}

// "my%20photo.jpg" decodes to "my photo.jpg", and the bytes C3 A7 to one "ç". A closing slash
// leaves an empty last segment and so an empty name. With no path, a broken escape such as "%zz",
// or a byte such as FF that is not valid UTF-8, the whole text is returned unchanged, not just its
// last segment.
INSTANTIATE_TEST_SUITE_P(
    Urls, MediaLibraryFileNames,
    ::testing::Values(
        MediaNameCase{"Escaped", u"https://x.com/img/my%20photo.jpg"_qs, u"my photo.jpg"_qs},
        MediaNameCase{"Utf8", u"https://x.com/%C3%A7i%C3%A7ek.png"_qs, u"çiçek.png"_qs},
        MediaNameCase{"EndsWithASlash", u"https://x.com/p/"_qs, QString()},
        MediaNameCase{"NoPath", u"https://x.com"_qs, u"https://x.com"_qs},
        MediaNameCase{"BrokenEscape", u"a%zz"_qs, u"a%zz"_qs},
        MediaNameCase{"BrokenEscapeInAnAddress", u"https://x.com/a%zz.png"_qs,
                      u"https://x.com/a%zz.png"_qs},
        MediaNameCase{"EscapeOfNoUtf8", u"https://x.com/a%FF.png"_qs,
                      u"https://x.com/a%FF.png"_qs}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MediaLibraryDialogTest, ThreeUploadedPicturesCloseWithTheirAddresses) {
    // The outer list holds one pick, the inner one its three files; it is filled before the upload
    // asks for files.
    fileDialogs.openChoices = {{picture(u"a.jpg"_qs), picture(u"b.jpg"_qs), picture(u"c.jpg"_qs)}};
    open();
    runCoroutine(dialog->uploadFiles());
    ASSERT_TRUE(result->has_value());
    // The answer holds the addresses the server gave, not the local paths, in the order of the
    // pick: a.jpg becomes /images/S1/a_resized.jpg.
    EXPECT_EQ(result->value().toStringList(),
              (QStringList{u"/images/S1/a_resized.jpg"_qs, u"/images/S1/b_resized.jpg"_qs,
                           u"/images/S1/c_resized.jpg"_qs}));
    ASSERT_EQ(fileDialogs.opened.size(), 1);
    EXPECT_TRUE(fileDialogs.opened.front().multiple);
    // Three files make one notice, not three.
    EXPECT_EQ(snackBarLog(&window), QStringList{u"Resim optimize ediliyor ve yükleniyor..."_qs});
}

TEST_F(MediaLibraryDialogTest, ACancelledPickSendsNothing) {
    open();
    // No choice was prepared, so the file dialog answers as if it had been cancelled; the dialog
    // then stays open without a request or a notice.
    runCoroutine(dialog->uploadFiles());
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(
        server.requestsTo("POST", "/cms-client-static-site-generator/upload-files/S1").empty());
    EXPECT_TRUE(snackBarLog(&window).isEmpty());
}

// The two ways an upload can fail: an answer with an error status, or no answer at all. The user
// is told the same in both.
enum class MediaUploadFailure { Refused, NoServer };

class MediaLibraryUploadFailures : public MediaLibraryDialogTest,
                                   public ::testing::WithParamInterface<MediaUploadFailure> {};

TEST_P(MediaLibraryUploadFailures, SayTheUploadFailedAndStayOpen) {
    fileDialogs.openChoices = {{picture(u"a.jpg"_qs)}};
    open();
    if (GetParam() == MediaUploadFailure::Refused) {
        // Scripted for the upload's path alone, so listing the library is not affected.
        server.script("POST", "/cms-client-static-site-generator/upload-files/S1",
                      ScriptedResponse::json(413, {{"message", "too large"}}));
    } else {
        // Stopped only after open(), whose first load still needs the server.
        server.stop();
    }
    runCoroutine(dialog->uploadFiles());
    EXPECT_FALSE(result->has_value());
    // Checked before the dialog is used again: had the failure closed and destroyed it, the next
    // line would follow a null pointer.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isDismissed());
    // The failure takes the place of the upload's notice.
    EXPECT_EQ(snackBarLog(&window), QStringList{u"!Yükleme başarısız oldu."_qs});
}

INSTANTIATE_TEST_SUITE_P(Failures, MediaLibraryUploadFailures,
                         ::testing::Values(MediaUploadFailure::Refused,
                                           MediaUploadFailure::NoServer),
                         [](const auto& row) {
                             return row.param == MediaUploadFailure::Refused ? "Refused"
                                                                             : "NoServer";
                         });

}  // namespace

// The upload sheet: files uploaded one after another with a mark each, the
// run's message, its icons and progress circles, and the address tab's checks
// and request.

#include "widgets/media/upload_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include "media_screen_fixture.h"
#include "support/gtest_printers.h"
#include "support/recording_file_dialogs.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/orbit_loader.h"

namespace {

using State = UploadDialog::FileState;

// Adds real files in a temporary directory and file dialogs that answer from prepared choices, so
// that picking needs no user.
class UploadDialogTest : public MediaScreenTest {
protected:
    UploadDialog* open() {
        auto* dialog = new UploadDialog(controller);
        DialogHost::of(&window)->show(dialog);
        QCoreApplication::processEvents();
        return dialog;
    }

    // Returns the full path. The file is closed as out goes out of scope, so its content is on
    // disk before an upload reads it.
    QString file(const QString& name) {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("content of " + name.toUtf8());
        return out.fileName();
    }

    QTemporaryDir dir;
    RecordingFileDialogs dialogs;
    // Declared after dialogs because it refers to it: it is built later and taken down first.
    Registry::ScopedOverride<FileDialogs> dialogsOverride{dialogs};
};

TEST_F(UploadDialogTest, ThreeFilesOfWhichTheSecondFailsEndWithTwoOnTopAndTheSheetClosed) {
    // One file is already listed, to show that the uploaded ones go above it.
    controller.files.set({MediaFile::fromJson(mediaFileJson(u"old"_qs, u"eski.pdf"_qs))});
    // The outer list holds one entry for each time the dialog is asked, the inner one the files of
    // that choice.
    dialogs.openChoices = {{file(u"a.pdf"_qs), file(u"b.pdf"_qs), file(u"c.pdf"_qs)}};
    // The files go up one at a time in the order picked, so the three answers fall to a.pdf, b.pdf
    // and c.pdf: stored, failed, stored.
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::json(201, mediaFileJson(u"1"_qs, u"a.pdf"_qs)));
    server.script("POST", "/media/upload/single", ScriptedResponse::json(500, {}));
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::json(201, mediaFileJson(u"3"_qs, u"c.pdf"_qs)));
    // A finished run closes the sheet, which may delete it, so the pointer has to notice that.
    QPointer<UploadDialog> dialog = open();
    runCoroutine(dialog->pickFiles());
    EXPECT_EQ(dialog->uploadButton()->text(), u"3 Dosyayı Yükle"_qs);
    EXPECT_EQ(dialog->pickArea()->text(), u"3 dosya seçildi — değiştirmek için tekrar dokun"_qs);
    dialog->fileVisibility()->setCurrentIndex(1);
    QList<State> marks;
    // The marks as the last file's record arrives.
    controller.files.subscribe(&window, [&] {
        if (dialog) {
            marks = dialog->fileStates();
        }
    });
    runCoroutine(dialog->uploadAll());
    EXPECT_TRUE(dialog.isNull() || dialog->isDismissed());
    // Each change of the list overwrites the marks, so those of the last one remain: c.pdf's
    // record is added to the list before its own mark turns to Uploaded.
    EXPECT_EQ(marks, (QList<State>{State::Uploaded, State::Failed, State::Uploading}));
    EXPECT_EQ(snackBarLog(&window), QStringList{u"2 dosya başarıyla yüklendi."_qs});
    // The newest comes first: c.pdf, a.pdf, then the old one; b.pdf left no entry.
    ASSERT_EQ(controller.files.size(), 3u);
    EXPECT_EQ(controller.files.at(0).originalName, u"c.pdf"_qs);
    EXPECT_EQ(controller.files.at(1).originalName, u"a.pdf"_qs);
    const auto sent = server.requestsTo("POST", "/media/upload/single");
    ASSERT_EQ(sent.size(), 3u);
    for (const RecordedRequest& request : sent) {
        EXPECT_EQ(request.queryParameters().at(1).second, "BUSINESS");
    }
    EXPECT_EQ(sent[1].files.at(0).fileName, "b.pdf");
}

TEST_F(UploadDialogTest, ARunInWhichEveryFileFailsStaysOpenAndCanRunAgain) {
    // The second path is no local file, so it fails without a request, while a.pdf gets the
    // server's 500.
    dialogs.openChoices = {{file(u"a.pdf"_qs), u"content://elsewhere/b.pdf"_qs}};
    server.script("POST", "/media/upload/single", ScriptedResponse::json(500, {}));
    UploadDialog* dialog = open();
    runCoroutine(dialog->pickFiles());
    runCoroutine(dialog->uploadAll());
    EXPECT_FALSE(dialog->isDismissed());
    EXPECT_EQ(dialog->fileStates(), (QList<State>{State::Failed, State::Failed}));
    EXPECT_TRUE(snackBarLog(&window).isEmpty());
    EXPECT_TRUE(dialog->uploadButton()->isEnabled());
    EXPECT_EQ(dialog->uploadButton()->text(), u"2 Dosyayı Yükle"_qs);
    // Only the local file was sent.
    EXPECT_EQ(server.requestsTo("POST", "/media/upload/single").size(), 1u);
    // The first run used up its answer, so the second run needs one of its own; the count then
    // goes from 1 to 2, since b.pdf again sends nothing.
    server.script("POST", "/media/upload/single", ScriptedResponse::json(500, {}));
    runCoroutine(dialog->uploadAll());
    EXPECT_EQ(server.requestsTo("POST", "/media/upload/single").size(), 2u);
    // Picking again replaces the list and clears the marks; a cancel keeps it.
    dialogs.openChoices = {{file(u"c.pdf"_qs)}};
    runCoroutine(dialog->pickFiles());
    EXPECT_EQ(dialog->pickedFiles().size(), 1);
    EXPECT_TRUE(dialog->fileStates().isEmpty());
    // The one prepared choice is used up, so this pick counts as cancelled.
    runCoroutine(dialog->pickFiles());
    EXPECT_EQ(dialog->pickedFiles().size(), 1);
}

TEST_F(UploadDialogTest, IconsMarkTheFieldsAndProgressCirclesTheWorkUnderWay) {
    dialogs.openChoices = {{file(u"a.pdf"_qs), file(u"b.pdf"_qs)}};
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::held(
                      ScriptedResponse::json(201, mediaFileJson(u"1"_qs, u"a.pdf"_qs))));
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::json(201, mediaFileJson(u"2"_qs, u"b.pdf"_qs)));
    QPointer<UploadDialog> dialog = open();
    EXPECT_FALSE(dialog->pickArea()->icon().isNull());
    EXPECT_EQ(dialog->findChildren<ThemedGlyph*>(u"uploadFieldIcon"_qs).size(), 2);
    // The address and name fields' texts start after their icons.
    dialog->tabs()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    for (AppFormField* field : {dialog->addressField(), dialog->nameField()}) {
        // The text must start at or behind the left padding plus the icon's width.
        EXPECT_GE(field->lineEdit()->x(),
                  AppFormField::kPaddingH + AppFormField::kPrefixIconSize);
    }
    dialog->tabs()->setCurrentIndex(0);

    runCoroutine(dialog->pickFiles());
    EXPECT_FALSE(dialog->uploadButton()->isWorking());
    // Started without waiting, so that the sheet can be looked at in the middle of the run, with
    // the first upload held by the server.
    QCoro::Task<> uploading = dialog->uploadAll();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(dialog->uploadButton()->isWorking());
    // The count is of finished files: the first is still on its way, so 0 of 2. That file has a
    // progress circle, the waiting one has none.
    EXPECT_EQ(dialog->uploadButton()->text(), u"Yükleniyor... (0/2)"_qs);
    EXPECT_EQ(dialog->findChildren<OrbitLoader*>(u"uploadFileProgress"_qs).size(), 1);
    server.releaseHeld();
    runCoroutine(std::move(uploading));
    EXPECT_TRUE(dialog.isNull() || dialog->isDismissed());

    UploadDialog* again = open();
    EXPECT_FALSE(again->queueButton()->isWorking());
    // The flag is set on the controller with no request behind it: the button follows the
    // controller's state, not the sheet's own call.
    controller.isAddingDownload.set(true);
    EXPECT_TRUE(again->queueButton()->isWorking());
    EXPECT_EQ(again->queueButton()->text(), u"Ekleniyor..."_qs);
    controller.isAddingDownload.set(false);
    EXPECT_FALSE(again->queueButton()->isWorking());
}

// One case of the address tab. A negative quality leaves the sheet's own preselection untouched,
// which is how the default is tested.
struct UploadAddressRow {
    std::string name;
    QString address;
    QString fileName;
    int quality;  // index in the offered list
    std::optional<std::string> body;  // none: nothing is sent
};

TEST_F(UploadDialogTest, NoFieldOfEitherTabIsSqueezedBelowItsText) {
    UploadDialog* dialog = open();
    // Hidden fields are skipped below, so each tab is brought up and laid out before its fields
    // are measured.
    for (int tab : {1, 0}) {
        dialog->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        const QWidget* page = dialog->quality()->window();
        for (const QWidget* field : page->findChildren<QWidget*>()) {
            const bool input = qobject_cast<const QComboBox*>(field) ||
                               qobject_cast<const AppFormField*>(field) ||
                               qobject_cast<const QPushButton*>(field);
            if (input && field->isVisible()) {
                EXPECT_GE(field->height(), field->minimumSizeHint().height())
                    << "tab " << tab << ": " << field->objectName().toStdString() << " "
                    << qPrintable(field->metaObject()->className());
            }
        }
    }
}

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class AddressTab : public UploadDialogTest, public ::testing::WithParamInterface<UploadAddressRow> {};

TEST_P(AddressTab, SendsTheTrimmedAddressWithTheQualityAndANameOnlyWhenOneIsGiven) {
    const UploadAddressRow& row = GetParam();
    server.script("POST", "/media/downloads",
                  ScriptedResponse::json(201, {{"id", "j1"}, {"status", "QUEUED"}}));
    UploadDialog* dialog = open();
    dialog->tabs()->setCurrentIndex(1);
    dialog->addressField()->setText(row.address);
    dialog->nameField()->setText(row.fileName);
    if (row.quality >= 0) {
        dialog->quality()->setCurrentIndex(row.quality);
    }
    runCoroutine(dialog->queueDownload());
    // A row without a body expects the opposite: no request, a message and the sheet still open
    // for another try.
    if (!row.body) {
        EXPECT_EQ(server.requestsTo("POST", "/media/downloads").size(), 0u);
        EXPECT_EQ(snackBarLog(&window), QStringList{u"!Lütfen bir URL girin."_qs});
        EXPECT_FALSE(dialog->isDismissed());
        return;
    }
    EXPECT_EQ(server.lastRequest().body, *row.body);
    EXPECT_TRUE(dialog->isDismissed());
}

// The rows pin positions in the quality list (0 BEST, 2 Q720, 4 AUDIO_ONLY) and the default,
// Q1080. A name of two blanks leaves fileName out, while klip.mp4 is sent without the blanks
// around it.
INSTANTIATE_TEST_SUITE_P(
    , AddressTab,
    ::testing::Values(
        UploadAddressRow{"Blank", u"   "_qs, u""_qs, -1, std::nullopt},
        UploadAddressRow{"DefaultQualityNoName", u" https://v.example/w "_qs, u"  "_qs, -1,
                   R"({"url":"https://v.example/w","visibility":"PRIVATE","engine":"AUTO","quality":"Q1080"})"},
        UploadAddressRow{"Medium", u"https://v.example/w"_qs, u" klip.mp4 "_qs, 2,
                   R"({"url":"https://v.example/w","visibility":"PRIVATE","engine":"AUTO","quality":"Q720","fileName":"klip.mp4"})"},
        UploadAddressRow{"Best", u"https://v.example/w"_qs, u""_qs, 0,
                   R"({"url":"https://v.example/w","visibility":"PRIVATE","engine":"AUTO","quality":"BEST"})"},
        UploadAddressRow{"AudioOnly", u"https://v.example/w"_qs, u""_qs, 4,
                   R"({"url":"https://v.example/w","visibility":"PRIVATE","engine":"AUTO","quality":"AUDIO_ONLY"})"}),
    [](const auto& row) { return row.param.name; });

}  // namespace

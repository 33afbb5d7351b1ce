// The add-download and download-settings dialogs: the address check, the
// name guess, the video-site recognition, the ranges of the counts, the
// speed limit read, the read-only view and the busy save.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "media_screen_fixture.h"
#include "support/gtest_printers.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/media/add_download_job_dialog.h"
#include "widgets/media/download_settings_dialog.h"

namespace {

// Opens the two dialogs in the fixture's window through its dialog host, drives their fields and
// reads the outcome from the widgets, from the value a dialog closes with, or from the request the
// test server recorded. One builder makes the settings both dialogs take, and a shared helper puts
// a dialog up and runs the event loop before a check looks at it. The add dialog hands its result
// over in a signal, so a listener has to be connected before it is submitted. The settings dialog
// sends its own requests, which the tests script first and then run to the end or hold halfway.
// Most rules are tables of rows fed to one test body.
DownloadSettingsInfo settingsInfo(int64_t connections, int64_t concurrent, int64_t speed, bool canEdit,
                          std::vector<YtdlpQualityOption> qualities = {}) {
    DownloadSettingsInfo made;
    made.settings.connectionsPerDownload = connections;
    made.settings.maxConcurrentDownloads = concurrent;
    made.settings.speedLimitKBps = speed;
    made.canEdit = canEdit;
    made.qualities = std::move(qualities);
    return made;
}

class DownloadDialogTest : public MediaScreenTest {
protected:
    // Returns the pointer it was given with its own type, so a test can create, show and use a
    // dialog in one expression. Events are processed once so that what showing has queued is
    // delivered before the first check.
    template <typename Dialog>
    Dialog* shown(Dialog* dialog) {
        DialogHost::of(&window)->show(dialog);
        QCoreApplication::processEvents();
        return dialog;
    }

    // By default the user may edit, nothing is clamped (3 connections, 2 at once) and the server
    // offers no qualities.
    AddDownloadJobDialog* addDialog(DownloadSettingsInfo settings = settingsInfo(3, 2, 0, true)) {
        return shown(new AddDownloadJobDialog(std::move(settings)));
    }

    // Key clicks reach the line edit as user input, one character at a time, while setText()
    // changes the text from code. The name-guess test relies on this difference to tell a typed
    // name from a filled-in one.
    static void type(AppFormField* field, const QString& text) {
        QTest::keyClicks(field->lineEdit(), text);
    }

    // The request the dialog closed with; none while it is open or when it closed without one.
    static std::optional<AddDownloadJobRequest> submitted(AddDownloadJobDialog* dialog) {
        std::optional<AddDownloadJobRequest> request;
        QObject::connect(dialog, &OverlayDialog::dismissed, [&request](const QVariant& result) {
            // A dismissal without a request carries a value of another type, so the type check is
            // what separates closing with a result from merely closing.
            if (result.metaType() == QMetaType::fromType<AddDownloadJobRequest>()) {
                request = result.value<AddDownloadJobRequest>();
            }
        });
        // The request is read as soon as submit() returns, so the connection has to exist before
        // this call and the signal has to arrive during it.
        dialog->submit();
        return request;
    }
};

struct AddJobAddressRow {
    std::string name;
    QString typed;
    std::optional<QString> sent;  // none: refused
};

class AddressCheck : public DownloadDialogTest, public ::testing::WithParamInterface<AddJobAddressRow> {};

TEST_P(AddressCheck, AcceptsOnlyWebAddressesWithADottedHost) {
    const AddJobAddressRow& row = GetParam();
    AddDownloadJobDialog* dialog = addDialog();
    dialog->addressField()->setText(row.typed);
    const std::optional<AddDownloadJobRequest> request = submitted(dialog);
    // A refused address leaves the dialog open with an error on the field and yields no request.
    if (!row.sent) {
        EXPECT_FALSE(request);
        EXPECT_FALSE(dialog->isDismissed());
        EXPECT_EQ(dialog->addressField()->errorText(),
                  u"Geçerli bir URL girin, örn. "_qs + AddDownloadJobDialog::kSampleUrl);
        type(dialog->addressField(), u"x"_qs);
        EXPECT_FALSE(dialog->addressField()->errorText());  // gone with the next edit
        return;
    }
    // Stops the test here if nothing was submitted, since the next line reads the optional.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->url, *row.sent);
}

// The empty first argument leaves the suite without a prefix, and the lambda names each case after
// its row, so names have to be unique and made of letters, digits or underscores. The rows show
// that outer blanks and tabs are cut, that the scheme is matched in either case but sent as typed,
// and that "localhost" fails for want of a dot.
INSTANTIATE_TEST_SUITE_P(
    , AddressCheck,
    ::testing::Values(AddJobAddressRow{"Trimmed", u"  https://ornek.com/a.zip \t"_qs, u"https://ornek.com/a.zip"_qs},
                      AddJobAddressRow{"SchemeInCapitals", u"HTTP://ornek.com/a"_qs, u"HTTP://ornek.com/a"_qs},
                      AddJobAddressRow{"Blank", u"   "_qs, std::nullopt},
                      AddJobAddressRow{"Ftp", u"ftp://ornek.com/a.zip"_qs, std::nullopt},
                      AddJobAddressRow{"NoScheme", u"ornek.com/a.zip"_qs, std::nullopt},
                      AddJobAddressRow{"DotlessHost", u"http://localhost/a.zip"_qs, std::nullopt},
                      AddJobAddressRow{"Malformed", u"https://ornek .com/a"_qs, std::nullopt},
                      // A "%" that starts no escape is sent as typed.
                      AddJobAddressRow{"StrayPercent", u"https://x.com/%zz.zip"_qs, u"https://x.com/%zz.zip"_qs},
                      AddJobAddressRow{"StrayPercentInTheHost", u"https://x%zz.com/a"_qs, std::nullopt}),
    [](const auto& row) { return row.param.name; });

TEST_F(DownloadDialogTest, TheNameIsGuessedFromTheAddressUntilTheUserTypesOne) {
    AddDownloadJobDialog* dialog = addDialog();
    // "%20" becomes a space and the two bytes "%C4%B1" decode together as UTF-8 to "ı", which
    // gives "Mart Faturası.pdf".
    type(dialog->addressField(), u"https://ornek.com/belgeler/Mart%20Faturas%C4%B1.pdf"_qs);
    EXPECT_EQ(dialog->nameField()->text(), u"Mart Faturası.pdf"_qs);
    // An address that ends in "/" guesses nothing and leaves the name.
    dialog->addressField()->setText(u"https://ornek.com/klasor/"_qs);
    EXPECT_EQ(dialog->nameField()->text(), u"Mart Faturası.pdf"_qs);
    dialog->nameField()->lineEdit()->setFocus();
    // This one typed character makes the name the user's own. Without it the next address would
    // replace the name with "baska.zip".
    type(dialog->nameField(), u"!"_qs);
    dialog->addressField()->setText(u"https://ornek.com/baska.zip"_qs);
    EXPECT_EQ(dialog->nameField()->text(), u"Mart Faturası.pdf!"_qs);
}

struct NameGuessRow {
    std::string name;
    QString address;
    // Empty when the address offers no name, which is different from an empty name.
    std::optional<QString> guess;
};

// The guess is a static function of the address, so this suite needs neither window nor server and
// skips the media fixture.
class NameGuess : public ::testing::TestWithParam<NameGuessRow> {};

TEST_P(NameGuess, IsTheLastSegmentDecodedOrAsTypedWhenItDoesNotDecode) {
    EXPECT_EQ(AddDownloadJobDialog::guessFileName(GetParam().address), GetParam().guess);
}

// Decoding is all or nothing: in "a%20b%zz.zip" the bad "%zz" also keeps the valid "%20" as typed.
// "%FF" is a well-formed escape but no valid UTF-8, so it stays as well. The query and fragment
// are cut off before decoding, which is why the "%zz" in "?v=%zz" does not disturb the guess
// "a.zip".
INSTANTIATE_TEST_SUITE_P(
    , NameGuess,
    ::testing::Values(
        NameGuessRow{"Decoded", u"https://x.com/a/Mart%20Faturas%C4%B1.pdf"_qs,
                     u"Mart Faturası.pdf"_qs},
        NameGuessRow{"BadEscapeKeptAsTyped", u"https://x.com/%zz.zip"_qs, u"%zz.zip"_qs},
        NameGuessRow{"OneBadEscapeKeepsTheOthers", u"https://x.com/a%20b%zz.zip"_qs,
                     u"a%20b%zz.zip"_qs},
        NameGuessRow{"ATrailingPercent", u"https://x.com/yuzde%"_qs, u"yuzde%"_qs},
        NameGuessRow{"NotUtf8", u"https://x.com/%FF.zip"_qs, u"%FF.zip"_qs},
        NameGuessRow{"QueryAndFragmentLeftOut", u" https://x.com/d/a.zip?v=%zz#p "_qs, u"a.zip"_qs},
        NameGuessRow{"EndsInASlash", u"https://x.com/klasor/"_qs, std::nullopt},
        NameGuessRow{"NoPath", u"https://x.com"_qs, std::nullopt},
        NameGuessRow{"HalfTyped", u"htt"_qs, std::nullopt}),
    [](const auto& row) { return row.param.name; });

TEST_F(DownloadDialogTest, AVideoAddressSwapsTheSliderForTheQuality) {
    AddDownloadJobDialog* dialog = addDialog(settingsInfo(40, 2, 0, true));
    // The settings ask for 40 connections and the slider stops at its upper end, 16.
    EXPECT_EQ(dialog->connectionsSlider()->value(), 16);  // a server value out of range
    // isVisibleTo() asks whether the widget would show if the dialog does, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(dialog->recognisedLine()->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->connectionsSlider()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->qualityBox()->isVisibleTo(dialog));
    // The three addresses cover the short host, a subdomain in mixed case and the bare domain with
    // another path.
    for (const QString& address : {u"https://youtu.be/abc"_qs, u"https://WWW.YouTube.com/watch?v=1"_qs,
                                   u"https://youtube.com/shorts/1"_qs}) {
        dialog->addressField()->setText(address);
        EXPECT_TRUE(dialog->recognisedLine()->isVisibleTo(dialog)) << address.toStdString();
        EXPECT_FALSE(dialog->connectionsSlider()->isVisibleTo(dialog));
        EXPECT_TRUE(dialog->qualityBox()->isVisibleTo(dialog));
        EXPECT_TRUE(dialog->nameField()->text().isEmpty());  // no name from a video address
    }
    // The host has to match on whole labels. "notyoutube.com" ends with the right letters but has
    // no dot before them, and "youtube.com.ornek.com" has them at the wrong end, so a plain text
    // search would accept both wrongly.
    for (const QString& address : {u"https://notyoutube.com/v.mp4"_qs, u"https://youtube.com.ornek.com/v"_qs}) {
        dialog->addressField()->setText(address);
        EXPECT_FALSE(dialog->recognisedLine()->isVisibleTo(dialog)) << address.toStdString();
    }
    // Ticking the box: the quality without the recognition line.
    dialog->forceBox()->setChecked(true);
    EXPECT_FALSE(dialog->recognisedLine()->isVisibleTo(dialog));
    // The address is still the last unrecognised one, so the quality list shows because of the box
    // alone.
    EXPECT_TRUE(dialog->qualityBox()->isVisibleTo(dialog));
}

TEST_F(DownloadDialogTest, TheQualitiesAreTheServersOrTheBestAlone) {
    AddDownloadJobDialog* plain = addDialog();
    // With no qualities from the server the box still holds one entry, so there is a key to send.
    ASSERT_EQ(plain->qualityBox()->count(), 1);
    EXPECT_EQ(plain->qualityBox()->itemText(0), u"En iyi kalite"_qs);
    EXPECT_EQ(plain->qualityBox()->itemData(0), QVariant(u"BEST"_qs));
    // The first dialog is closed before the second opens, so the two do not stack on the host.
    plain->dismiss();
    AddDownloadJobDialog* offered = addDialog(
        settingsInfo(3, 2, 0, true, {{u"Q1080"_qs, u"1080p"_qs}, {u"BEST"_qs, u"En iyi"_qs}}));
    EXPECT_EQ(offered->qualityBox()->count(), 2);
    // "BEST" is preselected by its key although the server listed it second; the order of the list
    // does not decide the choice.
    EXPECT_EQ(offered->qualityBox()->currentData(), QVariant(u"BEST"_qs));
}

// The first pair of numbers is what the server sent, the second what the sliders are expected to
// show.
struct SettingsClampRow {
    std::string name;
    int64_t connections, concurrent;
    int shownConnections, shownConcurrent;
};

class SettingsClamp : public DownloadDialogTest, public ::testing::WithParamInterface<SettingsClampRow> {};

TEST_P(SettingsClamp, CountsOpenInsideTheSlidersRanges) {
    const SettingsClampRow& row = GetParam();
    auto* dialog = shown(new DownloadSettingsDialog(settingsInfo(row.connections, row.concurrent, 0, true)));
    EXPECT_EQ(dialog->connectionsSlider()->value(), row.shownConnections);
    EXPECT_EQ(dialog->concurrentSlider()->value(), row.shownConcurrent);
    // The label takes the slider's number and not the server's: for 32 connections it reads 16.
    EXPECT_EQ(dialog->connectionsLabel()->text(),
              u"Varsayılan paralel parça sayısı: "_qs + QString::number(row.shownConnections));
}

// Together the rows fix the ranges at 1 to 16 connections and 1 to 10 downloads at once: 0 rises
// to 1, 32 and 25 fall to 16 and 10, while 5 and 3 pass unchanged.
INSTANTIATE_TEST_SUITE_P(, SettingsClamp,
                         ::testing::Values(SettingsClampRow{"Low", 0, 0, 1, 1}, SettingsClampRow{"High", 32, 25, 16, 10},
                                           SettingsClampRow{"Inside", 5, 3, 5, 3}),
                         [](const auto& row) { return row.param.name; });

struct SpeedLimitRow {
    std::string name;
    QString typed;
    int64_t sent;
};

class SpeedLimit : public DownloadDialogTest, public ::testing::WithParamInterface<SpeedLimitRow> {};

TEST_P(SpeedLimit, SavesTheTypedLimitAndZeroForAnythingElse) {
    const SpeedLimitRow& row = GetParam();
    // The limit opens at 100, so a zero in the request must come from reading the typed text and
    // cannot be left over from the settings.
    auto* dialog = shown(new DownloadSettingsDialog(settingsInfo(4, 3, 100, true)));
    EXPECT_EQ(dialog->speedField()->text(), u"100"_qs);
    dialog->speedField()->setText(row.typed);
    // The save runs to its end here, so the dialog's state and the recorded request can be read
    // right after it.
    runCoroutine(dialog->save());
    EXPECT_TRUE(dialog->isDismissed());
    const Json sent = Json::parse(server.lastRequest().body);
    EXPECT_EQ(server.lastRequest().method, "PUT");
    // The whole body is compared, so a missing or additional field fails too, and the two
    // untouched counts have to come back as they were loaded.
    EXPECT_EQ(sent, (Json{{"connectionsPerDownload", 4}, {"maxConcurrentDownloads", 3},
                          {"speedLimitKBps", row.sent}}));
}

// Blanks around a number are ignored, so " 250 " saves 250. Empty text, letters and a negative
// number save 0 and do not block the dialog from closing.
INSTANTIATE_TEST_SUITE_P(, SpeedLimit,
                         ::testing::Values(SpeedLimitRow{"Empty", u""_qs, 0}, SpeedLimitRow{"Letters", u"abc"_qs, 0},
                                           SpeedLimitRow{"Negative", u"-5"_qs, 0},
                                           SpeedLimitRow{"Padded", u" 250 "_qs, 250}),
                         [](const auto& row) { return row.param.name; });

TEST_F(DownloadDialogTest, WithoutTheEditRightTheSettingsAreOnlyShown) {
    auto* dialog = shown(new DownloadSettingsDialog(settingsInfo(3, 2, 0, false)));
    ASSERT_NE(dialog->readOnlyNote(), nullptr);
    EXPECT_FALSE(dialog->connectionsSlider()->isEnabled());
    EXPECT_FALSE(dialog->concurrentSlider()->isEnabled());
    EXPECT_FALSE(dialog->speedField()->isEnabled());
    // Without the right to edit these two accessors return null, so code that uses them has to
    // allow for it. The remaining button reads "Kapat" here and "İptal" when there is something to
    // cancel.
    EXPECT_EQ(dialog->updateButton(), nullptr);
    EXPECT_EQ(dialog->saveButton(), nullptr);
    EXPECT_EQ(dialog->closeButton()->text(), u"Kapat"_qs);
}

TEST_F(DownloadDialogTest, ASaveInProgressKeepsItsButtonBusyAndAFailureKeepsTheDialog) {
    auto* dialog = shown(new DownloadSettingsDialog(settingsInfo(3, 2, 0, true)));
    EXPECT_EQ(dialog->closeButton()->text(), u"İptal"_qs);
    // The reply is held back so that the test can look at the dialog between request and answer.
    // It has to be scripted before the click that sends the request.
    server.script("PUT", "/media/downloads/settings",
                  ScriptedResponse::held(ScriptedResponse::json(422, {{"message", "Geçersiz değer"}})));
    // A click starts the save and returns, which leaves the test free to inspect the busy button.
    dialog->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_EQ(dialog->saveButton()->text(), u"Kaydediliyor…"_qs);
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    server.releaseHeld();
    // The button coming back to life marks the end of the failed save; only then are the label and
    // the message final.
    ASSERT_TRUE(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
    EXPECT_EQ(dialog->saveButton()->text(), u"Kaydet"_qs);
    EXPECT_FALSE(dialog->isDismissed());
    // The text is the server's own message from the 422 body, and the leading "!" sets a failure
    // apart from a plain note.
    EXPECT_EQ(bars(), QStringList{u"!Geçersiz değer"_qs});
}

TEST_F(DownloadDialogTest, TheDownloaderUpdateShowsTheServersOutputOrAPlainNote) {
    auto* dialog = shown(new DownloadSettingsDialog(settingsInfo(3, 2, 0, true)));
    // A successful answer whose output is null has nothing to quote, so the dialog shows its fixed
    // sentence.
    server.script("POST", "/media/downloads/ytdlp/update", ScriptedResponse::json(200, {{"output", nullptr}}));
    runCoroutine(dialog->updateDownloader());
    EXPECT_EQ(bars(), QStringList{u"yt-dlp güncellendi."_qs});
    // Bars are cleared between the steps so that each check sees the message of its own update.
    clearSnackBars(&window);
    // No reply is scripted this time, so the test server's own answer supplies the text.
    runCoroutine(dialog->updateDownloader());
    EXPECT_EQ(bars(), QStringList{u"yt-dlp güncel."_qs});
    clearSnackBars(&window);
    server.script("POST", "/media/downloads/ytdlp/update", ScriptedResponse::json(500, {}));
    runCoroutine(dialog->updateDownloader());
    ASSERT_EQ(bars().size(), 1);
    EXPECT_TRUE(bars().front().startsWith(u'!'));
    // A failed update gives the button back with its usual label, ready for another try.
    EXPECT_TRUE(dialog->updateButton()->isEnabled());
    EXPECT_EQ(dialog->updateButton()->text(), u"yt-dlp'yi güncelle"_qs);
}

}  // namespace

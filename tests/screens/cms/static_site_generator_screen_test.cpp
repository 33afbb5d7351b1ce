// The site generator screen against the test server: actions without a site,
// the rebuild answers, uploads that store, fail or are cancelled, and the
// image list across a change of site.

#include "screens/cms/static_site_generator_screen.h"

#include <QFile>
#include <QTemporaryDir>

#include "cms_record_page_fixture.h"
#include "services/cms/cms_services.h"
#include "support/screen_window.h"

namespace {

// The screen is built on the two services held here, so it must be deleted before they are;
// TearDown does that while the members still exist. A typical test picks a site with chooseSite,
// scripts an answer or queues a file choice, runs pressAndSettle and then reads shownStatus.
class GeneratorScreenTest : public OfflineFixture, public ScreenTestWindow {
protected:
    GeneratorScreenTest() : ScreenTestWindow(900, 900) {}

    void SetUp() override {
        signIn();
        // Seeded out of name order and with one row flagged by the extra true. The screen is
        // expected to end up with two sites, so the flagged row must be left out.
        server.seed("/cms-client-site-config",
                    {cmsSiteRow("S2", "Site B"), cmsSiteRow("S1", "Site A"),
                     cmsSiteRow("S9", "Eski", true)});
        screen = new StaticSiteGeneratorScreen(sites, builder);
        show(screen);
        ASSERT_TRUE(waitUntil([this] { return screen->sites().size() == 2; }));
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoadingSites(); }));
    }

    // The order matters: the screen goes first, then held answers are let go, so that requests can
    // finish, and the background work is waited for before the services are destroyed.
    void TearDown() override {
        delete screen;
        server.releaseHeld();
        EXPECT_TRUE(waitForBackgroundWork());
    }

    // The file is closed when the local QFile goes out of scope, so its content is written out by
    // the time the caller has the path. The temporary directory removes it along with the fixture.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Presses the named button and waits until the screen is idle again.
    void pressAndSettle(const QString& name) {
        // A rebuilt body can leave a hidden button of the same name behind, so taking the first
        // match could press the wrong one. Visibility is judged relative to the screen.
        QAbstractButton* button = nullptr;
        for (auto* candidate : screen->findChildren<QAbstractButton*>(name)) {
            if (candidate->isVisibleTo(screen)) {
                button = candidate;
            }
        }
        // A fatal failure leaves only this helper; the calling test goes on with its own checks.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        // If the press starts nothing, as without a site or after a cancelled dialog, all three
        // flags are already down and this returns at once. It therefore cannot be used while an
        // answer is held.
        ASSERT_TRUE(waitUntil([this] {
            return !screen->isBuilding() && !screen->isUploading() && !screen->isListingImages();
        }));
        // Events still queued when the flags drop are run before the caller reads the screen.
        QApplication::processEvents();
    }
    void chooseSite(const QString& label) {
        auto* box = screen->findChild<QComboBox*>(u"generatorSiteChoice"_qs);
        ASSERT_NE(box, nullptr);
        const int index = box->findText(label);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to imitate one.
        Q_EMIT box->activated(index);
        ASSERT_TRUE(waitUntil([this, label] {
            return screen->chosenSite() && screen->chosenSite()->siteName == label;
        }));
    }
    // A rebuilt body replaces the old one, which waits hidden for its deletion.
    QString shownStatus() const {
        for (auto* label : screen->findChildren<ElidedLabel*>(u"generatorStatus"_qs)) {
            if (label->isVisibleTo(screen)) {
                return label->text();
            }
        }
        return {};
    }
    // Counts requests of any method whose path starts with the generator's prefix; rfind with
    // position 0 tests just the start, and the result adds 1 or 0.
    size_t builderRequests() const {
        size_t count = 0;
        for (const RecordedRequest& request : server.requests()) {
            count += request.path.rfind("/cms-client-static-site-generator", 0) == 0;
        }
        return count;
    }

    SiteConfigService sites;
    StaticSiteGeneratorService builder;
    RecordingFileDialogs fileDialogs;
    // Declared after fileDialogs because it refers to it: members are destroyed in reverse order,
    // so the override ends while the recorder still exists.
    Registry::ScopedOverride<FileDialogs> fileDialogsIn{fileDialogs};
    QTemporaryDir files;
    StaticSiteGeneratorScreen* screen = nullptr;
};

TEST_F(GeneratorScreenTest, ListsTheActiveSitesByName) {
    const Json request = server.requestsTo("POST", "/cms-client-site-config/grid").back().json();
    EXPECT_EQ(request["pageSize"], 100);
    EXPECT_EQ(request["sortField"], "siteName");
    auto* box = screen->findChild<QComboBox*>(u"generatorSiteChoice"_qs);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "Site A");
    // No site is preselected, which the tests of actions without a site depend on.
    EXPECT_EQ(box->currentIndex(), -1);
}

// The parameter is the object name of the button to press.
class WithoutSite : public GeneratorScreenTest, public ::testing::WithParamInterface<QString> {};

TEST_P(WithoutSite, TheSiteActionsAskForOneAndSendNothing) {
    // A file is ready to be chosen, so an upload could go ahead if the dialog were opened. The
    // empty list of opened dialogs below shows that the site is checked before the dialog.
    fileDialogs.openChoices.append(QStringList{write(u"a.css"_qs, "a{}")});
    pressAndSettle(GetParam());
    EXPECT_EQ(shownStatus(), "Lütfen bir site seçiniz.");
    EXPECT_TRUE(screen->statusIsError());
    EXPECT_EQ(builderRequests(), 0u);
    EXPECT_TRUE(fileDialogs.opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, WithoutSite,
                         ::testing::Values(u"generateSiteButton"_qs, u"uploadFilesButton"_qs,
                                           u"listImagesButton"_qs));

TEST_F(GeneratorScreenTest, AllSitesBuildWithoutAChoice) {
    pressAndSettle(u"generateAllButton"_qs);
    EXPECT_EQ(server.requestsTo("PUT", "/cms-client-static-site-generator/generate-all-sites").size(),
              1u);
    EXPECT_EQ(shownStatus(), "Tüm siteler derleniyor...");
    EXPECT_FALSE(screen->statusIsError());
}

// The name becomes part of the gtest test name, so it may hold only letters, digits and
// underscores.
struct BuildCase {
    const char* name;
    int status;
    QString text;
    bool error;
};

class BuildAnswers : public GeneratorScreenTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildAnswers, TellWhetherTheRebuildWasTaken) {
    chooseSite(u"Site A"_qs);
    // The body is empty in each case, so the message and the error flag can depend on the status
    // code alone.
    server.script("PUT", "/cms-client-static-site-generator/generate-site/S1",
                  ScriptedResponse::text(GetParam().status, ""));
    pressAndSettle(u"generateSiteButton"_qs);
    EXPECT_EQ(shownStatus(), GetParam().text);
    EXPECT_EQ(screen->statusIsError(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, BuildAnswers,
    // Any 2xx is a rebuild the server took.
    ::testing::Values(BuildCase{"NoContent", 204, u"Site A sitesi derleniyor..."_qs, false},
                      BuildCase{"Accepted", 202, u"Site A sitesi derleniyor..."_qs, false},
                      BuildCase{"ServerError", 500, u"Derleme isteği gönderilemedi."_qs, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GeneratorScreenTest, AnUploadSendsTheLocalFilesUnderTheirNames) {
    chooseSite(u"Site B"_qs);
    // The second choice is a content URI rather than a local path. It is skipped without an error,
    // and the other two go out in a single request in the order they were chosen.
    fileDialogs.openChoices.append(QStringList{write(u"stil.css"_qs, "a{}"),
                                               u"content://belgeler/uzak.png"_qs,
                                               write(u"app.js"_qs, "x()")});
    pressAndSettle(u"uploadFilesButton"_qs);
    ASSERT_EQ(fileDialogs.opened.size(), 1);
    EXPECT_TRUE(fileDialogs.opened[0].multiple);
    const auto sent = server.requestsTo("POST", "/cms-client-static-site-generator/upload-files/S2");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].files.size(), 2u);
    EXPECT_EQ(sent[0].files[0].fileName, "stil.css");
    EXPECT_EQ(sent[0].files[1].fileName, "app.js");
    EXPECT_EQ(shownStatus(), "2 dosya yüklendi.");
    EXPECT_FALSE(screen->statusIsError());
}

TEST_F(GeneratorScreenTest, AFailedUploadIsToldAsAnErrorAndAnEmptyAnswerAsNone) {
    chooseSite(u"Site A"_qs);
    const QString file = write(u"a.css"_qs, "a{}");
    fileDialogs.openChoices.append(QStringList{file});
    // The server's message is appended to the screen's own prefix, giving the full line expected
    // below.
    server.script("POST", "/cms-client-static-site-generator/upload-files/S1",
                  ScriptedResponse::json(500, Json{{"message", "Depo dolu"}}));
    pressAndSettle(u"uploadFilesButton"_qs);
    EXPECT_EQ(shownStatus(), "Yükleme hatası: Depo dolu");
    EXPECT_TRUE(screen->statusIsError());

    fileDialogs.openChoices.append(QStringList{file});
    // An empty list with status 200 is a success that stored nothing: the count is 0, and the
    // error flag of the failed attempt must be gone.
    server.script("POST", "/cms-client-static-site-generator/upload-files/S1",
                  ScriptedResponse::json(200, Json::array()));
    pressAndSettle(u"uploadFilesButton"_qs);
    EXPECT_EQ(shownStatus(), "0 dosya yüklendi.");
    EXPECT_FALSE(screen->statusIsError());
}

TEST_F(GeneratorScreenTest, ACancelledDialogChangesNothing) {
    chooseSite(u"Site A"_qs);
    // One file is sent but two names are answered, so the "2" in the status shows that the count
    // comes from the answer, not from the number of files chosen.
    server.script("POST", "/cms-client-static-site-generator/upload-files/S1",
                  ScriptedResponse::json(200, Json::array({"x", "y"})));
    fileDialogs.openChoices.append(QStringList{write(u"a.css"_qs, "a{}")});
    pressAndSettle(u"uploadFilesButton"_qs);
    EXPECT_EQ(shownStatus(), "2 dosya yüklendi.");
    const size_t sent = builderRequests();
    // The only queued choice was used by the first press, so this dialog returns no files, just as
    // a cancelled one does. The second entry in opened proves that the dialog did appear.
    pressAndSettle(u"uploadFilesButton"_qs);
    EXPECT_EQ(fileDialogs.opened.size(), 2);
    EXPECT_EQ(builderRequests(), sent);
    EXPECT_EQ(shownStatus(), "2 dosya yüklendi.");
}

TEST_F(GeneratorScreenTest, AnotherSiteEmptiesTheImagesAndKeepsTheStatus) {
    server.seed("/cms-images/S1", {"/images/S1/a.png", "/images/S1/b.png"});
    chooseSite(u"Site A"_qs);
    pressAndSettle(u"listImagesButton"_qs);
    EXPECT_EQ(screen->images(), (QStringList{u"/images/S1/a.png"_qs, u"/images/S1/b.png"_qs}));
    EXPECT_EQ(screen->findChildren<ElidedLabel*>(u"imageLine"_qs).size(), 2);
    // Puts a status about Site A on the screen, so that the change of site has something to keep.
    pressAndSettle(u"generateSiteButton"_qs);
    chooseSite(u"Site B"_qs);
    EXPECT_TRUE(screen->images().isEmpty());
    EXPECT_EQ(shownStatus(), "Site A sitesi derleniyor...");
    // Nothing is seeded for Site B; an empty list gets a message of its own and is not an error.
    pressAndSettle(u"listImagesButton"_qs);
    EXPECT_EQ(shownStatus(), "Bu sitede görsel bulunamadı.");
    EXPECT_FALSE(screen->statusIsError());
}

TEST_F(GeneratorScreenTest, ALateImageListOfASiteLeftIsDropped) {
    server.script("GET", "/cms-client-static-site-generator/list-images/S1",
                  ScriptedResponse::held(ScriptedResponse::json(200, {"/images/S1/a.png"})));
    chooseSite(u"Site A"_qs);
    // Pressed directly, since pressAndSettle would wait for the listing to end while its answer is
    // held.
    auto* list = screen->findChild<QAbstractButton*>(u"listImagesButton"_qs);
    ASSERT_NE(list, nullptr);
    list->click();
    // The change of site must come after the request has reached the server, or the answer would
    // not be a late one.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    chooseSite(u"Site B"_qs);
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([this] { return !screen->isListingImages(); }));
    // Gives a wrongly accepted list the chance to show up before the check that there are no
    // images.
    QApplication::processEvents();
    EXPECT_TRUE(screen->images().isEmpty());
}

}  // namespace

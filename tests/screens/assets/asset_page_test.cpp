// The equipment page against the test application server with real boxes:
// what each role may do, the status chips, the status choice, the business shown,
// the picture upload, the workbook template and import, a refused update that
// leaves the card as it was, a delete whose answer holds no record, and the
// pending tag of an offline create.

#include "screens/assets/asset_page.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "../record_page_fixture.h"
#include "support/fake_image_picker.h"
#include "support/fake_session_corporations.h"
#include "support/gtest_printers.h"
#include "support/recording_file_dialogs.h"
#include "support/snack_bar_log.h"
#include "widgets/app_button.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_empty_state.h"
#include "widgets/assets/asset_card.h"
#include "widgets/media/media_image.h"
#include "widgets/records/pending_tag.h"

namespace {

// The row is an ACTIVE asset of business b1 unless extra says otherwise; keys in extra replace the
// defaults. A test that needs a row without a status has to erase the key.
Json assetRow(const char* id, const char* name, Json extra = Json::object()) {
    Json row{{"id", id},     {"corporationId", "c1"}, {"businessId", "b1"},
             {"name", name}, {"passive", false},      {"status", "ACTIVE"}};
    row.update(extra);
    return row;
}

// assetGroupOf("Editor") gives "/BUSINESS_b1/AssetManager/Editor". Both the business and the
// module in the path count: the role test has an admin of another module who gets no controls.
QString assetGroupOf(const char* role) {
    return u"/BUSINESS_b1/AssetManager/%1"_qs.arg(QString::fromUtf8(role));
}

// Fixture for the equipment page with its real controller and service. The file dialogs, the image
// picker and the list of businesses are replaced by fakes, so that no test opens a system dialog.
// Tests seed and script the server first and then call open().
class AssetPageTest : public RecordPageTest {
protected:
    // Two businesses are known while the rows belong to b1. The second one is there so that a form
    // offering a choice of business would have something to offer.
    void SetUp() override {
        RecordPageTest::SetUp();
        grant({assetGroupOf("Admin")});
        corporations.businesses.set({Business{.id = "b1", .name = "Kadıköy"},
                                     Business{.id = "b2", .name = "Moda"}});
    }

    // Replaces the rights from SetUp as a whole, so an admin by role alone is granted with an
    // empty group list.
    void grant(const QStringList& groups, const QStringList& roles = {}) {
        session.currentPermissions = UserPermissions::fromClaims(groups, roles);
    }

    AssetPage* open() { return show(new AssetPage(controller, corporations)); }
    // Unchecked, and valid once open() has put an AssetPage into the window.
    AssetPage* assetPage() const { return static_cast<AssetPage*>(page); }

    QList<AssetCard*> assetCards() const { return shown<AssetCard>(QStringLiteral("assetCard")); }
    // The names in the order of the cards, so comparing them with a list checks the number of
    // cards and their order too.
    QStringList names() const {
        QStringList found;
        for (AssetCard* card : assetCards()) {
            found.append(card->findChild<ElidedLabel*>(QStringLiteral("assetName"))->text());
        }
        return found;
    }
    // Finds a widget of that name below the given one which no hidden parent covers. The window
    // itself need not be visible for this.
    static bool hasShown(QWidget* within, const QString& name) {
        for (auto* widget : within->findChildren<QWidget*>(name)) {
            if (widget->isVisibleTo(within->window())) {
                return true;
            }
        }
        return false;
    }
    // The action is the object name of a button on the card, and the mode is the one it should
    // lead to: the same helper opens the edit form and the delete question. The card must already
    // be listed.
    bool openForm(int card, const QString& action, PageMode mode) {
        press(assetCards().at(card), action);
        return waitUntil([this, mode] { return controller.pageMode() == mode; });
    }
    // Gives null when the form has no such dropdown, so a test can assert it before use.
    QComboBox* choice(const char* name) const {
        auto* field = find<AppDropdownField>(QString::fromUtf8(name));
        return field ? field->comboBox() : nullptr;
    }
    QStringList bars() const { return snackBarLog(const_cast<QWidget*>(&window)); }
    QString journal() const { return businessBox("sync_journal"); }
    // Counts the first load too: after open() it is 1, and each reload adds one.
    size_t gridLoads() const { return server.requestsTo("POST", "/asset/grid").size(); }

    FakeSessionCorporations corporations;
    // Each fake is declared before the override that points to it. Members are destroyed in
    // reverse, so the override is undone while its fake still exists; with the order turned round,
    // the registry would refer to a destroyed object.
    RecordingFileDialogs fileDialogs;
    Registry::ScopedOverride<FileDialogs> dialogsOverride{fileDialogs};
    FakeImagePicker picker;
    Registry::ScopedOverride<ImagePicker> pickerOverride{picker};
    AssetService service;
    AssetController controller{service};
};

// One role and its rights. The edits flag covers creating, editing, the template and the import,
// and deleting is kept apart.
struct AssetRoleCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    bool edits;
    bool deletes;
};

class AssetPageRoles : public AssetPageTest,
                       public ::testing::WithParamInterface<AssetRoleCase> {};

// Checks the page's buttons and those of one card against the role. The rights are granted before
// the page is built.
TEST_P(AssetPageRoles, OfferTheControlsTheRoleAllows) {
    const AssetRoleCase& c = GetParam();
    grant(c.groups, c.roles);
    server.seed("/asset", {assetRow("a1", "Vinç")});
    open();
    ASSERT_TRUE(waitUntil([this] { return assetCards().size() == 1; }));
    for (const char* control : {"newRecordButton", "assetTemplateButton", "assetImportButton"}) {
        EXPECT_EQ(hasShown(page, QString::fromUtf8(control)), c.edits) << control;
    }
    // The status chips are there for every role, a viewer included. The number has to be adapted
    // when a status chip is added or taken away.
    EXPECT_EQ(shown<AppChoiceChip>(QString()).size(), 8);
    EXPECT_EQ(hasShown(assetCards().at(0), QStringLiteral("assetEdit")), c.edits);
    EXPECT_EQ(hasShown(assetCards().at(0), QStringLiteral("assetDelete")), c.deletes);
}

// An admin of SalesManager has the same role name and the same business, yet gets nothing here, so
// the module in the group path is really compared. GlobalAdmin has no group and gets everything
// through the role.
INSTANTIATE_TEST_SUITE_P(
    Roles, AssetPageRoles,
    ::testing::Values(
        AssetRoleCase{"Viewer", {assetGroupOf("Viewer")}, {}, false, false},
        AssetRoleCase{"Editor", {assetGroupOf("Editor")}, {}, true, false},
        AssetRoleCase{"Admin", {assetGroupOf("Admin")}, {}, true, true},
        AssetRoleCase{"OtherModule", {u"/BUSINESS_b1/SalesManager/Admin"_qs}, {}, false, false},
        AssetRoleCase{"GlobalAdmin", {}, {u"admin"_qs}, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

// With no rows the header must still be there, or an editor could not add the first record.
TEST_F(AssetPageTest, AnEmptyListShowsTheHeaderAndTheEmptyState) {
    open();
    EXPECT_TRUE(hasShown(page, QStringLiteral("newRecordButton")));
    EXPECT_EQ(find<AppEmptyState>(QStringLiteral("emptyState"))->messageLabel()->text(),
              u"Kayıtlı ekipman bulunamadı."_qs);
}

// Follows the number of grid requests from the first load to the first real change of chip.
TEST_F(AssetPageTest, OnlyAnotherChipReloadsWithItsStatus) {
    open();
    ASSERT_EQ(gridLoads(), 1u);
    auto* all = find<AppChoiceChip>(QStringLiteral("assetFilter_ALL"));
    ASSERT_TRUE(all && all->isChecked());
    // This chip is already chosen. The click must neither load again nor switch the chip off, as a
    // plain checkable button would do.
    all->click();
    QApplication::processEvents();
    EXPECT_EQ(gridLoads(), 1u);
    EXPECT_TRUE(find<AppChoiceChip>(QStringLiteral("assetFilter_ALL"))->isChecked());

    find<AppChoiceChip>(QStringLiteral("assetFilter_HAS_FAILURE"))->click();
    // Waits until the request has been sent and also answered, so that lastRequest() below is the
    // one made for this chip.
    ASSERT_TRUE(waitUntil([this] { return gridLoads() == 2 && !controller.isLoading(); }));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(controller.statusFilter(), u"HAS_FAILURE"_qs);
    // The status is the last filter in the request, and its value is a list even for a single
    // status.
    EXPECT_EQ(server.lastRequest().json()["filters"].back(),
              Json::parse(R"({"propertyName":"status","filterType":"equal",
                              "filterValue":["HAS_FAILURE"]})"));
    EXPECT_TRUE(waitUntil([this] {
        auto* chip = find<AppChoiceChip>(QStringLiteral("assetFilter_HAS_FAILURE"));
        return chip && chip->isChecked() &&
               !find<AppChoiceChip>(QStringLiteral("assetFilter_ALL"))->isChecked();
    }));
}

// A stored status, how the edit form shows it, whether it can be changed there and what an
// untouched save sends.
struct AssetStatusChoiceCase {
    const char* name;
    Json stored;  // the listed asset's status (null: none)
    QString shown;
    bool enabled;
    const char* saved;
};

class AssetPageStatusChoice : public AssetPageTest,
                              public ::testing::WithParamInterface<AssetStatusChoiceCase> {};

// Opens the edit form and submits it without a change, so the status in the PUT is what the form
// made of the stored one.
TEST_P(AssetPageStatusChoice, ShowsTheStatusAndSavesIt) {
    const AssetStatusChoiceCase& c = GetParam();
    Json row = assetRow("a1", "Vinç");
    // The default ACTIVE is removed first, so that a null in the case really means a record
    // without a status.
    row.erase("status");
    if (!c.stored.is_null()) {
        row["status"] = c.stored;
    }
    server.seed("/asset", {row});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("assetEdit"), PageMode::Update));
    QComboBox* status = choice("assetStatusChoice");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->currentText(), c.shown);
    EXPECT_EQ(status->isEnabled(), c.enabled);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(server.requestsTo("PUT", "/asset").at(0).json()["status"], c.saved);
}

// SOLD and RESERVED have a text but are locked. LOANED is not known to the page: it is shown as
// its bare code, locked and sent back unchanged rather than turned into a known status. A missing
// status appears as "Aktif", can be changed and is saved as ACTIVE.
INSTANTIATE_TEST_SUITE_P(
    Statuses, AssetPageStatusChoice,
    ::testing::Values(AssetStatusChoiceCase{"Sold", "SOLD", u"Satıldı"_qs, false, "SOLD"},
                      AssetStatusChoiceCase{"Reserved", "RESERVED", u"Rezerve"_qs, false,
                                            "RESERVED"},
                      AssetStatusChoiceCase{"Unknown", "LOANED", u"LOANED"_qs, false, "LOANED"},
                      AssetStatusChoiceCase{"None", nullptr, u"Aktif"_qs, true, "ACTIVE"},
                      AssetStatusChoiceCase{"InRepair", "IN_REPAIR", u"Tamirde"_qs, true,
                                            "IN_REPAIR"}),
    [](const auto& row) { return std::string(row.param.name); });

// Uses one form twice: first it is refused for a name of blanks, then corrected and sent, which
// also shows that a refusal leaves the form usable.
TEST_F(AssetPageTest, TheFormNeedsANameAndSavesBlanksAsNone) {
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Create; }));
    field(u"Ekipman Adı *"_qs)->setText(u"   "_qs);
    press(QStringLiteral("submitButton"));
    EXPECT_EQ(field(u"Ekipman Adı *"_qs)->errorLabel()->text(), u"Zorunlu alan"_qs);
    // The business is filled in from the selection, so the name is the one field with an error.
    EXPECT_EQ(field(u"Bağlı Olduğu İşletme *"_qs)->errorText(), std::nullopt);
    EXPECT_TRUE(server.requestsTo("POST", "/asset").empty());

    field(u"Ekipman Adı *"_qs)->setText(u"  Matkap  "_qs);
    // "   " trims to nothing, so the request has no brand key at all instead of an empty text,
    // while " SN-1 " is sent as "SN-1".
    field(u"Marka"_qs)->setText(u"   "_qs);
    field(u"Seri No"_qs)->setText(u" SN-1 "_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    const Json sent = server.requestsTo("POST", "/asset").at(0).json();
    EXPECT_EQ(sent["name"], "Matkap");
    EXPECT_FALSE(sent.contains("brand"));
    EXPECT_EQ(sent["serialNumber"], "SN-1");
    // The status, business and corporation were not entered in the test. The first is the form's
    // default, and the ids are those of the session.
    EXPECT_EQ(sent["status"], "ACTIVE");
    EXPECT_EQ(sent["businessId"], "b1");
    EXPECT_EQ(sent["corporationId"], "c1");
    EXPECT_TRUE(bars().contains(u"İşlem başarılı."_qs));
}

// The record goes to the selected business: its box, journal and headers are
// that business's, so the form shows it and offers no other.
TEST_F(AssetPageTest, TheBusinessFieldShowsTheSelectedBusinessAndOffersNoOther) {
    server.seed("/asset", {assetRow("a1", "Vinç")});
    open();
    ASSERT_TRUE(waitUntil([this] { return assetCards().size() == 1; }));
    // Used for the create form and the edit form. The field must be read-only and the dropdown
    // absent; the null checks let a missing field fail the test without a crash.
    const auto shownBusiness = [this] {
        AppFormField* business = field(u"Bağlı Olduğu İşletme *"_qs);
        EXPECT_TRUE(business && business->lineEdit()->isReadOnly());
        EXPECT_FALSE(find<AppDropdownField>(QStringLiteral("assetBusinessChoice")));
        return business ? business->text() : QString();
    };

    press(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Create; }));
    EXPECT_EQ(shownBusiness(), u"Kadıköy"_qs);
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());

    ASSERT_TRUE(openForm(0, QStringLiteral("assetEdit"), PageMode::Update));
    EXPECT_EQ(shownBusiness(), u"Kadıköy"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(server.requestsTo("PUT", "/asset").at(0).json()["businessId"], "b1");
}

// The form can be opened without a business, but the save must stop at the field, because the
// record would belong nowhere.
TEST_F(AssetPageTest, WithoutASelectedBusinessNothingIsSaved) {
    // The group from SetUp names business b1. The global role does not depend on a business, so it
    // is used to reach the form here.
    grant({}, {u"admin"_qs});
    session.businessId.reset();
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Create; }));
    field(u"Ekipman Adı *"_qs)->setText(u"Matkap"_qs);
    EXPECT_EQ(field(u"Bağlı Olduğu İşletme *"_qs)->text(), QString());
    press(QStringLiteral("submitButton"));
    EXPECT_EQ(field(u"Bağlı Olduğu İşletme *"_qs)->errorText(), u"Lütfen bir işletme seçin"_qs);
    EXPECT_TRUE(server.requestsTo("POST", "/asset").empty());
}

// A refused update must leave two things alone: the text typed in the form, so that the user can
// try again, and the listed asset, which still has to match the server.
TEST_F(AssetPageTest, ARefusedUpdateSaysItFailedAndLeavesTheCardAsItWas) {
    server.seed("/asset", {assetRow("a1", "Vinç", Json{{"brand", "Acme"}})});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("assetEdit"), PageMode::Update));
    field(u"Ekipman Adı *"_qs)->setText(u"Büyük Vinç"_qs);
    field(u"Marka"_qs)->setText(u"Başka"_qs);
    server.script("PUT", "/asset", ScriptedResponse::json(409, Json{{"message", "Etiket kayıtlı."}}));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return !bars().isEmpty(); }));
    // The bar shows the page's general text, not the reason in the server's answer.
    EXPECT_EQ(bars(), QStringList{u"!İşlem başarısız."_qs});
    EXPECT_EQ(controller.pageMode(), PageMode::Update);
    EXPECT_EQ(field(u"Ekipman Adı *"_qs)->text(), u"Büyük Vinç"_qs);
    // The typed values may not get into the controller's list before the server has accepted them;
    // if the form worked on the listed asset itself, the card would show "Büyük Vinç" after the
    // cancel.
    EXPECT_EQ(controller.assets().at(0).name, u"Vinç"_qs);
    EXPECT_EQ(controller.assets().at(0).brand, u"Acme"_qs);

    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(names(), QStringList{u"Vinç"_qs});
}

// An answer of 200 with no body holds no record to read, and this must not be taken for a failure.
TEST_F(AssetPageTest, ADeleteAnsweredWithoutABodyRemovesTheCardAndSucceeds) {
    // The name consists of two blanks, and the question has to quote it just as it is stored.
    server.seed("/asset", {assetRow("a1", "  ")});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("assetDelete"), PageMode::Delete));
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("deleteWarning"))->text(),
              u"\"  \" ekipmanını silmek istediğinize emin misiniz?"_qs);
    EXPECT_FALSE(hasShown(page, QStringLiteral("assetPictureBox")));
    EXPECT_FALSE(hasShown(page, QStringLiteral("assetStatusChoice")));
    server.script("DELETE", "/asset/a1", ScriptedResponse::text(200, ""));
    // The scripted answer only replies to the request, so the rows are emptied as well; the reload
    // after the delete then finds no asset.
    server.seed("/asset", {});
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(bars().contains(u"İşlem başarılı."_qs));
    // Looks for the error text too, as a success bar alone would not rule out that both were
    // shown.
    EXPECT_FALSE(bars().contains(u"!İşlem başarısız."_qs));
    EXPECT_TRUE(waitUntil([this] { return assetCards().isEmpty(); }));
}

// The whole way of a create without connection: the write fails, the command is journaled, the
// card shows its tag, and the tag goes when the journal is emptied.
TEST_F(AssetPageTest, AnOfflineCreateIsPendingUntilTheJournalLetsItGo) {
    // With the short deadline the write is given up soon and the test need not sit out the normal
    // one.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Create; }));
    field(u"Ekipman Adı *"_qs)->setText(u"Matkap"_qs);
    // Both the write and the reload lose their connection. The scripts come after open(), whose
    // first load should still be answered.
    server.script("POST", "/asset", ScriptedResponse::closeConnection(), -1);
    server.script("POST", "/asset/grid", ScriptedResponse::closeConnection(), -1);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(bars().contains(u"İşlem başarılı."_qs));
    ASSERT_EQ(commands(journal()).size(), 1u);
    EXPECT_EQ(commands(journal()).at(0)->action(), "CREATE");
    ASSERT_TRUE(waitUntil([this] {
        // Comparing the names first makes sure that there is a card before at(0) is used.
        return names() == QStringList{u"Matkap"_qs} && !assetCards().at(0)->pendingTag()->isHidden();
    }));
    EXPECT_EQ(assetCards().at(0)->pendingTag()->text(), u"Beklemede"_qs);

    // Clearing the box has the same effect on the card as the journal being worked off: no command
    // is left for it, so its tag is hidden.
    boxes->store().box<LocalCommand>(journal().toStdString()).clear();
    EXPECT_TRUE(waitUntil([this] {
        return !assetCards().isEmpty() && assetCards().at(0)->pendingTag()->isHidden();
    }));
}

// The picture and the record travel in two requests. The upload gives an id, and this id joins the
// record only when the form is submitted.
TEST_F(AssetPageTest, APickedPictureIsUploadedAsJpegAndSavedWithTheRecord) {
    server.seed("/asset", {assetRow("a1", "Vinç")});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("assetEdit"), PageMode::Update));
    picker.next.append(FakeImagePicker::picture(u"photo.png"_qs, {40, 30}, Qt::red));
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::json(201, Json{{"id", "m7"}, {"originalName", "photo.jpg"}}));
    // Calls the coroutine and waits for its end, so the upload can be checked at once without
    // polling.
    runCoroutine(assetPage()->pickAndUploadImage());
    EXPECT_FALSE(assetPage()->isUploading());
    const RecordedRequest upload = server.requestsTo("POST", "/media/upload/single").at(0);
    ASSERT_EQ(upload.files.size(), 1u);
    // The picked file was a PNG. Its name changes to .jpg, and the next check looks at the
    // content, where FF D8 are the two bytes every JPEG starts with.
    EXPECT_EQ(upload.files[0].fileName, "photo.jpg");
    EXPECT_EQ(upload.files[0].content.substr(0, 2), std::string("\xFF\xD8"));
    EXPECT_EQ(find<MediaImage>(QStringLiteral("assetPictureBox"))->mediaFileId(), u"m7"_qs);

    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(server.requestsTo("PUT", "/asset").at(0).json()["imageMediaFileId"], "m7");
}

// The two points at which an upload can fail: the store refuses the file, or the picked file
// cannot be read as a picture.
struct AssetPictureCase {
    const char* name;
    bool damaged;  // the picked file is no picture (the shrinking raises)
    bool stored;   // the store answers with a file
};

class AssetPageFailedPicture : public AssetPageTest,
                               public ::testing::WithParamInterface<AssetPictureCase> {};

// Whatever fails, the outcome is the same: the upload has ended, the form still holds m1 and one
// error bar is shown.
TEST_P(AssetPageFailedPicture, EndsTheUploadAndKeepsThePreviousPicture) {
    server.seed("/asset", {assetRow("a1", "Vinç", Json{{"imageMediaFileId", "m1"}})});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("assetEdit"), PageMode::Update));
    PickedImage picked = FakeImagePicker::picture(u"photo.png"_qs);
    if (GetParam().damaged) {
        // The eight bytes of the PNG signature followed by seven bytes of text, 15 in all. The
        // file looks like a PNG at its start but has no picture to decode.
        picked.bytes = QByteArray("\x89PNG\r\n\x1a\n broken", 15);
    }
    picker.next.append(picked);
    // For the damaged file the store would answer with m9, so the failure has to come from the
    // picture itself and m9 must not end up in the form.
    server.script("POST", "/media/upload/single",
                  GetParam().stored ? ScriptedResponse::json(201, Json{{"id", "m9"}})
                                    : ScriptedResponse::json(500, Json::object()));
    runCoroutine(assetPage()->pickAndUploadImage());
    EXPECT_FALSE(assetPage()->isUploading());
    EXPECT_EQ(assetPage()->pictureId(), u"m1"_qs);
    EXPECT_EQ(bars(), QStringList{u"!Resim yüklenemedi."_qs});
}

INSTANTIATE_TEST_SUITE_P(Pictures, AssetPageFailedPicture,
                         ::testing::Values(AssetPictureCase{"Refused", false, false},
                                           AssetPictureCase{"Damaged", true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AssetPageTest, AnUploadEndingAfterTheFormClosedChangesNothing) {
    server.seed("/asset", {assetRow("a1", "Vinç", Json{{"imageMediaFileId", "m1"}})});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("assetEdit"), PageMode::Update));
    picker.next.append(FakeImagePicker::picture(u"photo.png"_qs));
    // The answer is held back until releaseHeld(), which keeps the upload running while the form
    // is closed.
    server.script("POST", "/media/upload/single", late(ScriptedResponse::json(500, Json::object())));
    // Started without runCoroutine(), which would wait for an end that cannot come while the
    // answer is held.
    assetPage()->pickAndUploadImage();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    EXPECT_EQ(picker.parents, QList<QWidget*>{page});

    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    server.releaseHeld();
    // The held answer is a failure, yet no bar may appear: the form it belonged to is closed. The
    // upload flag must be reset all the same.
    ASSERT_TRUE(waitUntil([this] { return !assetPage()->isUploading(); }));
    EXPECT_TRUE(bars().isEmpty());
    ASSERT_TRUE(waitUntil([this] { return assetCards().size() == 1; }));
    // Opening the form again shows whether the late answer left anything behind; the picture has
    // to be the stored m1.
    ASSERT_TRUE(openForm(0, QStringLiteral("assetEdit"), PageMode::Update));
    EXPECT_EQ(assetPage()->pictureId(), u"m1"_qs);
}

TEST_F(AssetPageTest, TheTemplateIsSavedAsTheServerSentItAndACancelWritesNothing) {
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end. With it all 16 bytes are kept, and a save that treated them as text would be noticed.
    const std::string bytes("PK\x03\x04 template \x00\xFF", 16);
    server.script("GET", "/asset/download-excel",
                  ScriptedResponse::text(200, bytes, "application/octet-stream"), 2);
    open();
    QTemporaryDir dir;
    const QString target = dir.filePath(u"kayit.xlsx"_qs);
    // One entry for each save dialog: the first picks the target, the second stands for a cancel.
    // The scripted workbook above is answered twice to match.
    fileDialogs.saveChoices = {target, std::nullopt};
    press(QStringLiteral("assetTemplateButton"));
    ASSERT_TRUE(waitUntil([this] { return !bars().isEmpty(); }));
    EXPECT_EQ(fileDialogs.saved.at(0).title, u"Excel Şablonunu Kaydet"_qs);
    EXPECT_EQ(fileDialogs.saved.at(0).suggestedName, u"demirbas_excel.xlsx"_qs);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), bytes);
    EXPECT_EQ(bars(), QStringList{u"Şablon kaydedildi."_qs});

    // After the cancel the folder must still hold the one file, and no bar may be added.
    runCoroutine(assetPage()->downloadTemplate());
    EXPECT_EQ(fileDialogs.saved.size(), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"kayit.xlsx"_qs});
    EXPECT_EQ(bars(), QStringList{u"Şablon kaydedildi."_qs});

    // A refusal tells the server's reason; no answer at all, the page's own text.
    server.script("GET", "/asset/download-excel",
                  ScriptedResponse::json(403, Json{{"message", "Yetkiniz yok."}}));
    // The download fails before there is anything to save. The number of save dialogs stays at two
    // to the end of the test, which shows that none is opened for a failed download.
    runCoroutine(assetPage()->downloadTemplate());
    EXPECT_EQ(bars().last(), u"!Yetkiniz yok."_qs);
    // A page in place of the workbook is no template: nothing is saved.
    server.script("GET", "/asset/download-excel",
                  ScriptedResponse::text(200, "<html>Giriş yapın</html>", "text/html"));
    // The status is 200 here, so the status alone does not tell a workbook from a page; the answer
    // has to be refused for what it is.
    runCoroutine(assetPage()->downloadTemplate());
    EXPECT_EQ(bars().last(), u"!Sunucudan beklenmeyen bir yanıt alındı."_qs);
    server.script("GET", "/asset/download-excel", ScriptedResponse::closeConnection(), -1);
    runCoroutine(assetPage()->downloadTemplate());
    EXPECT_EQ(bars().last(), u"!Şablon indirilemedi."_qs);
    EXPECT_EQ(fileDialogs.saved.size(), 2);
}

// Holds the server's answer back to look at the button in between, then lets it go and checks the
// result and the reload.
TEST_F(AssetPageTest, TheImportButtonWaitsWhileTheWorkbookIsSent) {
    open();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"envanter.xlsx"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two bytes are enough, since the server's answer is scripted and nothing in this test opens
    // the workbook.
    file.write("PK");
    file.close();
    fileDialogs.openChoices.append(QStringList{path});
    server.script("POST", "/asset/import-from-excel",
                  late(ScriptedResponse::json(200, Json{{"accepted", 1}})));
    press(QStringLiteral("assetImportButton"));
    auto* button = find<AppButton>(QStringLiteral("assetImportButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.isImporting(); }));
    EXPECT_EQ(button->text(), u"Yükleniyor..."_qs);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(fileDialogs.opened.at(0).nameFilters, QStringList{u"Excel (*.xlsx)"_qs});

    // The request must have arrived before the release, because releasing with nothing held would
    // leave the import waiting.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([this] { return !controller.isImporting(); }));
    // The file is sent under its bare name, without the folder it was picked from.
    EXPECT_EQ(server.requestsTo("POST", "/asset/import-from-excel").at(0).files.at(0).fileName,
              "envanter.xlsx");
    // The number comes from the answer's "accepted" field. The first grid load belongs to open(),
    // so a count of 2 below means one reload after the import.
    EXPECT_TRUE(bars().contains(u"1 satır kabul edildi (arka planda kaydediliyor)."_qs));
    EXPECT_TRUE(waitUntil([this] { return gridLoads() == 2 && !controller.isLoading(); }));
}

}  // namespace

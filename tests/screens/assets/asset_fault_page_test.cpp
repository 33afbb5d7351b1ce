// The fault page against the test application server with real boxes: what
// each role may do, the status dialog and what it sends, a fault without
// asset, the AI requeue, the delete question, the report form's checks, its
// suggestions, the barcode lookup, the AI context's limit, an edit that keeps
// what the form does not show, and the sync tag of an offline report.

#include "screens/assets/asset_fault_page.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAbstractItemView>
#include <QStringListModel>
#include <QTest>

#include "../record_page_fixture.h"
#include "support/gtest_printers.h"
#include "support/snack_bar_log.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_button.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/assets/asset_fault_card.h"
#include "widgets/assets/asset_fault_status_dialog.h"
#include "widgets/counted_text_area.h"
#include "widgets/glyph_button.h"
#include "widgets/records/pending_tag.h"
#include "widgets/suggestion_field.h"

namespace {

// The asset has no serial number here. It serves both as the asset nested in a fault and as the
// answer of the barcode lookup, so a label such as "Vinç (SN-1)" must take its serial number from
// the assets seeded in SetUp.
Json faultAssetJson(const char* id, const char* name) {
    return Json{{"id", id}, {"name", name}, {"businessId", "b1"}, {"status", "ACTIVE"}};
}

// The keys of extra are laid over the defaults at the top level, so {"priority", "LOW"} replaces
// "HIGH" and a new key is added. An "asset" in extra would replace the whole nested object. To
// leave a default out, a test erases it from the returned row.
Json faultRow(const char* id, const char* status, Json extra = Json::object()) {
    Json row{{"id", id},
             {"corporationId", "c1"},
             {"businessId", "b1"},
             {"passive", false},
             {"status", status},
             {"priority", "HIGH"},
             {"issueDescription", "Motor ısınıyor"},
             {"asset", faultAssetJson("a1", "Vinç")}};
    row.update(extra);
    return row;
}

// faultGroupOf("Admin") gives "/BUSINESS_b1/AssetManager/Admin". The b1 in the path is the
// business of the rows above; a group for another business would not match them.
QString faultGroupOf(const char* role) {
    return u"/BUSINESS_b1/AssetManager/%1"_qs.arg(QString::fromUtf8(role));
}

// Fixture that places a real page, with real controllers and services, before the test server.
// Tests seed the server and set filters, page mode and rights first, then call open(), then wait
// for the cards they need. Later steps go through object names and field labels, so renaming
// either in the widgets breaks the tests here.
class AssetFaultPageTest : public RecordPageTest {
protected:
    // The base must be set up first, because the grant writes to its session and the seed to its
    // server. Tests run as module admin unless they call grant() again. Listed by name the assets
    // are "Fırın" (a2), then "Vinç" (a1), which the indexes used below depend on.
    void SetUp() override {
        RecordPageTest::SetUp();
        grant({faultGroupOf("Admin")});
        server.seed("/asset", {Json{{"id", "a1"}, {"name", "Vinç"}, {"serialNumber", "SN-1"},
                                    {"businessId", "b1"}, {"passive", false}},
                               Json{{"id", "a2"}, {"name", "Fırın"}, {"businessId", "b1"},
                                    {"passive", false}}});
    }

    // Assigns a whole new permission set and adds nothing to the old one: a test that grants an
    // empty group list also loses the Admin group given in SetUp.
    void grant(const QStringList& groups, const QStringList& roles = {}) {
        session.currentPermissions = UserPermissions::fromClaims(groups, roles);
    }

    // Waits for the end of the first load, so whatever that load should see has to be in place
    // before this call. The wait is an EXPECT, because a gtest ASSERT cannot be used in a function
    // that returns a value. Tests still wait for the number of cards they expect.
    AssetFaultPage* open() {
        auto* shown = show(new AssetFaultPage(controller, assets));
        EXPECT_TRUE(waitUntil([this] { return !page->isFirstLoad(); }));
        return shown;
    }
    // The cast is unchecked and holds because open() puts an AssetFaultPage into the window; it
    // must not be used before that.
    AssetFaultPage* faultPage() const { return static_cast<AssetFaultPage*>(page); }

    // Looks the cards up on every call, so a lambda that polls it notices cards that appear or go
    // away while the test waits.
    QList<AssetFaultCard*> faultCards() const {
        return shown<AssetFaultCard>(QStringLiteral("assetFaultCard"));
    }
    // Several widgets may carry the same name; one that is shown is enough. isVisibleTo() asks
    // whether the widget would be visible if the window were, so a parent hidden on the way up
    // counts, while the window's own state does not.
    static bool hasShown(QWidget* within, const QString& name) {
        for (auto* widget : within->findChildren<QWidget*>(name)) {
            if (widget->isVisibleTo(within->window())) {
                return true;
            }
        }
        return false;
    }
    static QString titleOf(AssetFaultCard* card) {
        return card->findChild<ElidedLabel*>(QStringLiteral("faultAssetName"))->text();
    }
    // The window is const inside a const method, hence the cast. In the log an error bar carries a
    // leading "!", as the expected texts below show, so "!X" and "X" are different entries.
    QStringList bars() const { return snackBarLog(const_cast<QWidget*>(&window)); }
    QString journal() const { return businessBox("sync_journal"); }
    size_t puts() const { return server.requestsTo("PUT", "/asset-fault").size(); }
    // Needs at least one PUT, as back() on an empty list is undefined. The tests therefore wait
    // for a snack bar or for the list before they read it.
    Json lastPut() const { return server.requestsTo("PUT", "/asset-fault").back().json(); }

    // Gives null when there is no dialog host, when no dialog is open and when the top one is of
    // another class. The same call thus serves to wait for a dialog to open and for it to close.
    template <typename Dialog>
    Dialog* topDialog() const {
        DialogHost* host = DialogHost::of(const_cast<QWidget*>(&window));
        return host ? qobject_cast<Dialog*>(host->top()) : nullptr;
    }
    // Returns null when the dialog does not appear in time, so callers assert the pointer before
    // they use it. The card index must exist in faultCards().
    AssetFaultStatusDialog* openStatusDialog(int card) {
        press(faultCards().at(card), QStringLiteral("faultStatusUpdate"));
        EXPECT_TRUE(waitUntil([this] { return topDialog<AssetFaultStatusDialog>() != nullptr; }));
        return topDialog<AssetFaultStatusDialog>();
    }
    // Hands the result of the wait back as a bool, so that the test itself can stop with
    // ASSERT_TRUE. The change of page mode is the sign that the form was asked for.
    bool openEditForm(int card) {
        press(faultCards().at(card), QStringLiteral("faultEdit"));
        return waitUntil([this] { return controller.pageMode() == PageMode::Update; });
    }
    bool openCreateForm() {
        press(QStringLiteral("newRecordButton"));
        return waitUntil([this] { return controller.pageMode() == PageMode::Create; });
    }
    // Qt emits activated() for a choice by the user and not for setCurrentIndex(), so the signal
    // is sent by hand after the index is set. This list has no "all" entry: index 0 is "Fırın"
    // (a2), whereas the page's asset filter has it at index 1.
    void chooseListedAsset(int index) {
        QComboBox* choices = find<AppDropdownField>(QStringLiteral("faultAssetChoice"))->comboBox();
        choices->setCurrentIndex(index);
        Q_EMIT choices->activated(index);
    }

    // Members are built in the order they are declared, so each service has to stand before the
    // controller that receives it.
    AssetFaultService service;
    AssetFaultController controller{service};
    AssetService assetService;
    AssetController assets{assetService};
};

// One role and what it may do. The edits flag covers reporting, editing, changing the status and
// the AI requeue; the delete button has a flag of its own, because an editor has the first four
// without it.
struct FaultRoleCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    bool edits;
    bool deletes;
};

class AssetFaultPageRoles : public AssetFaultPageTest,
                            public ::testing::WithParamInterface<FaultRoleCase> {};

// Grants the row's rights before the page is opened, then compares each control with the flags. A
// control that is missing and one that is hidden both count as not offered.
TEST_P(AssetFaultPageRoles, OfferTheControlsTheRoleAllows) {
    const FaultRoleCase& c = GetParam();
    grant(c.groups, c.roles);
    server.seed("/asset-fault", {faultRow("f1", "PENDING", {{"aiComment", "Rulman aşınmış."}})});
    open();
    ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 1; }));
    AssetFaultCard* card = faultCards().at(0);
    EXPECT_EQ(hasShown(page, QStringLiteral("newRecordButton")), c.edits);
    EXPECT_EQ(hasShown(card, QStringLiteral("faultEdit")), c.edits);
    EXPECT_EQ(hasShown(card, QStringLiteral("faultStatusUpdate")), c.edits);
    // The panel itself is required for every role, so a viewer still gets the AI comment; the role
    // decides about the requeue button alone.
    auto* panel = card->findChild<AiInfoPanel*>(QStringLiteral("faultAiPanel"));
    ASSERT_NE(panel, nullptr);
    // The null check comes first because the panel may have no button at all for a role that
    // cannot edit.
    EXPECT_EQ(panel->requeueButton() != nullptr && panel->requeueButton()->isVisibleTo(card),
              c.edits);
    EXPECT_EQ(hasShown(card, QStringLiteral("faultDelete")), c.deletes);
}

// GlobalAdmin has no group, so its rights come from the role claim alone. The names become part of
// the test names, where gtest accepts letters, digits and underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Roles, AssetFaultPageRoles,
    ::testing::Values(FaultRoleCase{"Viewer", {faultGroupOf("Viewer")}, {}, false, false},
                      FaultRoleCase{"Editor", {faultGroupOf("Editor")}, {}, true, false},
                      FaultRoleCase{"ModuleAdmin", {faultGroupOf("Admin")}, {}, true, true},
                      FaultRoleCase{"GlobalAdmin", {}, {u"admin"_qs}, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AssetFaultPageTest, OnlyOpenFaultsOfferTheStatusDialogWhileAllCanBeEdited) {
    // The page starts on the ACTIVE chip, so the filter is widened before open() to have resolved
    // and cancelled faults listed too.
    controller.statusFilter.set(AssetFaultController::kAllStatuses);
    server.seed("/asset-fault",
                {faultRow("f1", "PENDING", {{"reportedDate", "2024-05-04T10:00:00"}}),
                 faultRow("f2", "IN_PROGRESS", {{"reportedDate", "2024-05-03T10:00:00"}}),
                 faultRow("f3", "RESOLVED", {{"reportedDate", "2024-05-02T10:00:00"}}),
                 faultRow("f4", "CANCELLED", {{"reportedDate", "2024-05-01T10:00:00"}})});
    open();
    ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 4; }));
    // Entry i belongs to card i. The reported dates fall from f1 to f4 in the same order as the
    // rows are seeded, so the cards should come as PENDING, IN_PROGRESS, RESOLVED, CANCELLED.
    const QList<bool> offered{true, true, false, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hasShown(faultCards().at(i), QStringLiteral("faultStatusUpdate")), offered.at(i))
            << i;
        EXPECT_TRUE(hasShown(faultCards().at(i), QStringLiteral("faultEdit"))) << i;
    }
}

// Counts the grid requests around each choice: choosing again what is already chosen must send
// none, a different choice exactly one.
TEST_F(AssetFaultPageTest, OnlyAnotherChipOrAssetReloads) {
    server.seed("/asset-fault", {faultRow("f1", "PENDING")});
    open();
    ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 1; }));
    // The count after the first load is the base, so the test does not depend on how many requests
    // opening the page takes.
    const size_t loads = server.requestsTo("POST", "/asset-fault/grid").size();
    press(QStringLiteral("faultFilter_ACTIVE"));
    QComboBox* assetsShown = find<AppDropdownField>(QStringLiteral("faultAssetFilter"))->comboBox();
    EXPECT_EQ(assetsShown->currentText(), u"Tüm demirbaşlar"_qs);
    Q_EMIT assetsShown->activated(0);
    // A reload started by mistake gets a chance to run here; without this the count could be
    // compared too early and pass.
    QApplication::processEvents();
    EXPECT_EQ(server.requestsTo("POST", "/asset-fault/grid").size(), loads);

    // Listed by name: "Fırın", then "Vinç" with its serial number.
    ASSERT_EQ(assetsShown->itemText(2), u"Vinç (SN-1)"_qs);
    assetsShown->setCurrentIndex(2);
    Q_EMIT assetsShown->activated(2);
    // Waits for the end of the load as well as for the request, so that the next chip is pressed
    // on an idle controller and its reload can be told apart from this one.
    ASSERT_TRUE(waitUntil([this, loads] {
        return server.requestsTo("POST", "/asset-fault/grid").size() == loads + 1 &&
               !controller.isLoading();
    }));
    EXPECT_EQ(controller.assetFilter(), u"a1"_qs);
    press(QStringLiteral("faultFilter_RESOLVED"));
    ASSERT_TRUE(waitUntil([this, loads] {
        return server.requestsTo("POST", "/asset-fault/grid").size() == loads + 2 &&
               !controller.isLoading();
    }));
    EXPECT_EQ(controller.statusFilter(), u"RESOLVED"_qs);
}

// A fault with more than the status dialog lets the user change: AI result, department, author and
// dates. The tests that save it can then tell whether the whole record goes back to the server. It
// is IN_PROGRESS, so the card offers the status button, and its resolution date gives the dialog a
// date to keep or clear.
Json faultStored() {
    return faultRow("f1", "IN_PROGRESS",
                    {{"technicianNote", "Kayış değişti"},
                     {"resolutionDate", "2024-06-01T00:00:00"},
                     {"reportedDate", "2024-05-01T09:30:00"},
                     {"aiComment", "Rulman aşınmış."},
                     {"aiProcessed", true},
                     {"department", "Mutfak"},
                     {"createdBy", "veli"},
                     {"createTime", "2024-05-01T09:30:00"}});
}

TEST_F(AssetFaultPageTest, TheStatusDialogsCancelSendsNothing) {
    server.seed("/asset-fault", {faultStored()});
    open();
    ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 1; }));
    AssetFaultStatusDialog* dialog = openStatusDialog(0);
    ASSERT_NE(dialog, nullptr);
    // Another status is chosen before the cancel, so the test shows that a choice already made is
    // dropped, and not merely that an untouched dialog sends nothing.
    press(QStringLiteral("faultStatusOption_RESOLVED"));
    EXPECT_EQ(dialog->chosenStatus(), u"RESOLVED"_qs);
    press(QStringLiteral("faultStatusCancel"));
    ASSERT_TRUE(waitUntil([this] { return topDialog<AssetFaultStatusDialog>() == nullptr; }));
    // Pending events are handled before the zero is checked, so that a PUT started by the closing
    // dialog would have the chance to show up.
    QApplication::processEvents();
    EXPECT_EQ(puts(), 0u);
    EXPECT_TRUE(bars().isEmpty());
}

// One way of filling in the status dialog and what the PUT must then hold.
struct FaultStatusCase {
    const char* name;
    QString note;        // typed into the note field
    bool clearDate;      // the date's clear button pressed
    Json expectedNote;   // null: the key is left out
    // The test reads from this only whether it is null: Json(true) means the key must be present
    // with any value, Json() that it must be absent.
    Json expectedDate;
};

class AssetFaultStatusUpdates : public AssetFaultPageTest,
                                public ::testing::WithParamInterface<FaultStatusCase> {};

// The stored fault already has a note and a date, so each row shows either a replacement, a
// removal or a value kept. The remaining checks make sure that saving a status does not strip the
// fields the dialog never shows.
TEST_P(AssetFaultStatusUpdates, SendTheWholeFaultWithTheDialogsChoices) {
    const FaultStatusCase& c = GetParam();
    server.seed("/asset-fault", {faultStored()});
    open();
    ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 1; }));
    AssetFaultStatusDialog* dialog = openStatusDialog(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<ElidedLabel*>(QStringLiteral("faultStatusText"))->text(),
              u"Vinç için yeni durumu seçin."_qs);
    press(QStringLiteral("faultStatusOption_RESOLVED"));
    // This replaces the stored note "Kayış değişti". With a blank text the old note must therefore
    // disappear from the request, not survive in it.
    dialog->noteField()->setText(c.note);
    if (c.clearDate) {
        dialog->clearDateButton()->click();
    }
    press(QStringLiteral("faultStatusSave"));
    ASSERT_TRUE(waitUntil([this] { return bars().contains(u"Arıza durumu güncellendi."_qs); }));
    // Guards lastPut() below and shows that one press of the save button sends one request.
    ASSERT_EQ(puts(), 1u);
    const Json sent = lastPut();
    EXPECT_EQ(sent["status"], "RESOLVED");
    // A missing key is read as null, so the same comparison covers a note that was sent and one
    // that was left out.
    EXPECT_EQ(sent.value("technicianNote", Json()), c.expectedNote);
    EXPECT_EQ(sent.contains("resolutionDate"), !c.expectedDate.is_null());
    EXPECT_EQ(sent["aiComment"], "Rulman aşınmış.");
    EXPECT_EQ(sent["aiProcessed"], true);
    EXPECT_EQ(sent["department"], "Mutfak");
    EXPECT_EQ(sent["createdBy"], "veli");
    EXPECT_TRUE(sent.contains("reportedDate"));
    EXPECT_EQ(sent["asset"]["id"], "a1");
}

// "  Yeni kayış  " is sent trimmed as "Yeni kayış". The three blanks trim to nothing, so the
// note's key is left out while the date stays. In the last row the note is sent and the date's key
// is gone.
INSTANTIATE_TEST_SUITE_P(
    Dialog, AssetFaultStatusUpdates,
    ::testing::Values(FaultStatusCase{"NoteAndDateKept", u"  Yeni kayış  "_qs, false,
                                      Json("Yeni kayış"), Json(true)},
                      FaultStatusCase{"NoteEmptied", u"   "_qs, false, Json(), Json(true)},
                      FaultStatusCase{"DateCleared", u"Not"_qs, true, Json("Not"), Json()}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AssetFaultPageTest, AFaultWithoutAssetIsCalledDemirbasAndBuKayit) {
    Json row = faultRow("f1", "PENDING");
    // faultRow() puts an asset into each row, so it has to be taken out here.
    row.erase("asset");
    server.seed("/asset-fault", {row});
    open();
    ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 1; }));
    EXPECT_EQ(titleOf(faultCards().at(0)), u"Demirbaş"_qs);

    AssetFaultStatusDialog* dialog = openStatusDialog(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<ElidedLabel*>(QStringLiteral("faultStatusText"))->text(),
              u"Demirbaş için yeni durumu seçin."_qs);
    press(QStringLiteral("faultStatusCancel"));
    ASSERT_TRUE(waitUntil([this] { return topDialog<AssetFaultStatusDialog>() == nullptr; }));

    press(faultCards().at(0), QStringLiteral("faultDelete"));
    ASSERT_TRUE(waitUntil([this] { return topDialog<ConfirmDialog>() != nullptr; }));
    ConfirmDialog* question = topDialog<ConfirmDialog>();
    EXPECT_EQ(question->textLabel()->text(),
              u"\"Bu kayıt\" arıza kaydını silmek istediğinizden emin misiniz?"_qs);
    // The answer must be in place before the confirm button is clicked, since the click sends the
    // request.
    server.script("DELETE", "/asset-fault/f1", ScriptedResponse::json(200, Json::object()));
    question->confirmButton()->click();
    ASSERT_TRUE(waitUntil([this] { return bars().contains(u"Kayıt silindi."_qs); }));
    EXPECT_TRUE(waitUntil([this] { return faultCards().isEmpty(); }));
}

// The requeue is an ordinary PUT of the fault as it is. The first part goes through the button,
// the second calls the page's coroutine to see a refused request.
TEST_F(AssetFaultPageTest, TheRequeueSendsTheFaultUnchangedAndTellsTheOutcome) {
    server.seed("/asset-fault", {faultStored()});
    open();
    ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 1; }));
    faultCards().at(0)->findChild<AiInfoPanel*>()->requeueButton()->click();
    ASSERT_TRUE(
        waitUntil([this] { return bars().contains(u"AI yorumu yeniden kuyruğa alındı."_qs); }));
    const Json sent = lastPut();
    EXPECT_EQ(sent["technicianNote"], "Kayış değişti");
    EXPECT_EQ(sent["aiComment"], "Rulman aşınmış.");

    server.script("PUT", "/asset-fault", ScriptedResponse::json(400, Json{{"message", "Hayır"}}));
    // runCoroutine() comes back when the requeue has ended, so the last snack bar can be read
    // without waiting. The text is the page's own; the server's "Hayır" is not shown.
    runCoroutine(faultPage()->requeueAi(controller.faults().at(0)));
    EXPECT_EQ(bars().back(), u"!AI kuyruğuna gönderilemedi."_qs);
}

TEST_F(AssetFaultPageTest, TheReportFormHintsItsFields) {
    open();
    ASSERT_TRUE(openCreateForm());
    // Pairs of label and hint. The label is the key by which field() finds the input, so it must
    // match to the letter, including the " *" of a required field.
    const std::pair<QString, QString> hints[] = {
        {u"Arıza Tanımı *"_qs, u"Arızayı kısaca açıklayın..."_qs},
        {u"Kaynak"_qs, u"SERVIS, SORUNLU..."_qs},
        {u"Departman"_qs, u"Makineler, Softplay..."_qs},
        {u"Tip"_qs, u"Bakım, Arıza..."_qs},
        {u"Teknik Yardım / Not (opsiyonel)"_qs, u"Yapılan işlem, değiştirilen parça vb."_qs},
        {u"Dış Servis Firması (opsiyonel)"_qs, u"Eğer dış servise veriliyorsa firma adı"_qs},
    };
    for (const auto& [label, hint] : hints) {
        AppFormField* input = field(label);
        ASSERT_NE(input, nullptr) << label.toStdString();
        EXPECT_EQ(input->options().hint, hint) << label.toStdString();
    }
    EXPECT_EQ(find<AppDropdownField>(QStringLiteral("faultAssetChoice"))
                  ->comboBox()
                  ->placeholderText(),
              u"Demirbaş seçin..."_qs);
}

// How the report form came up: "Yeni Arıza Bildir", the page opened while the
// controller was still in create mode, a card's edit.
enum class FaultFormOpening { New, Reopened, Edit };

// One way to reach the form and the text its date field must show.
struct FaultDateShownCase {
    const char* name;
    FaultFormOpening opening;
    const char* resolutionDate;  // the listed fault's (none: left out)
    QString shown;
};

class AssetFaultEstimatedDate : public AssetFaultPageTest,
                                public ::testing::WithParamInterface<FaultDateShownCase> {};

// The mode decides how the form is reached. A reopened page has its mode set before open() and
// comes up with the form by itself; the other two wait for the card and then press a button.
TEST_P(AssetFaultEstimatedDate, ShowsTheDayOrSeciniz) {
    const FaultDateShownCase& c = GetParam();
    Json row = faultRow("f1", "PENDING");
    if (c.resolutionDate) {
        row["resolutionDate"] = c.resolutionDate;
    }
    server.seed("/asset-fault", {row});
    if (c.opening == FaultFormOpening::Reopened) {
        controller.pageMode.set(PageMode::Create);
    }
    open();
    if (c.opening == FaultFormOpening::New) {
        ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 1; }));
        ASSERT_TRUE(openCreateForm());
    } else if (c.opening == FaultFormOpening::Edit) {
        ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 1; }));
        ASSERT_TRUE(openEditForm(0));
    }
    AppFormField* date = nullptr;
    // The form can appear some time after the mode has changed, so the field is looked up again on
    // each poll and kept once it is found.
    ASSERT_TRUE(waitUntil([&] { return (date = field(u"Tahmini Çözüm Tarihi"_qs)) != nullptr; }));
    EXPECT_EQ(date->text(), c.shown);
}

// The new report is made beside a listed fault that has a date and must still show "Seçiniz...",
// so nothing of that fault leaks into it. For the edited one "2024-03-05T10:00:00" becomes
// "05.03.2024": day first, without the time.
INSTANTIATE_TEST_SUITE_P(
    Form, AssetFaultEstimatedDate,
    ::testing::Values(FaultDateShownCase{"NewReport", FaultFormOpening::New,
                                         "2024-03-05T10:00:00", u"Seçiniz..."_qs},
                      FaultDateShownCase{"ReopenedInCreateMode", FaultFormOpening::Reopened,
                                         nullptr, u"Seçiniz..."_qs},
                      FaultDateShownCase{"EditedWithoutDate", FaultFormOpening::Edit, nullptr,
                                         u"Seçiniz..."_qs},
                      FaultDateShownCase{"EditedWithDate", FaultFormOpening::Edit,
                                         "2024-03-05T10:00:00", u"05.03.2024"_qs}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AssetFaultPageTest, TheStatusDialogsNoteHasItsHint) {
    server.seed("/asset-fault", {faultRow("f1", "PENDING")});
    open();
    ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 1; }));
    AssetFaultStatusDialog* dialog = openStatusDialog(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->noteField()->label(), u"Teknik Not (Opsiyonel)"_qs);
    EXPECT_EQ(dialog->noteField()->options().hint, u"Yapılan işlem, değiştirilen parça vb."_qs);
    // The dialog is closed before the test ends, so that it is not still open when the window is
    // torn down.
    press(QStringLiteral("faultStatusCancel"));
    ASSERT_TRUE(waitUntil([this] { return topDialog<AssetFaultStatusDialog>() == nullptr; }));
}

TEST_F(AssetFaultPageTest, ABlankDescriptionIsRefusedUnderTheField) {
    open();
    ASSERT_TRUE(openCreateForm());
    // With an asset chosen, the blank description is the one thing left that can stop the report.
    chooseListedAsset(0);
    field(u"Arıza Tanımı *"_qs)->setText(u"   "_qs);
    press(QStringLiteral("submitButton"));
    // Lets a request that was sent in spite of the error reach the server before the test looks
    // for none.
    QApplication::processEvents();
    EXPECT_EQ(field(u"Arıza Tanımı *"_qs)->errorText(), u"Arıza tanımı zorunludur."_qs);
    EXPECT_TRUE(server.requestsTo("POST", "/asset-fault").empty());
    EXPECT_EQ(controller.pageMode(), PageMode::Create);
}

// The counterpart of the blank description: the text is valid and the asset is missing. This
// refusal comes as a snack bar, and the description must not be marked as wrong.
TEST_F(AssetFaultPageTest, AReportWithoutAssetIsRefusedWithAMessage) {
    open();
    ASSERT_TRUE(openCreateForm());
    field(u"Arıza Tanımı *"_qs)->setText(u"Motor ısınıyor"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return !bars().isEmpty(); }));
    EXPECT_EQ(bars(), QStringList{u"!Lütfen bir demirbaş seçin."_qs});
    EXPECT_FALSE(field(u"Arıza Tanımı *"_qs)->errorText().has_value());
    EXPECT_TRUE(server.requestsTo("POST", "/asset-fault").empty());
}

TEST_F(AssetFaultPageTest, TypedLettersInAnyCaseOfferTheDepartmentsInUse) {
    server.seed("/asset-fault", {faultRow("f1", "PENDING", {{"department", "Makineler"}}),
                                 faultRow("f2", "PENDING", {{"department", "Softplay"}}),
                                 faultRow("f3", "PENDING", {{"department", "Mutfak"}})});
    open();
    ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 3; }));
    ASSERT_TRUE(openCreateForm());
    auto* department = find<SuggestionField>(QStringLiteral("faultDepartment"));
    ASSERT_NE(department, nullptr);
    // With nothing typed, every department found in the listed faults is offered, in the order of
    // the rows and not by alphabet.
    EXPECT_EQ(department->offers(), (QStringList{u"Makineler"_qs, u"Softplay"_qs, u"Mutfak"_qs}));
    department->field()->lineEdit()->setFocus();
    // Real key events are sent, because the offers should follow typing. "MAK" fits "Makineler"
    // whatever the case; "Mutfak" and "Softplay" do not contain it.
    QTest::keyClicks(department->field()->lineEdit(), u"MAK"_qs);
    EXPECT_EQ(department->offers(), QStringList{u"Makineler"_qs});
    // The completer's model holds what the popup lists, so it is compared as well as offers(): the
    // two could drift apart.
    auto* shownOffers = qobject_cast<QStringListModel*>(department->completer()->model());
    ASSERT_NE(shownOffers, nullptr);
    EXPECT_EQ(shownOffers->stringList(), QStringList{u"Makineler"_qs});
    // Stands for a click in the popup. The signal has two overloads in Qt; the string argument
    // picks the one that carries the text.
    Q_EMIT department->completer()->activated(u"Makineler"_qs);
    EXPECT_EQ(department->field()->text(), u"Makineler"_qs);
    // The popup is a window of its own and would otherwise stay open after the test.
    department->completer()->popup()->hide();
}

TEST_F(AssetFaultPageTest, AScannedCodeWithoutMatchKeepsTheChosenAsset) {
    open();
    ASSERT_TRUE(openCreateForm());
    // Index 0 is a2, and the lookup further down answers with a1. The two ids differ, so a kept
    // choice and a changed one cannot be confused.
    chooseListedAsset(0);
    ASSERT_EQ(faultPage()->chosenAsset()->id, u"a2"_qs);
    server.script("GET", "/asset/lookup", ScriptedResponse::json(404, Json::object()));
    runCoroutine(faultPage()->chooseByCode(u"YOK-1"_qs));
    EXPECT_EQ(faultPage()->chosenAsset()->id, u"a2"_qs);
    EXPECT_EQ(bars(), QStringList{u"!Barkod ile eşleşen demirbaş bulunamadı."_qs});

    // Now the code is found. The answer has no serial number, yet the field must show "Vinç
    // (SN-1)", which is the text of the listed asset with the same id.
    server.script("GET", "/asset/lookup", ScriptedResponse::json(200, faultAssetJson("a1", "Vinç")));
    runCoroutine(faultPage()->chooseByCode(u"DMB-1"_qs));
    EXPECT_EQ(server.lastRequest().target, "/asset/lookup?code=DMB-1");
    EXPECT_EQ(faultPage()->chosenAsset()->id, u"a1"_qs);
    EXPECT_EQ(find<AppDropdownField>(QStringLiteral("faultAssetChoice"))->comboBox()->currentText(),
              u"Vinç (SN-1)"_qs);
}

TEST_F(AssetFaultPageTest, TheAiContextStopsAt512Characters) {
    open();
    ASSERT_TRUE(openCreateForm());
    auto* area = find<CountedTextArea>(QStringLiteral("faultAiContext"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->maxLength(), 512);
    area->editor()->setFocus();
    // Puts 600 characters in at once, as a paste does. The first 512 must stay and the other 88
    // go; the text is cut, not refused as a whole.
    area->editor()->insertPlainText(QString(600, u'x'));
    QApplication::processEvents();
    EXPECT_EQ(area->editor()->toPlainText().size(), 512);
}

// Changes one field of a resolved fault and compares the PUT with the stored record. A form that
// built the request from its inputs alone would lose the AI result, the author and the creation
// time.
TEST_F(AssetFaultPageTest, AnEditKeepsWhatTheFormDoesNotShow) {
    controller.statusFilter.set(AssetFaultController::kAllStatuses);
    server.seed("/asset-fault",
                {faultRow("f1", "RESOLVED",
                          {{"reportedDate", "2024-05-01T09:30:00"},
                           {"resolutionDate", "2024-05-03T00:00:00"},
                           {"aiComment", "Rulman aşınmış."},
                           {"aiProcessed", true},
                           {"createdBy", "veli"},
                           {"createTime", "2024-05-01T09:30:00"}})});
    open();
    ASSERT_TRUE(waitUntil([this] { return faultCards().size() == 1; }));
    ASSERT_TRUE(openEditForm(0));
    // "2024-05-03T00:00:00" has to appear as the third of May. A shift between time zones while
    // reading could turn midnight into the day before.
    EXPECT_EQ(field(u"Tahmini Çözüm Tarihi"_qs)->text(), u"03.05.2024"_qs);
    EXPECT_EQ(faultPage()->chosenPriority(), u"HIGH"_qs);
    field(u"Arıza Tanımı *"_qs)->setText(u"Motor ve kayış"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(bars().contains(u"Arıza kaydı güncellendi."_qs));
    const Json sent = lastPut();
    EXPECT_EQ(sent["issueDescription"], "Motor ve kayış");
    EXPECT_EQ(sent["status"], "RESOLVED");
    EXPECT_EQ(sent["aiComment"], "Rulman aşınmış.");
    EXPECT_EQ(sent["aiProcessed"], true);
    EXPECT_EQ(sent["createdBy"], "veli");
    // Serves as the reference for the three dates; its other values are not compared.
    const Json stored = faultRow("f1", "RESOLVED",
                                 {{"reportedDate", "2024-05-01T09:30:00"},
                                  {"resolutionDate", "2024-05-03T00:00:00"},
                                  {"createTime", "2024-05-01T09:30:00"}});
    for (const char* date : {"reportedDate", "resolutionDate", "createTime"}) {
        ASSERT_TRUE(sent.contains(date)) << date;
        // Both sides are read into an AssetFault and written again, so the same moment in another
        // spelling counts as equal and a moved date does not.
        EXPECT_EQ(AssetFault::fromJson(sent).toJson()[date], AssetFault::fromJson(stored).toJson()[date])
            << date;
    }
    // After saving, the controller must have let go of the edited fault, or the next form could
    // start from it.
    EXPECT_FALSE(controller.editingFault().has_value());
}

TEST_F(AssetFaultPageTest, AnOfflineReportShowsItsSyncTagUntilTheJournalLetsItGo) {
    // Shortens the deadline for writes within this test, so that the failing POST gives up quickly
    // and the report is put into the journal.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    open();
    ASSERT_TRUE(openCreateForm());
    chooseListedAsset(0);
    press(QStringLiteral("faultPriority_URGENT"));
    field(u"Arıza Tanımı *"_qs)->setText(u"  Kablo koptu "_qs);
    // Set after open(), since the first load has to succeed. From here the write and the list
    // reload both lose their connection, so the card that appears can only come from what is kept
    // on the device.
    server.script("POST", "/asset-fault", ScriptedResponse::closeConnection(), -1);
    server.script("POST", "/asset-fault/grid", ScriptedResponse::closeConnection(), -1);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    // The user is told that the report succeeded even though the server never answered it; the
    // sync tag is what shows the difference.
    EXPECT_TRUE(bars().contains(u"Arıza başarıyla bildirildi."_qs));
    ASSERT_EQ(commands(journal()).size(), 1u);
    const Json sent = commands(journal()).at(0)->data();
    // "  Kablo koptu " was typed, so the journal holds the trimmed text. The status was not chosen
    // in the test: a new report starts as PENDING.
    EXPECT_EQ(sent["issueDescription"], "Kablo koptu");
    EXPECT_EQ(sent["priority"], "URGENT");
    EXPECT_EQ(sent["status"], "PENDING");
    EXPECT_EQ(sent["asset"]["id"], "a2");
    EXPECT_EQ(sent["asset"]["name"], "Fırın");
    // The size is checked first, so at(0) is not reached on an empty list. isHidden() reads the
    // tag's own flag and does not depend on the window being on screen.
    ASSERT_TRUE(waitUntil([this] {
        return faultCards().size() == 1 && !faultCards().at(0)->pendingTag()->isHidden();
    }));
    EXPECT_EQ(faultCards().at(0)->pendingTag()->text(), u"Senkron Bekliyor"_qs);
    const size_t loads = server.requestsTo("POST", "/asset-fault/grid").size();

    // Emptying the journal's box stands for a finished sync. The tag must react to that change
    // itself, which is why the number of list loads has to stay the same below.
    boxes->store().box<LocalCommand>(journal().toStdString()).clear();
    EXPECT_TRUE(waitUntil([this] {
        return !faultCards().isEmpty() && faultCards().at(0)->pendingTag()->isHidden();
    }));
    EXPECT_EQ(server.requestsTo("POST", "/asset-fault/grid").size(), loads);
}

}  // namespace

// The attendance settings page against the test application server with real
// boxes: the form's starting values and checks, the fresh read before a
// change, the failure dialogs and the offline save.

#include "screens/personnel/pdks_setting_screen.h"

#include "../record_page_fixture.h"
#include "support/gtest_printers.h"
#include "widgets/app_switch.h"
#include "widgets/records/pending_tag.h"

namespace {

// Builds the row through the entity's own toJson, then lets the keys in extra overwrite it:
// settingRow("s1", {{"passive", true}}) keeps 45 and 5 minutes and flips only passive. The values
// 45, 5 and off all differ from a new form's 60, 10 and on, so a test can tell a form filled from
// a record from an untouched one.
Json settingRow(const char* id, Json extra = Json::object()) {
    Json row = PdksSetting{.id = QString::fromLatin1(id),
                           .corporationId = QStringLiteral("c1"),
                           .businessId = QStringLiteral("b1"),
                           .standardBreakMinutes = 45,
                           .autoDeductBreak = false,
                           .lateThresholdMinutes = 5,
                           .passive = false,
                           .createTime = DateTime::local(2024, 3, 5, 9)}
                   .toJson();
    row.update(extra);
    return row;
}

class PdksSettingScreenTest : public RecordPageTest {
protected:
    // Uses EXPECT, not ASSERT, because the fatal macros return without a value and cannot be used
    // in a function that returns a pointer.
    PdksSettingScreen* open() {
        auto* screen = show(new PdksSettingScreen(controller));
        EXPECT_TRUE(waitForList());
        return screen;
    }
    // Looks the field up by its visible label on each call and gives null while no form is shown,
    // which is what openCreateForm waits on. A changed label breaks the lookup.
    AppFormField* breakField() const {
        return field(QStringLiteral("Standart Mola Süresi (dakika)"));
    }
    AppFormField* lateField() const { return field(QStringLiteral("Geç Kalma Eşiği (dakika)")); }
    AppSwitch* autoDeduct() const { return find<AppSwitch>(QStringLiteral("autoDeductSwitch")); }
    bool openCreateForm() {
        press(QStringLiteral("newRecordButton"));
        return waitUntil([this] { return breakField() != nullptr; });
    }

    // The controller is initialised from the service, so the service has to be declared first;
    // members are destroyed in reverse order, which ends the controller before it.
    PdksSettingService service;
    PdksSettingController controller{service};
};

TEST_F(PdksSettingScreenTest, ACardShowsTheRulesAndANewFormStartsFromTheDefaults) {
    server.seed("/pdks-setting", {settingRow("s1")});
    open();
    ASSERT_EQ(cards().size(), 1);
    QStringList lines;
    for (AppInfoRow* row : cards().at(0)->findChildren<AppInfoRow*>()) {
        lines.append(row->label() + u'=' + row->shownValue());
    }
    // The whole list is compared, so an added, missing or reordered row on the card fails too.
    // False is shown as "Hayır", and the date as day.month.year with seconds.
    EXPECT_EQ(lines,
              (QStringList{"Standart Mola (dk)=45", "Otomatik Mola Kesinti=Hayır",
                           "Geç Kalma Eşiği (dk)=5", "Oluşturma Tarihi=05.03.2024 09:00:00"}));

    ASSERT_TRUE(openCreateForm());
    EXPECT_EQ(breakField()->text(), "60");
    EXPECT_EQ(lateField()->text(), "10");
    EXPECT_TRUE(autoDeduct()->isChecked());
}

// The texts typed into the two fields and the error expected under each. A case is accepted only
// when both errors are null; one error is enough to expect no request.
struct MinutesCase {
    const char* name;
    const char* breakMinutes;
    const char* lateMinutes;
    const char* breakError;  // none: accepted
    const char* lateError;
};

class PdksSettingMinutes : public PdksSettingScreenTest,
                           public ::testing::WithParamInterface<MinutesCase> {};

TEST_P(PdksSettingMinutes, OnlyWholeNumbersAreSent) {
    const MinutesCase& minutes = GetParam();
    open();
    ASSERT_TRUE(openCreateForm());
    breakField()->setText(QString::fromUtf8(minutes.breakMinutes));
    lateField()->setText(QString::fromUtf8(minutes.lateMinutes));
    press(QStringLiteral("submitButton"));
    // Maps a null pointer to "no error". Passing it on to QString would give an empty string,
    // which does not equal an absent error.
    const auto error = [](const char* text) {
        return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
    };
    // One bad field holds back the whole form: in "Letters" the late field's 10 is fine and shows
    // no error, yet nothing is posted.
    if (minutes.breakError || minutes.lateError) {
        EXPECT_EQ(breakField()->errorText(), error(minutes.breakError));
        EXPECT_EQ(lateField()->errorText(), error(minutes.lateError));
        EXPECT_TRUE(server.requestsTo("POST", "/pdks-setting").empty());
        return;
    }
    ASSERT_TRUE(waitForList());
    const Json sent = server.requestsTo("POST", "/pdks-setting").at(0).json();
    // The values must arrive as JSON numbers, so "-15" typed is compared with the integer -15; a
    // quoted "-15" would not match. The switch was not touched, so its starting value is sent.
    EXPECT_EQ(sent["standardBreakMinutes"], std::stoll(minutes.breakMinutes));
    EXPECT_EQ(sent["lateThresholdMinutes"], std::stoll(minutes.lateMinutes));
    EXPECT_EQ(sent["autoDeductBreak"], true);
}

// A fraction is refused like letters, while a negative number and zero pass, as no lower limit is
// applied. The case names become part of the test names, so they must be unique and use only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    PdksSettingScreen, PdksSettingMinutes,
    ::testing::Values(MinutesCase{"Letters", "altmış", "10", "Geçerli bir sayı giriniz", nullptr},
                      MinutesCase{"Fraction", "60", "2.5", nullptr, "Geçerli bir sayı giriniz"},
                      MinutesCase{"Empty", "", " ", "Mola süresini giriniz",
                                  "Eşik değerini giriniz"},
                      MinutesCase{"NegativeAndZero", "-15", "0", nullptr, nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

struct GoneCase {
    const char* name;
    const char* button;
    const char* dialog;
};

class PdksSettingGone : public PdksSettingScreenTest,
                        public ::testing::WithParamInterface<GoneCase> {};

// The list holds an active row, but the read by id answers with the same row made passive. Both
// buttons must then stop with their own dialog title and the same text.
TEST_P(PdksSettingGone, ASettingReadBackPassiveKeepsTheList) {
    server.seed("/pdks-setting", {settingRow("s1")});
    open();
    // Only the single record's path is scripted, and only once the list is up, so there is still a
    // card to press.
    server.script("GET", "/pdks-setting/s1",
                  ScriptedResponse::json(200, settingRow("s1", {{"passive", true}})));
    press(cards().at(0), QString::fromLatin1(GetParam().button));
    ASSERT_TRUE(waitForDialogs(1));
    EXPECT_EQ(dialogs(), QStringList{QString::fromUtf8(GetParam().dialog) +
                                     QStringLiteral(": Kayıt değiştirildi veya silindi.")});
    EXPECT_EQ(controller.pageMode(), PageMode::List);
}

INSTANTIATE_TEST_SUITE_P(PdksSettingScreen, PdksSettingGone,
                         ::testing::Values(GoneCase{"Update", "editButton", "Düzenleme Başarısız"},
                                           GoneCase{"Delete", "deleteButton", "Silme Başarısız"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PdksSettingScreenTest, ARefusedUpdateShowsTheServersMessageUnderTheGeneralOne) {
    server.seed("/pdks-setting", {settingRow("s1")});
    open();
    press(cards().at(0), QStringLiteral("editButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Update; }));
    // The page mode and the form are waited for separately, because breakField() is null until the
    // form's widgets exist and the next line dereferences it.
    ASSERT_TRUE(waitUntil([this] { return breakField() != nullptr; }));
    EXPECT_EQ(breakField()->text(), "45");
    EXPECT_FALSE(autoDeduct()->isChecked());
    // Differs from the stored 5, so the last check proves that the typed text survived the refusal
    // and was not reloaded from the record.
    lateField()->setText(QStringLiteral("-5"));
    server.script("PUT", "/pdks-setting",
                  ScriptedResponse::json(409, Json{{"message", "Ayar çakışıyor."}}));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForDialogs(2));
    // Both dialogs carry the same title and only the texts differ; the list has the server's
    // message first and the general one second.
    EXPECT_EQ(dialogs(),
              (QStringList{"İşlem Başarısız: Ayar çakışıyor.",
                           "İşlem Başarısız: Bir hata oluştu. Daha sonra tekrar deneyin."}));
    EXPECT_EQ(controller.pageMode(), PageMode::Update);
    EXPECT_EQ(lateField()->text(), "-5");
}

TEST_F(PdksSettingScreenTest, AnOfflineSaveShowsThePendingCardAtOnce) {
    // Shortens the write deadline for the test's scope, so the save to a stopped server gives up
    // soon.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    open();
    ASSERT_TRUE(openCreateForm());
    // Stopped only now, since opening the page first needs a list from the server.
    server.stop();
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    // The list read back from the box after the save.
    ASSERT_TRUE(waitUntil([this] { return cards().size() == 1 && !controller.isLoading(); }));
    // cards() is read again on every poll, and the emptiness check guards at(0) in case the list
    // is being rebuilt at that moment.
    ASSERT_TRUE(waitUntil(
        [this] { return !cards().isEmpty() && cards().at(0)->pendingTag()->isPending(); }));
    EXPECT_FALSE(cards().at(0)->pendingTag()->isHidden());
    EXPECT_EQ(cards().at(0)->pendingTag()->text(), "Beklemede");
    // The save was also queued: the first command in the business's sync journal is for this
    // entity type.
    EXPECT_EQ(commands(businessBox("sync_journal")).at(0)->entityType(), "PdksSetting");
}

}  // namespace

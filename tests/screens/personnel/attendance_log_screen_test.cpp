// The punch page against the test application server with real boxes: the
// cards, the delete after a fresh read, and the manual punch form with its
// date and time pickers on a manual clock.

#include "screens/personnel/attendance_log_screen.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QTimeEdit>

#include "../record_page_fixture.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "widgets/app_correction_note.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/date_field.h"
#include "widgets/personnel/attendance_log_card.h"

namespace {

// A valid device punch by e1 at a quarter past the given hour. It is built from the model, so the
// keys are those of toJson(); extra is merged over it and can replace a value, set it to null or
// add a key.
Json punchRow(const char* id, int hour, Json extra = Json::object()) {
    Json row = AttendanceLog{.id = QString::fromLatin1(id),
                             .corporationId = QStringLiteral("c1"),
                             .businessId = QStringLiteral("b1"),
                             .employeeId = QStringLiteral("e1"),
                             .attendanceDateTime = DateTime::local(2024, 3, 5, hour, 15),
                             .logType = QStringLiteral("IN"),
                             .source = QStringLiteral("DEVICE"),
                             .passive = false}
                   .toJson();
    row.update(extra);
    return row;
}

// Each employee gets the last name Kaya and PDKS id 7, so "e1" with "Ali" appears on cards as "Ali
// Kaya" and 7.
Json staffRow(const char* id, const char* firstName) {
    return Employee::create({.id = QString::fromLatin1(id),
                             .firstName = QString::fromUtf8(firstName),
                             .lastName = QStringLiteral("Kaya"),
                             .pdksId = 7,
                             .businessId = QStringLiteral("b1")})
        .toJson();
}

class AttendanceLogScreenTest : public RecordPageTest {
protected:
    void SetUp() override {
        RecordPageTest::SetUp();
        // The choices in the form are picked by index later on: 0 is e1 and 1 is e2.
        server.seed("/employee", {staffRow("e1", "Ali"), staffRow("e2", "Veli")});
        // Counts the employee updates, which waitForEmployeeLoads() reads.
        controller.employees.subscribe(&window, [this] { ++employeeLoads; });
    }

    // Shows the page, and waits for the list only when the controller is in list mode. A page
    // opened while it is still in create mode shows the form, and a wait for the list would fail.
    AttendanceLogScreen* open() {
        auto* screen = show(new AttendanceLogScreen(controller));
        if (controller.pageMode() == PageMode::List) {
            EXPECT_TRUE(waitForList());
        }
        return screen;
    }
    static QString line(QWidget* card, const QString& label) {
        for (AppInfoRow* row : card->findChildren<AppInfoRow*>()) {
            if (row->label() == label) {
                return row->shownValue();
            }
        }
        return QStringLiteral("<none>");
    }
    QList<AttendanceLogCard*> punchCards() const {
        return shown<AttendanceLogCard>(QStringLiteral("attendanceLogCard"));
    }
    // Null until the form has built the field, so tests wait on it before they use it.
    QComboBox* choices(const char* field) const {
        auto* dropdown = find<AppDropdownField>(QString::fromLatin1(field));
        return dropdown ? dropdown->comboBox() : nullptr;
    }
    void choose(const char* field, int index) {
        QComboBox* box = choices(field);
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(index);
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
        // it is sent by hand to act as a real selection.
        Q_EMIT box->activated(index);
    }

    // A return to the list loads the employees after the punches: a test
    // waits for that load before its services go.
    bool waitForEmployeeLoads(int count) {
        return waitUntil([this, count] { return employeeLoads >= count; });
    }

    AttendanceLogService service;
    EmployeeService employees;
    // Built on the two services, so it is declared after them and destroyed before them.
    AttendanceLogController controller{service, employees};
    int employeeLoads = 0;
};

TEST_F(AttendanceLogScreenTest, CardsShowTypeSourceEmployeeAndNote) {
    // p1 has a note and a manual source. p2 names an employee who is not on the staff list and a
    // type that is not known. p3 has no type and an empty note, which must count as no note.
    server.seed(
        "/attendance-log",
        {punchRow("p1", 9, {{"correctionNote", "Kart okunmadı"}, {"source", "MANUAL"}}),
         punchRow("p2", 8, {{"employeeId", "e-yok"}, {"logType", "X"}, {"deviceSerial", "SN-1"}}),
         punchRow("p3", 7, {{"logType", nullptr}, {"correctionNote", ""}})});
    open();
    // The names come from the employee load, which can end after the cards are listed, so the test
    // waits for a name and not just for the cards.
    ASSERT_TRUE(
        waitUntil([this] { return line(punchCards().value(0), "Personel") == "Ali Kaya"; }));
    const QList<AttendanceLogCard*> listed = punchCards();
    ASSERT_EQ(listed.size(), 3);

    struct Expected {
        const char* type;
        const char* employee;
        const char* pdks;
        const char* source;
        const char* serial;
        bool note;
    };
    const Expected expected[] = {
        {"Giriş", "Ali Kaya", "7", "Manuel Giriş", "<none>", true},
        {"X", "—", "—", "Cihaz", "SN-1", false},
        {"Bilinmeyen", "Ali Kaya", "7", "Cihaz", "<none>", false},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[i]->findChild<ElidedLabel*>(QStringLiteral("punchType"))->text(),
                  expected[i].type);
        EXPECT_EQ(line(listed[i], "Personel"), expected[i].employee);
        EXPECT_EQ(line(listed[i], "PDKS ID"), expected[i].pdks);
        EXPECT_EQ(line(listed[i], "Kaynak"), expected[i].source);
        EXPECT_EQ(line(listed[i], "Cihaz Seri No"), expected[i].serial);
        EXPECT_EQ(listed[i]->findChild<AppCorrectionNote*>() != nullptr, expected[i].note);
    }
    // When the employee cannot be found, the raw id gets a row of its own, so the punch can still
    // be traced.
    EXPECT_EQ(line(listed[1], "Personel ID"), "e-yok");
    EXPECT_EQ(listed[0]->findChild<ElidedLabel*>(QStringLiteral("punchTime"))->text(),
              "05.03.2024 09:15:00");
    // An unknown type keeps its own text but shares the colour of a missing one.
    EXPECT_EQ(AttendanceLogCard::typeColor(u"X"_qs), AttendanceLogCard::typeColor(std::nullopt));
}

class PunchGoneBeforeDelete : public AttendanceLogScreenTest,
                              public ::testing::WithParamInterface<bool> {};

// The server reports the punch passive, or neither it nor the box has it.
TEST_P(PunchGoneBeforeDelete, StaysInTheListWithTheDialog) {
    server.seed("/attendance-log", {punchRow("p1", 9)});
    open();
    ASSERT_EQ(punchCards().size(), 1);
    // Scripted after the list has loaded, so the card still shows p1 as active while the fresh
    // read that delete makes tells otherwise.
    if (GetParam()) {
        server.script("GET", "/attendance-log/p1",
                      ScriptedResponse::json(200, punchRow("p1", 9, {{"passive", true}})));
    } else {
        server.script("GET", "/attendance-log/p1", ScriptedResponse::json(404, Json::object()));
    }
    press(punchCards().at(0), QStringLiteral("deleteButton"));
    ASSERT_TRUE(waitForDialogs(1));
    EXPECT_EQ(dialogs(), QStringList{"Silme Başarısız: Kayıt değiştirildi veya zaten silindi."});
    // The page must neither open the delete form nor send a DELETE; the dialog is all that
    // happens.
    EXPECT_EQ(controller.pageMode(), PageMode::List);
    EXPECT_EQ(find(QStringLiteral("recordForm")), nullptr);
    EXPECT_TRUE(server.requestsTo("DELETE", "/attendance-log/p1").empty());
}

INSTANTIATE_TEST_SUITE_P(AttendanceLogScreen, PunchGoneBeforeDelete, ::testing::Bool());

TEST_F(AttendanceLogScreenTest, ADeleteConfirmsWithTheStoredPunchLocked) {
    server.seed("/attendance-log", {punchRow("p1", 9, {{"correctionNote", "Not"}})});
    open();
    press(punchCards().at(0), QStringLiteral("deleteButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Delete; }));
    // The mode changes before the form is ready, so the field is waited for separately.
    ASSERT_TRUE(waitUntil([this] { return choices("employeeChoice") != nullptr; }));
    EXPECT_EQ(choices("employeeChoice")->currentText(), "Ali Kaya");
    EXPECT_FALSE(choices("employeeChoice")->isEnabled());
    EXPECT_FALSE(choices("typeChoice")->isEnabled());
    EXPECT_EQ(field(QStringLiteral("Tarih / Saat"))->text(), "05.03.2024 09:15:00");
    press(QStringLiteral("submitButton"));
    // On a timeout the open dialogs and the current message are printed, since they tell why the
    // page did not return to the list.
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::List; }))
        << dialogs().join(u'|').toStdString() << currentBar().message.toStdString();
    EXPECT_EQ(server.requestsTo("DELETE", "/attendance-log/p1").size(), 1u);
    EXPECT_TRUE(waitUntil([this] { return punchCards().isEmpty(); }));
    // The first load belongs to open(), the second to the return to the list.
    EXPECT_TRUE(waitForEmployeeLoads(2));
}

class ManualPunch : public AttendanceLogScreenTest {
protected:
    // 23:30 on 5 March 2024: tomorrow is the 6th.
    ManualClock clock{DateTime::local(2024, 3, 5, 23, 30).microsecondsSinceEpoch()};
    // Installed when the fixture is constructed, so it is in force before SetUp() and before any
    // page is opened.
    ScopedClock scopedClock{clock};
};

TEST_F(ManualPunch, ThePickersOfferTheRangeAndMakeTheLocalMinute) {
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(waitUntil([this] { return field(QStringLiteral("Tarih / Saat")) != nullptr; }));
    // A new punch starts at the clock's present time.
    EXPECT_EQ(field(QStringLiteral("Tarih / Saat"))->text(), "05.03.2024 23:30:00");
    EXPECT_EQ(choices("typeChoice")->currentText(), "Giriş");
    // The type has a default, but no employee is chosen beforehand, so the user has to pick one.
    EXPECT_EQ(choices("employeeChoice")->currentIndex(), -1);

    press(find(QStringLiteral("punchDateTime")), QStringLiteral("datePickButton"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("datePickerCalendar")); }));
    auto* calendar = find<QCalendarWidget>(QStringLiteral("datePickerCalendar"));
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    // The range ends tomorrow, not today: from the 5th the last day is the 6th.
    EXPECT_EQ(calendar->maximumDate(), QDate(2024, 3, 6));
    calendar->setSelectedDate(QDate(2024, 3, 4));
    press(QStringLiteral("datePickerOk"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("timePickerEditor")); }));
    auto* time = find<QTimeEdit>(QStringLiteral("timePickerEditor"));
    // The second picker starts from the time the form already has, so changing only the date would
    // keep 23:30.
    EXPECT_EQ(time->time(), QTime(23, 30));
    time->setTime(QTime(8, 30));
    press(QStringLiteral("timePickerOk"));
    ASSERT_TRUE(waitUntil(
        [this] { return field(QStringLiteral("Tarih / Saat"))->text() == "04.03.2024 08:30:00"; }));

    // Index 1 is e2, and index 2 of the types is sent as BREAK_START; both are checked in the
    // request below.
    choose("employeeChoice", 1);
    choose("typeChoice", 2);
    // A note made of spaces only has to be sent as null, and the new card must then show no note.
    field(QStringLiteral("Düzeltme Notu (opsiyonel)"))->setText(QStringLiteral("   "));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    const auto posted = server.requestsTo("POST", "/attendance-log");
    ASSERT_EQ(posted.size(), 1u);
    const Json punch = posted[0].json();
    // The picked local time is sent as it stands, without a zone suffix and with zero seconds.
    EXPECT_EQ(punch["attendanceDateTime"], "2024-03-04T08:30:00.000");
    EXPECT_EQ(punch["employeeId"], "e2");
    EXPECT_EQ(punch["logType"], "BREAK_START");
    EXPECT_EQ(punch["correctionNote"], nullptr);
    EXPECT_EQ(punch["source"], "MANUAL");
    EXPECT_EQ(punch["passive"], false);
    EXPECT_EQ(punch["businessId"], "b1");
    EXPECT_EQ(punch["corporationId"], "c1");
    ASSERT_TRUE(waitForEmployeeLoads(2));
    ASSERT_TRUE(waitUntil([this] { return punchCards().size() == 1; }));
    EXPECT_EQ(punchCards().at(0)->findChild<AppCorrectionNote*>(), nullptr);
}

TEST_F(ManualPunch, AFormWithoutChoicesSendsNothing) {
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(waitUntil([this] { return choices("employeeChoice") != nullptr; }));
    // With no employee chosen, the submit stops at an error on the field. The check at the end of
    // the test proves that no request was sent for it either.
    press(QStringLiteral("submitButton"));
    EXPECT_EQ(find<AppDropdownField>(QStringLiteral("employeeChoice"))->errorText(),
              u"Personel seçiniz"_qs);

    // A page opened again in create mode has no date and time.
    delete page;
    // Cleared because the page has just been deleted and the pointer would dangle.
    page = nullptr;
    // The controller is still in create mode, so open() returns without waiting for a list.
    open();
    ASSERT_TRUE(waitUntil([this] { return choices("employeeChoice") != nullptr; }));
    EXPECT_EQ(field(QStringLiteral("Tarih / Saat"))->text(), "Tarih seçiniz");
    // With an employee chosen and the type at its default, the submit gets past the first check
    // and stops at the missing date and time.
    choose("employeeChoice", 0);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForDialogs(1));
    EXPECT_EQ(dialogs(), QStringList{"Eksik Bilgi: Lütfen tarih ve saat seçiniz."});
    EXPECT_TRUE(server.requestsTo("POST", "/attendance-log").empty());
}

}  // namespace

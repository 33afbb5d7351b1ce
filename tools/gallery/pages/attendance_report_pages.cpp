// The attendance report over a seeded month: late, absent and incomplete
// rows with labour-law warnings on the daily tab, and risky weeks on the
// weekly tab. The gallery's server answers the report paths itself.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QDate>
#include <QTabBar>
#include <QTemporaryDir>

#include <memory>

#include "controllers/personnel/employee_report_controller.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "screens/personnel/attendance_report_screen.h"
#include "services/personnel/employee_report_service.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"

namespace {

// Feeds the attendance report with generated daily rows, fixed law warnings and fixed weekly
// totals, then shows it on either tab. The row function turns a status and minute counts into one
// JSON record, and the back end's constructor collects these records and scripts them as answers
// of the test server. It also registers the box registry, if there is none, and the report service
// and controller. The builder creates this back end before the first screen, and the readiness
// check relies on that when it looks up the controller.
Json galleryAttendanceRow(const char* name, int daysAgo, const char* status, int late, int net,
                          bool incomplete = false) {
    // Dates count back from today, so the rows stay recent whenever the gallery runs.
    const QString date =
        QDate::currentDate().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd"));
    const auto at = [&date](const QString& time) { return QString(date + time).toStdString(); };
    Json row = {{"employeeName", name},
                {"date", at(QStringLiteral("T00:00:00.000"))},
                {"plannedStart", at(QStringLiteral("T09:00:00.000"))},
                {"plannedEnd", at(QStringLiteral("T18:00:00.000"))},
                {"lateMinutes", late},
                {"netWorkMinutes", net},
                {"complianceStatus", status},
                {"hasIncompletePunches", incomplete}};
    // Compared as a std::string because status is a char pointer, and == on two pointers would
    // compare addresses. Absent rows get no actual start or end at all.
    if (std::string(status) != "ABSENT") {
        // Pads the minutes to two digits: late 12 gives T09:12:00.000 and late 0 gives
        // T09:00:00.000. The value lands in the minute field, so it has to stay below 60.
        row["actualStart"] = at(QStringLiteral("T09:%1:00.000").arg(late, 2, 10, QChar(u'0')));
        row["actualEnd"] = at(QStringLiteral("T18:02:00.000"));
    }
    return row;
}

// The store and folder are members because the box registry is built on them. QTemporaryDir
// deletes its directory when destroyed, so the object must last as long as the boxes are used; the
// static in buildAttendanceReport sees to that.
struct AttendanceGalleryBackEnd {
    MemorySecureStore secureStore;
    QTemporaryDir folder;

    AttendanceGalleryBackEnd() {
        TestAppServer& server = galleryServer();
        Json rows = Json::array();
        const char* staff[] = {"Ayşe Yılmaz", "Mehmet Kaya", "Zeynep Demir", "Ali Çelik"};
        // Both ends count: today and the seven days before it, with four people, make 32 rows.
        for (int day = 0; day <= 7; ++day) {
            for (int person = 0; person < 4; ++person) {
                // Spreads the cases diagonally, so a person's status changes from day to day.
                // Today gives the picks 0, 1, 2 and 3: Ayşe is late, Ali is absent and the two
                // between are compliant.
                const int pick = (day + person) % 7;
                const char* status = pick == 0   ? "LATE"
                                     : pick == 3 ? "ABSENT"
                                     : pick == 5 ? "EARLY_EXIT"
                                                 : "COMPLIANT";
                const int late = pick == 0 ? 12 + person : 0;
                // Starts from 480 minutes. Late person 0 gets 480 - 12 = 468, an early exit 480 -
                // 45 = 435 and an absence 0.
                const int net = pick == 3 ? 0 : 480 - late - (pick == 5 ? 45 : 0);
                // Pick 4 has the status COMPLIANT, so incomplete punches appear on a row that is
                // otherwise in order.
                rows.push_back(
                    galleryAttendanceRow(staff[person], day, status, late, net, pick == 4));
            }
        }
        server.script("GET", "/attendance-report/daily-work", ScriptedResponse::json(200, rows),
                      -1);
        // The 47 hours 30 minutes in the first message equal the 2850 worked minutes given for the
        // same person in the weekly answer; change them together.
        server.script(
            "GET", "/attendance-report/legal-compliance",
            ScriptedResponse::json(
                200, Json::array({{{"employeeName", "Mehmet Kaya"},
                                   {"message", "Haftalık 45 saat sınırı aşıldı (47s 30d)."}},
                                  {{"employeeName", "Zeynep Demir"},
                                   {"message", "Günler arası 11 saat dinlenme sağlanmadı."}}})),
            -1);
        // The limit of 2700 minutes is 45 hours, and the projection is worked plus planned
        // remaining time. Ayşe has 2400 + 600 = 3000 and goes over, Zeynep 2100 + 480 = 2580 and
        // stays just under. Mehmet has nothing planned, so his projection equals the worked time.
        server.script(
            "GET", "/attendance-report/weekly-workload",
            ScriptedResponse::json(
                200, Json::array({{{"employeeName", "Mehmet Kaya"}, {"workedMinutes", 2850},
                                   {"projectedMinutes", 2850}, {"limitMinutes", 2700},
                                   {"status", "EXCEEDED"}},
                                  {{"employeeName", "Ayşe Yılmaz"}, {"workedMinutes", 2400},
                                   {"plannedRemainingMinutes", 600}, {"projectedMinutes", 3000},
                                   {"limitMinutes", 2700}, {"status", "PROJECTED_OVER"}},
                                  {{"employeeName", "Zeynep Demir"}, {"workedMinutes", 2100},
                                   {"plannedRemainingMinutes", 480}, {"projectedMinutes", 2580},
                                   {"limitMinutes", 2700}, {"status", "WARNING"}},
                                  {{"employeeName", "Ali Çelik"}, {"workedMinutes", 1440},
                                   {"plannedRemainingMinutes", 960}, {"projectedMinutes", 2400},
                                   {"limitMinutes", 2700}, {"status", "OK"}}})),
            -1);
        Registry& registry = Registry::global();
        // Boxes registered by another page are reused. Otherwise the new registry is initialised,
        // then b1's boxes are opened, and both steps are waited for before others can find it.
        if (!registry.tryFind<QuorvRegistry>()) {
            auto boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
            galleryWait(boxes->init());
            galleryWait(boxes->ensureBusinessBoxesOpen({u"b1"_qs}));
            registry.put<QuorvRegistry>(std::move(boxes));
        }
        registry.put<EmployeeReportService>(std::make_unique<EmployeeReportService>());
        registry.put<EmployeeReportController>(std::make_unique<EmployeeReportController>());
    }
};

// The tab index is 0 for the daily and 1 for the weekly view, as the registrations below pass it.
QWidget* buildAttendanceReport(int tab) {
    static AttendanceGalleryBackEnd backEnd;
    auto* screen = new AttendanceReportScreen;
    screen->tabs()->setCurrentIndex(tab);
    return screen;
}

// Serves both tabs, so it waits for the daily and the weekly load whichever is shown. The page
// itself is not looked at.
bool attendanceReportShown(QWidget*) {
    const auto& reports = Registry::global().find<EmployeeReportController>();
    return !reports.isLoading() && !reports.isWeeklyLoading() && !reports.dailyReports.isEmpty();
}

const GalleryRegistration kAttendanceDaily{
    {u"attendance-report"_qs, u"Attendance report, daily tab"_qs,
     [] { return buildAttendanceReport(0); }, QSize(1280, 900)},
    &attendanceReportShown};

const GalleryRegistration kAttendanceWeekly{
    {u"attendance-report-weekly"_qs, u"Attendance report, weekly 45-hour tab"_qs,
     [] { return buildAttendanceReport(1); }, QSize(1100, 800)},
    &attendanceReportShown};

}  // namespace

#endif

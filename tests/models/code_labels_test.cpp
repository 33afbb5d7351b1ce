// Codes the server writes reach users through their Turkish labels; unknown
// codes stay readable as they are.
#include <gtest/gtest.h>

#include "models/cms/rich_result_form.h"
#include "models/cms/site_stats.h"
#include "models/core/run_status.h"
#include "models/media/media_integrity_report.h"

namespace {

struct CodeLabelRow {
    const char* code;
    const char* label;
};

TEST(CodeLabels, RunStatusesOfReportsAndMaintenanceJobs) {
    // Matching is by exact code: "success" in lower case comes back unchanged although "SUCCESS"
    // has a label, and so does "QUEUED", which has none. An empty code becomes "?", so a cell is
    // not left blank.
    const CodeLabelRow rows[] = {
        {"SUCCESS", "Başarılı"}, {"FAILED", "Başarısız"}, {"RUNNING", "Çalışıyor"},
        {"QUEUED", "QUEUED"},    {"success", "success"},  {"", "?"},
    };
    for (const CodeLabelRow& row : rows) {
        EXPECT_EQ(runStatusLabel(QString::fromUtf8(row.code)), QString::fromUtf8(row.label))
            << row.code;
    }
    // A missing status is a separate input from the empty text in the table, and both must show
    // the same mark.
    EXPECT_EQ(runStatusLabel(std::nullopt), u"?");
}

TEST(CodeLabels, StorageCheckProblems) {
    const CodeLabelRow rows[] = {
        {"MISSING", "Dosya eksik"},
        {"CHECKSUM_MISMATCH", "Sağlama toplamı tutmuyor"},
        {"CHECKSUM", "CHECKSUM"},
    };
    for (const CodeLabelRow& row : rows) {
        MediaIntegrityProblem problem;
        problem.status = QString::fromUtf8(row.code);
        EXPECT_EQ(problem.statusLabel(), QString::fromUtf8(row.label)) << row.code;
    }
}

TEST(CodeLabels, SiteVisitorDevices) {
    // Case matters less here than for run statuses: "desktop" and "Desktop" give one label.
    // "unknown" and "other" also share a label, while "tv" passes through as it is.
    const CodeLabelRow rows[] = {
        {"mobile", "Mobil"}, {"desktop", "Masaüstü"}, {"Desktop", "Masaüstü"}, {"tablet", "Tablet"},
        {"bot", "Bot"},      {"unknown", "Diğer"},    {"other", "Diğer"},      {"tv", "tv"},
    };
    for (const CodeLabelRow& row : rows) {
        EXPECT_EQ(SiteStats::deviceLabel(QString::fromUtf8(row.code)), QString::fromUtf8(row.label))
            << row.code;
    }
}

TEST(CodeLabels, RichResultTypesShareOneTable) {
    const CodeLabelRow rows[] = {
        {"ARTICLE", "Makale (Varsayılan)"},
        {"LOCAL_BUSINESS", "Yerel İşletme"},
        {"ORGANIZATION", "Kuruluş / Şirket"},
        {"SOFTWARE", "Yazılım Uygulaması"},
        {"EVENT", "Etkinlik"},
        {"RECIPE", "RECIPE"},
    };
    for (const CodeLabelRow& row : rows) {
        EXPECT_EQ(rich_result::typeLabel(QString::fromUtf8(row.code)), QString::fromUtf8(row.label))
            << row.code;
    }
    // The table holds the five labelled types; "RECIPE" is not among them and so shows its code. A
    // type added to the table has to change this count too, and "ARTICLE" has to stay first.
    EXPECT_EQ(rich_result::types().size(), 5);
    EXPECT_EQ(rich_result::types().front().first, u"ARTICLE");
}

}  // namespace

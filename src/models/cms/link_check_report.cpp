/*
 * Reads the answer of a link scan and words it for display. Reading is lenient about scalar
 * values, which are kept as text whatever their JSON kind, but strict about structure: the report
 * and each finding must be objects. The texts for a finding and for the whole report are then put
 * together from these stored strings without any arithmetic.
 */
#include "models/cms/link_check_report.h"

#include "util/grid/json_value_order.h"
#include "util/json_error.h"
#include "util/json_fields.h"

namespace {

// Gives no value for a missing or null key, which lets each caller choose its own substitute.
std::optional<QString> linkCheckText(const Json& object, std::string_view key) {
    const Json* found = JsonFields::find(object, key);
    if (!found || found->is_null()) {
        return std::nullopt;
    }
    return QString::fromStdString(JsonValueOrder::textForm(*found));
}

}  // namespace

QString LinkCheckFinding::text() const {
    // A message that is present but empty is still used; the status line appears only when there
    // is none, for example "HTTP 404".
    const QString third = message ? *message : QStringLiteral("HTTP ") + httpStatus;
    return postTitle + u'\n' + url + u'\n' + third;
}

QString LinkCheckReport::summary() const {
    // A report without a time counts as never scanned, and its counts are not shown.
    if (!checkedAt) {
        return QStringLiteral("Bu site için henüz tarama yapılmadı.");
    }
    return QStringLiteral("Son tarama: ") + *checkedAt + u'\n' + total +
           QStringLiteral(" link kontrol edildi — ") + broken + QStringLiteral(" kırık, ") +
           warnings + QStringLiteral(" uyarı.");
}

LinkCheckReport LinkCheckReport::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("the link report is not an object");
    }
    LinkCheckReport report;
    const Json* running = JsonFields::find(json, "running");
    // A text "true" or a number 1 reads as false, since only a JSON boolean is accepted.
    report.running = running && running->is_boolean() && running->get<bool>();
    report.checkedAt = linkCheckText(json, "checkedAt");
    // A count that was not sent shows as the word "null" in the summary.
    report.total = linkCheckText(json, "total").value_or(QStringLiteral("null"));
    report.broken = linkCheckText(json, "broken").value_or(QStringLiteral("null"));
    report.warnings = linkCheckText(json, "warnings").value_or(QStringLiteral("null"));
    const Json* findings = JsonFields::find(json, "findings");
    // A missing or null list leaves the findings empty; a value of another kind throws below.
    if (findings && findings->is_array()) {
        for (const Json& entry : *findings) {
            if (!entry.is_object()) {
                throw JsonError("a finding is not an object");
            }
            LinkCheckFinding finding;
            finding.postTitle = linkCheckText(entry, "postTitle").value_or(QString());
            finding.url = linkCheckText(entry, "url").value_or(QString());
            finding.message = linkCheckText(entry, "message");
            finding.httpStatus = linkCheckText(entry, "httpStatus").value_or(QStringLiteral("null"));
            // A finding without a status compares unequal here and so counts as broken.
            finding.isWarning = linkCheckText(entry, "status") == QStringLiteral("WARN");
            report.findings.push_back(std::move(finding));
        }
    } else if (findings && !findings->is_null()) {
        throw JsonError("the findings are not a list");
    }
    return report;
}

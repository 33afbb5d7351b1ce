/*
 * Reads the result of a storage check from JSON and puts each problem's status code into words.
 * The report reader takes the three counts and passes each list entry to a helper. An entry
 * without a file id makes the helper throw, and nothing here catches that, so one bad entry fails
 * the whole report.
 */
#include "models/media/media_integrity_report.h"

#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"

namespace {

MediaIntegrityProblem problemFromJson(const Json& json) {
    MediaIntegrityProblem problem;
    const std::optional<QString> fileId = JsonFields::text(json, "fileId");
    if (!fileId) {
        throw JsonError("an integrity problem needs a text \"fileId\"");
    }
    problem.fileId = *fileId;
    problem.originalName = JsonFields::text(json, "originalName");
    // An absent status becomes an empty text, which statusLabel later returns unchanged.
    problem.status = JsonFields::text(json, "status").value_or(QString());
    problem.message = JsonFields::text(json, "message");
    return problem;
}

}  // namespace

MediaIntegrityReport MediaIntegrityReport::fromJson(const Json& json) {
    MediaIntegrityReport report;
    report.checked = JsonIntegerFields::integer(json, "checked").value_or(0);
    report.ok = JsonIntegerFields::integer(json, "ok").value_or(0);
    // The count is not compared with the list: "problems" 3 without a "problemList" gives 3 and an
    // empty list.
    report.problems = JsonIntegerFields::integer(json, "problems").value_or(0);
    if (const Json* list = JsonFields::find(json, "problemList")) {
        if (!list->is_array()) {
            throw JsonError(std::string("\"problemList\" must be a list, found ") +
                            list->type_name());
        }
        for (const Json& entry : *list) {
            report.problemList.push_back(problemFromJson(entry));
        }
    }
    return report;
}

QString MediaIntegrityProblem::statusLabel() const {
    if (status == u"MISSING") {
        return QStringLiteral("Dosya eksik");
    }
    if (status == u"CHECKSUM_MISMATCH") {
        return QStringLiteral("Sağlama toplamı tutmuyor");
    }
    return status;
}

/*
 * Keeps one table of job kinds and derives the list of names and the configuration hints from it.
 * The order of the rows is the order all() returns, and a row added to the table shows up in both
 * places without further changes. The default kind is the exception: it is spelled out separately.
 */
#include "models/admin/maintenance_task_types.h"

#include <utility>
#include <vector>

#include "util/json.h"
#include "util/json_qt.h"

namespace {

using TemplateKeys = std::vector<std::pair<const char*, const char*>>;

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. A kind that needs no configuration still has a row, with an empty key list, because all()
// would not offer it otherwise.
const std::vector<std::pair<QString, TemplateKeys>>& taskTypeTable() {
    static const std::vector<std::pair<QString, TemplateKeys>> table{
        {QStringLiteral("DB_REINDEX"), {{"database", "velkora"}, {"schema", "public"}}},
        {QStringLiteral("DB_BACKUP"),
         {{"database", "velkora"},
          {"outputDir", "/backups"},
          {"host", "localhost"},
          {"port", "5432"},
          {"user", "<kullanıcı>"},
          {"password", "<parola>"}}},
        {QStringLiteral("DB_BACKUP_COPY"),
         {{"sourceDir", "/backups"},
          {"destDir", "/mnt/nas/backups"},
          {"host", "nas.local"},
          {"user", "backup"}}},
        {QStringLiteral("SYSTEM_UPDATE"), {}},
        {QStringLiteral("LOG_CLEANUP"), {{"maxAgeDays", "30"}, {"logDir", "/var/log/velkora"}}},
        {QStringLiteral("HDD_HEALTH"), {{"device", "/dev/sda"}}},
        {QStringLiteral("HDD_DEFRAG"), {{"mountPoint", "/"}, {"type", "ssd"}}},
    };
    return table;
}

}  // namespace

const QStringList& MaintenanceTaskTypes::all() {
    // The lambda runs once; later calls return the same list.
    static const QStringList types = [] {
        QStringList names;
        for (const auto& entry : taskTypeTable()) {
            names.append(entry.first);
        }
        return names;
    }();
    return types;
}

QString MaintenanceTaskTypes::defaultType() {
    // Must equal the name of a row in the table: otherwise all() would not contain it and its hint
    // would be "{}".
    return QStringLiteral("DB_REINDEX");
}

QString MaintenanceTaskTypes::configTemplate(const QString& taskType) {
    // Starting from an object rather than a null value is what makes the result "{}" when no row
    // matches. The values are C strings, so the port comes out as "5432" in quotes, not as a
    // number.
    Json hint = Json::object();
    for (const auto& [type, keys] : taskTypeTable()) {
        if (type == taskType) {
            for (const auto& [key, value] : keys) {
                hint[key] = value;
            }
        }
    }
    return QString::fromUtf8(JsonQt::serialize(hint));
}

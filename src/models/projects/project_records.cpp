/*
 * Supplies the Turkish labels for project states and dependency types from fixed codes, compared
 * with case.
 */
#include "models/projects/project_records.h"

QString ProjectStatus::label(const std::optional<QString>& status) {
    // Comparing the optional directly needs no check for none, which simply differs from the code.
    return status == kArchived ? QStringLiteral("Arşiv") : QStringLiteral("Aktif");
}

const QList<ProjectDependencyType>& ProjectDependencyType::all() {
    // Built on the first call and then shared, so the returned reference stays valid for callers.
    static const QList<ProjectDependencyType> types{
        {QStringLiteral("DB"), QStringLiteral("Veritabanı")},
        {QStringLiteral("REDIS"), QStringLiteral("Redis")},
        {QStringLiteral("RABBITMQ"), QStringLiteral("RabbitMQ")},
        {QStringLiteral("KAFKA"), QStringLiteral("Kafka")},
        {QStringLiteral("MONGODB"), QStringLiteral("MongoDB")},
        {QStringLiteral("ELASTICSEARCH"), QStringLiteral("Elasticsearch")},
        {QStringLiteral("S3"), QStringLiteral("S3 / MinIO")},
        {QStringLiteral("SMTP"), QStringLiteral("SMTP")},
        {QStringLiteral("API"), QStringLiteral("Harici API")},
        {QStringLiteral("OTHER"), QStringLiteral("Diğer")},
    };
    return types;
}

QString ProjectDependencyType::labelOf(const std::optional<QString>& code) {
    if (!code || code->isEmpty()) {
        return QStringLiteral("-");
    }
    // A plain scan is enough for ten entries. "KAFKA" gives "Kafka", while "kafka" matches nothing
    // and is returned unchanged.
    for (const ProjectDependencyType& type : all()) {
        if (type.code == *code) {
            return type.label;
        }
    }
    return *code;
}

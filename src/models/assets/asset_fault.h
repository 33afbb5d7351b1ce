#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "models/assets/asset.h"
#include "util/date_time.h"
#include "util/json.h"

// A broken piece of equipment of a business, kept in its "asset_faults" box:
// what is wrong, how urgent, who reported it, what the technician did, and the
// context and comment of the server's AI analysis.
struct AssetFault {
    static inline const QStringList kPriorities{QStringLiteral("LOW"), QStringLiteral("MEDIUM"),
                                                QStringLiteral("HIGH"), QStringLiteral("URGENT")};
    static inline const QStringList kStatuses{
        QStringLiteral("PENDING"), QStringLiteral("IN_PROGRESS"), QStringLiteral("RESOLVED"),
        QStringLiteral("CANCELLED")};

    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<bool> passive{};
    std::optional<Asset> asset{};
    std::optional<QString> issueDescription{};
    std::optional<DateTime> reportedDate{};  // the server's; the list is sorted by it
    std::optional<QString> priority{};       // see kPriorities
    std::optional<QString> status{};         // see kStatuses
    std::optional<QString> technicianNote{};
    std::optional<DateTime> resolutionDate{};  // estimated or final
    std::optional<QString> externalServiceCompany{};
    std::optional<QString> source{};
    std::optional<QString> department{};
    std::optional<QString> type{};
    std::optional<QString> aiDescription{};  // the context the AI analysis reads
    std::optional<QString> aiComment{};      // written by the server
    std::optional<bool> aiProcessed{};       // written by the server

    // The given fields with the defaults of a record made here: a new id, now,
    // not passive, the signed-in user as author (none without one).
    static AssetFault create(AssetFault fields);

    // Dates from a list of parts or ISO text (an unreadable text gives none);
    // throws JsonError for another value of the wrong kind.
    static AssetFault fromJson(const Json& json);
    // Keys in the server's order; a field without a value is left out.
    Json toJson() const;

    bool isClosed() const {
        return status == QLatin1String("RESOLVED") || status == QLatin1String("CANCELLED");
    }
};

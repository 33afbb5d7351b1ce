#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One piece of equipment of a business, kept in its "assets" box.
struct Asset {
    // The states the form offers; RESERVED and SOLD are set only by the server.
    static inline const QStringList kSettableStatuses{
        QStringLiteral("ACTIVE"),         QStringLiteral("OUT_OF_SERVICE"),
        QStringLiteral("HAS_FAILURE"),    QStringLiteral("IN_MAINTENANCE"),
        QStringLiteral("IN_REPAIR"),      QStringLiteral("SCRAP"),
        QStringLiteral("RETIRED")};

    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<bool> passive{};
    std::optional<QString> name{};
    std::optional<QString> brand{};
    std::optional<QString> model{};
    std::optional<QString> serialNumber{};
    std::optional<QString> assetTag{};  // the card shows it as the barcode
    std::optional<QString> status{};    // free text; see kSettableStatuses
    std::optional<QString> assignedToUserId{};  // carried unchanged
    std::optional<QString> location{};          // carried unchanged
    std::optional<DateTime> purchaseDate{};     // written as the day alone
    std::optional<double> purchaseValue{};
    std::optional<QString> imageMediaFileId{};

    // The given fields with the defaults of a record made here: a new id, now,
    // not passive, the signed-in user as author (none without one).
    static Asset create(Asset fields);

    // No defaults; throws JsonError for a value of the wrong kind.
    static Asset fromJson(const Json& json);
    // Keys in the server's order; a field without a value is left out.
    Json toJson() const;

    // The same record: the ids alone decide.
    bool operator==(const Asset& other) const { return id == other.id; }
};

// The server's answer to a workbook import.
struct AssetImportResult {
    int64_t accepted = 0;  // stored by the server in the background
    int64_t skipped = 0;
    QStringList errors;  // why each skipped row was skipped

    // Counts cut to whole numbers, absent ones 0; each error in its text form.
    static AssetImportResult fromJson(const Json& json);
};

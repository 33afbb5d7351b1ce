#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One file in the server's file store. Built, from JSON or otherwise, with
// its defaults: a new UUID, not passive, the current local time as both
// times, and the signed-in user (none when nobody is) as both authors.
struct MediaFile {
    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> userId{};
    std::optional<QString> seafileRepoId{};
    // Its extension decides the type group.
    std::optional<QString> seafilePath{};
    // The name shown to users.
    std::optional<QString> originalName{};
    std::optional<QString> contentType{};
    std::optional<int64_t> fileSize{};
    std::optional<QString> checksum{};
    std::optional<QString> visibility{};
    std::optional<QString> downloadUrl{};
    std::optional<DateTime> downloadUrlExpiresAt{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    // The given fields with the defaults applied; needs the session registered.
    static MediaFile create(MediaFile fields);
    // Every key optional; a value of the wrong kind or a date text that does
    // not parse throws JsonError.
    static MediaFile fromJson(const Json& json);
    // All eighteen keys in order, none as null ("id" only when set).
    Json toJson() const;

    // "video", "audio", "image", "pdf", "doc", "sheet", "slides" or "file",
    // by the stored path's extension.
    QString typeGroup() const;
    // "—" without a size; bytes, KB and MB with one decimal, GB with two.
    QString fileSizeLabel() const;

    bool operator==(const MediaFile& other) const = default;
};

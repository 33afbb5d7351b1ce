/*
 * Completes, reads and writes the record of a stored file, and derives a type group and a size
 * text for display. Both a new record and one read from JSON pass through create(), so either way
 * gaps in the id, the passive flag, the times and the authors are filled. toJson() writes the same
 * keys that fromJson() reads. The two display methods work from seafilePath and fileSize alone.
 */
#include "models/media/media_file.h"

#include <array>
#include <utility>

#include "util/json_fields.h"
#include "util/json_integer_fields.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/turkish_format.h"
#include "util/uuid.h"

namespace {

// The writer keeps every key, so absent values go out as null.
template <typename Value>
void putOrNull(Json& json, const char* key, const std::optional<Value>& value) {
    // Set first because put leaves the key alone when there is no value; a present value then
    // replaces the null.
    json[key] = nullptr;
    // 64-bit integers have their own writer, so fileSize takes this branch and the other fields
    // take the one below.
    if constexpr (std::is_same_v<Value, int64_t>) {
        JsonIntegerFields::put(json, key, value);
    } else {
        JsonFields::put(json, key, value);
    }
}

struct TypeGroup {
    const char* group;
    std::initializer_list<const char*> endings;
};

// The first matching row wins.
const std::array<TypeGroup, 7> kTypeGroups{{
    {"video", {".mp4"}},
    {"audio", {".mp3"}},
    {"image", {".jpeg", ".jpg", ".png", ".gif", ".webp", ".bmp"}},
    {"pdf", {".pdf"}},
    {"doc", {".docx", ".doc", ".odf"}},
    {"sheet", {".xlsx", ".xls", ".csv"}},
    {"slides", {".pptx", ".ppt"}},
}};

}  // namespace

MediaFile MediaFile::create(MediaFile fields) {
    if (!fields.id) {
        fields.id = generateUUID();
    }
    if (!fields.passive) {
        fields.passive = false;
    }
    // Taken once, so a record with neither time set gets exactly equal create and update times.
    const DateTime now = DateTime::now();
    if (!fields.createTime) {
        fields.createTime = now;
    }
    if (!fields.updateTime) {
        fields.updateTime = now;
    }
    // Looked up on each call, even when both authors are already set, so reading a file from JSON
    // depends on the session context too.
    const std::optional<QString> username =
        Registry::global().find<SessionContext>().currentUsername();
    if (!fields.createdBy) {
        fields.createdBy = username;
    }
    if (!fields.updatedBy) {
        fields.updatedBy = username;
    }
    return fields;
}

MediaFile MediaFile::fromJson(const Json& json) {
    MediaFile f;
    f.id = JsonFields::text(json, "id");
    f.corporationId = JsonFields::text(json, "corporationId");
    f.businessId = JsonFields::text(json, "businessId");
    f.userId = JsonFields::text(json, "userId");
    f.seafileRepoId = JsonFields::text(json, "seafileRepoId");
    f.seafilePath = JsonFields::text(json, "seafilePath");
    f.originalName = JsonFields::text(json, "originalName");
    f.contentType = JsonFields::text(json, "contentType");
    f.fileSize = JsonIntegerFields::integer(json, "fileSize");
    f.checksum = JsonFields::text(json, "checksum");
    f.visibility = JsonFields::text(json, "visibility");
    f.downloadUrl = JsonFields::text(json, "downloadUrl");
    f.downloadUrlExpiresAt = JsonFields::dateTime(json, "downloadUrlExpiresAt");
    f.passive = JsonFields::flag(json, "passive");
    f.createTime = JsonFields::dateTime(json, "createTime");
    f.updateTime = JsonFields::dateTime(json, "updateTime");
    f.createdBy = JsonFields::text(json, "createdBy");
    f.updatedBy = JsonFields::text(json, "updatedBy");
    // Fills what the server left out. JSON without an id gets a newly generated one on each read,
    // and a missing createTime becomes the time of reading, so neither can be taken as proof that
    // the server sent it.
    return create(std::move(f));
}

Json MediaFile::toJson() const {
    Json json = Json::object();
    // The one key that may be missing: an unset id is left out, not sent as null.
    JsonFields::put(json, "id", id);
    putOrNull(json, "corporationId", corporationId);
    putOrNull(json, "businessId", businessId);
    putOrNull(json, "userId", userId);
    putOrNull(json, "seafileRepoId", seafileRepoId);
    putOrNull(json, "seafilePath", seafilePath);
    putOrNull(json, "originalName", originalName);
    putOrNull(json, "contentType", contentType);
    putOrNull(json, "fileSize", fileSize);
    putOrNull(json, "checksum", checksum);
    putOrNull(json, "visibility", visibility);
    putOrNull(json, "downloadUrl", downloadUrl);
    putOrNull(json, "downloadUrlExpiresAt", downloadUrlExpiresAt);
    putOrNull(json, "passive", passive);
    putOrNull(json, "createTime", createTime);
    putOrNull(json, "updateTime", updateTime);
    putOrNull(json, "createdBy", createdBy);
    putOrNull(json, "updatedBy", updatedBy);
    return json;
}

QString MediaFile::typeGroup() const {
    // Lower case lets "/docs/Plan.PDF" match ".pdf". The content type and the original name are
    // not consulted. Without a path the text is empty, no ending matches and the result is "file".
    const QString path = seafilePath.value_or(QString()).toLower();
    for (const TypeGroup& row : kTypeGroups) {
        for (const char* ending : row.endings) {
            if (path.endsWith(QLatin1String(ending))) {
                return QString::fromLatin1(row.group);
            }
        }
    }
    return QStringLiteral("file");
}

QString MediaFile::fileSizeLabel() const {
    constexpr int64_t kKb = 1024;
    constexpr int64_t kMb = kKb * 1024;
    constexpr int64_t kGb = kMb * 1024;
    const int64_t size = fileSize.value_or(0);
    // An unknown size and an empty file look the same, a dash.
    if (size == 0) {
        return QStringLiteral("—");
    }
    // Each limit belongs to the next unit: 1023 is still shown in B, 1024 already in KB.
    if (size < kKb) {
        return TurkishFormat::integer(size) + QStringLiteral(" B");
    }
    if (size < kMb) {
        // The cast keeps the fraction: 1536 bytes are 1.5 KB, where whole-number division would
        // give 1.
        return TurkishFormat::number(double(size) / kKb, 1) + QStringLiteral(" KB");
    }
    if (size < kGb) {
        return TurkishFormat::number(double(size) / kMb, 1) + QStringLiteral(" MB");
    }
    // Two decimals here, as a tenth of a GB is already over 100 MB.
    return TurkishFormat::number(double(size) / kGb, 2) + QStringLiteral(" GB");
}

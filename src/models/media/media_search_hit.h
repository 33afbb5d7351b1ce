#pragma once

#include <QString>

#include <optional>

#include "util/json.h"

// One file found by the server's content search (name, tags and recognised
// text).
struct MediaSearchHit {
    QString fileId;
    std::optional<QString> originalName;
    // Whatever the server keeps as tags (a text, a list ...); null when absent.
    Json tags;
    std::optional<QString> snippet;

    // "fileId" must be a text; throws JsonError otherwise or for a value of the
    // wrong kind.
    static MediaSearchHit fromJson(const Json& json);

    bool operator==(const MediaSearchHit& other) const = default;
};

/*
 * Multiplies seed data by adding renamed copies of its records. A first pass gathers the text ids
 * of all records in the lists to be copied. A second pass writes each copy with these ids suffixed
 * wherever they occur as a whole text or as a path segment, so that references stay within one
 * copy. Paths on the exception list, and values that are not lists, are carried over once and give
 * no ids, so references to them stay unchanged in the copies.
 */
#include "scaled_seed.h"

#include <set>
#include <string>

namespace UiBenchSeed {

namespace {

bool keptAsItIs(const std::string& path) {
    static const std::set<std::string> once{
        "/corporation",           "/business",
        "/groups",                "/pdks-setting",
        "/attendance-report/pattern", "/insurance-report/pattern",
        "/daily-digest",          "/daily-digest/revenue-details",
        "/weekly-digest",         "/insights/kpi-history",
        "/exchange-rates/latest", "/gib-portal/status",
        "/ivd/status",            "/media/downloads/settings",
        "/cms-client-site-config", "/cms-client-stats",
        "/business-revenue-hour",
    };
    // The prefix test also covers every path below or beginning with this one.
    return once.contains(path) || path.starts_with("/users");
}

std::string suffixed(const std::string& text, int copy) {
    return text + "-x" + std::to_string(copy);
}

// Walks arrays and objects recursively and changes values only, never member names. Only a text
// that equals an id is renamed: with the id "r7", copy 2 turns "r7" into "r7-x2" but leaves "see
// r7" alone.
Json renamed(const Json& value, const std::set<std::string>& ids, int copy) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        return ids.contains(text) ? Json(suffixed(text, copy)) : value;
    }
    if (value.is_array() || value.is_object()) {
        Json out = value;
        for (auto& item : out) {
            item = renamed(item, ids, copy);
        }
        return out;
    }
    return value;
}

// Rebuilds the path segment by segment and expects it to start with a slash. With the id "r7" and
// copy 1, "/a/r7" gives the segments "a" and "r7" and becomes "/a/r7-x1".
std::string renamedPath(const std::string& path, const std::set<std::string>& ids, int copy) {
    std::string out;
    size_t begin = 0;
    while (begin < path.size()) {
        size_t end = path.find('/', begin + 1);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string segment = path.substr(begin + 1, end - begin - 1);
        out += '/' + (ids.contains(segment) ? suffixed(segment, copy) : segment);
        begin = end;
    }
    return out;
}

}  // namespace

Json scaled(const Json& collections, int factor) {
    // Complete before any copy is made, because a record may refer to one in a list that comes
    // later.
    std::set<std::string> ids;
    for (const auto& [path, records] : collections.items()) {
        if (keptAsItIs(path) || !records.is_array()) {
            continue;
        }
        for (const Json& record : records) {
            if (record.is_object() && record.contains("id") && record["id"].is_string()) {
                ids.insert(record["id"].get<std::string>());
            }
        }
    }
    // Copies are added here while the loops read the untouched input, so no copy is copied again.
    Json out = collections;
    for (const auto& [path, records] : collections.items()) {
        if (keptAsItIs(path) || !records.is_array()) {
            continue;
        }
        // The originals count as the first set: factor 3 adds copies 1 and 2, and factor 1 adds
        // nothing.
        for (int copy = 1; copy < factor; ++copy) {
            // A path without a copied id gives back the original list, which grows in place. A
            // path with one leads to a list of its own, which is null at first access.
            Json& target = out[renamedPath(path, ids, copy)];
            if (!target.is_array()) {
                target = Json::array();
            }
            for (const Json& record : records) {
                target.push_back(renamed(record, ids, copy));
            }
        }
    }
    return out;
}

size_t recordCount(const Json& collections) {
    size_t count = 0;
    for (const auto& [path, records] : collections.items()) {
        count += records.is_array() ? records.size() : 0;
    }
    return count;
}

}  // namespace UiBenchSeed

#include "peers/media_routes.h"

#include <algorithm>

namespace {

const std::string kMine = "/media/files/my";
// The storage check's findings, as seeded; none unless a seed names some.
const std::string kProblems = "/media/maintenance/integrity";

RestAnswer mediaJson(int status, const Json& body) {
    return {status, body.dump()};
}

std::string query(const RecordedRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.queryParameters()) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

int number(const std::string& text, int fallback) {
    try {
        return text.empty() ? fallback : std::stoi(text);
    } catch (const std::exception&) {
        return fallback;
    }
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<std::string> MediaRoutes::listings() const {
    std::vector<std::string> paths;
    for (const std::string& path : m_collections.paths()) {
        if (path.rfind("/media/files/", 0) == 0) {
            paths.push_back(path);
        }
    }
    return paths;
}

std::optional<Json> MediaRoutes::findFile(const std::string& id) const {
    for (const std::string& path : listings()) {
        if (auto found = m_collections.find(path, id)) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<RestAnswer> MediaRoutes::answer(const RecordedRequest& request,
                                              const std::vector<std::string>& segments) {
    const std::string& method = request.method;
    const size_t n = segments.size();
    if (n < 2 || segments[0] != "media") {
        return std::nullopt;
    }
    const std::string whole = request.path;
    if (method == "GET" && segments[1] == "files" && m_collections.has(whole)) {
        const std::vector<Json> all = m_collections.all(whole);
        const int size = std::max(1, number(query(request, "size"), 30));
        const size_t first = size_t(std::max(0, number(query(request, "page"), 0))) * size_t(size);
        Json page = Json::array();
        for (size_t i = first; i < all.size() && i < first + size_t(size); ++i) {
            page.push_back(all[i]);
        }
        return mediaJson(200, page);
    }
    if (method == "POST" && n == 3 && segments[1] == "upload" && segments[2] == "single") {
        if (request.files.empty()) {
            return mediaJson(400, Json{{"message", "Dosya yok."}});
        }
        const UploadedFile& file = request.files.front();
        Json record = {{"id", query(request, "fileId")},
                       {"originalName", file.fileName},
                       {"seafilePath", "/" + file.fileName},
                       {"fileSize", int64_t(file.content.size())},
                       {"visibility", query(request, "visibility")}};
        return mediaJson(201, m_collections.save(kMine, std::move(record)));
    }
    if (method == "PATCH" && n == 4 && segments[1] == "files" && segments[3] == "visibility") {
        std::optional<Json> changed;
        for (const std::string& path : listings()) {
            if (auto record = m_collections.find(path, segments[2])) {
                (*record)["visibility"] = query(request, "visibility");
                changed = m_collections.replace(path, *record);
            }
        }
        return changed ? mediaJson(200, *changed) : mediaJson(404, Json::object());
    }
    if (method == "DELETE" && n == 3 && segments[1] == "files") {
        bool removed = false;
        for (const std::string& path : listings()) {
            removed = m_collections.remove(path, segments[2]).has_value() || removed;
        }
        return removed ? RestAnswer{204, ""} : mediaJson(404, Json::object());
    }
    if (method == "GET" && n == 3 && segments[2] == "url") {
        if (!findFile(segments[1])) {
            return mediaJson(404, Json::object());
        }
        RestAnswer moved{302, ""};
        moved.location = "http://" + request.header("Host").value_or("127.0.0.1") +
                         "/media/content/" + segments[1];
        return moved;
    }
    if (method == "GET" && n == 3 && segments[1] == "content") {
        const std::optional<Json> file = findFile(segments[2]);
        return file ? mediaJson(200, Json(file->value("originalName", ""))) : mediaJson(404, Json::object());
    }
    if (method == "GET" && n == 3 && segments[1] == "maintenance" && segments[2] == "search") {
        const std::string text = lower(query(request, "q"));
        Json hits = Json::array();
        for (const Json& file : m_collections.all(kMine)) {
            const std::string name = file.value("originalName", "");
            if (lower(name).find(text) != std::string::npos) {
                hits.push_back({{"fileId", file.value("id", "")}, {"originalName", name},
                                {"tags", Json::array()}, {"snippet", ""}});
            }
        }
        return mediaJson(200, hits);
    }
    if (method == "GET" && n == 3 && segments[1] == "maintenance" && segments[2] == "integrity") {
        const auto checked = int64_t(m_collections.all(kMine).size());
        const std::vector<Json> found = m_collections.all(kProblems);
        const auto problems = int64_t(found.size());
        return mediaJson(200, Json{{"checked", checked}, {"ok", std::max<int64_t>(0, checked - problems)},
                                   {"problems", problems}, {"problemList", Json(found)}});
    }
    return std::nullopt;
}

#include "peers/test_app_server.h"

#include <httplib.h>

#include <stdexcept>
#include <thread>

#include "peers/connection_closer.h"
#include "peers/rest_routes.h"

namespace {

std::vector<std::string> decodedSegments(const std::string& target) {
    const std::string path = target.substr(0, target.find('?'));
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string raw =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!raw.empty()) {
            segments.push_back(httplib::detail::decode_url(raw, false));
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return segments;
}

}  // namespace

TestAppServer::TestAppServer(const std::string& host, int port)
    : m_server(std::make_unique<httplib::Server>()), m_host(host) {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    for (const char* pattern : {"/.*", "/"}) {
        m_server->Get(pattern, handler);
        m_server->Post(pattern, handler);
        m_server->Put(pattern, handler);
        m_server->Delete(pattern, handler);
        m_server->Patch(pattern, handler);
    }
    m_port = port == 0 ? m_server->bind_to_any_port(host)
                       : (m_server->bind_to_port(host, port) ? port : -1);
    if (m_port <= 0) {
        throw std::runtime_error("test server: cannot listen on " + host + ":" +
                                 std::to_string(port));
    }
    // The socket already listens after the bind: connections made before the
    // thread starts accepting wait in the backlog.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only reaches a server that is running: wait for the accept loop.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TestAppServer::~TestAppServer() {
    stop();
}

std::string TestAppServer::baseUrl() const {
    return "http://" + m_host + ":" + std::to_string(m_port);
}

void TestAppServer::seed(const std::string& collectionPath, std::vector<Json> records) {
    m_collections.seed(collectionPath, std::move(records));
}

void TestAppServer::seedAll(const Json& collections) {
    if (!collections.is_object()) {
        throw std::invalid_argument("seed: expected an object of collection paths");
    }
    for (const auto& [path, records] : collections.items()) {
        if (!records.is_array() || path.empty() || path.front() != '/') {
            throw std::invalid_argument("seed: \"" + path + "\" must be a path holding a list");
        }
        seed(path, std::vector<Json>(records.begin(), records.end()));
    }
}

std::vector<Json> TestAppServer::records(const std::string& collectionPath) const {
    return m_collections.all(collectionPath);
}

void TestAppServer::script(const std::string& method, const std::string& path,
                           ScriptedResponse response, int times) {
    std::lock_guard lock(m_mutex);
    m_scripts.push_back({method, path, std::move(response), times});
}

std::vector<RecordedRequest> TestAppServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

RecordedRequest TestAppServer::lastRequest() const {
    std::lock_guard lock(m_mutex);
    if (m_log.empty()) {
        throw std::logic_error("test server: no request was received");
    }
    return m_log.back();
}

size_t TestAppServer::requestCount() const {
    std::lock_guard lock(m_mutex);
    return m_log.size();
}

void TestAppServer::clearLog() {
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

void TestAppServer::releaseHeld() {
    {
        std::lock_guard lock(m_mutex);
        ++m_releaseGeneration;
    }
    m_released.notify_all();
}

void TestAppServer::stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return;
        }
        m_stopping = true;
    }
    m_released.notify_all();
    m_server->stop();
    // Kept-alive connections would hold their worker threads until they idle out.
    closeTcpConnections(m_port);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

RecordedRequest TestAppServer::record(const httplib::Request& request) const {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.path = request.path;
    recorded.headers.assign(request.headers.begin(), request.headers.end());
    recorded.body = request.body;
    for (const auto& [field, file] : request.files) {
        recorded.files.push_back({file.name, file.filename, file.content_type, file.content});
    }
    return recorded;
}

std::optional<ScriptedResponse> TestAppServer::takeScript(const std::string& method,
                                                          const std::string& path) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if ((it->method == "*" || it->method == method) && it->path == path) {
            ScriptedResponse response = it->response;
            if (it->remaining > 0 && --it->remaining == 0) {
                m_scripts.erase(it);
            }
            return response;
        }
    }
    return std::nullopt;
}

bool TestAppServer::hold() {
    std::unique_lock lock(m_mutex);
    const uint64_t generation = m_releaseGeneration;
    ++m_held;
    m_released.wait(lock, [&] { return m_stopping || m_releaseGeneration != generation; });
    --m_held;
    return !m_stopping;
}

size_t TestAppServer::heldCount() const {
    std::lock_guard lock(m_mutex);
    return m_held;
}

void TestAppServer::handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded = record(request);
    const auto segments = decodedSegments(request.target);
    const std::string path = joinPath(segments, segments.size());
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(recorded);
    }
    if (auto scripted = takeScript(request.method, path)) {
        switch (scripted->action) {
            case ScriptedResponse::Action::CloseConnection:
                closeTcpConnection(m_port, request.remote_port);
                return;
            case ScriptedResponse::Action::Hang:
                hold();
                response.status = 503;
                return;
            case ScriptedResponse::Action::HoldThenRespond:
                if (!hold()) {
                    response.status = 503;  // stopped rather than released
                    return;
                }
                [[fallthrough]];
            case ScriptedResponse::Action::Respond:
                if (scripted->delay.count() > 0) {
                    std::this_thread::sleep_for(scripted->delay);
                }
                for (const auto& [name, value] : scripted->headers) {
                    response.set_header(name, value);
                }
                response.status = scripted->status;
                response.set_content(scripted->body, scripted->contentType);
                return;
        }
    }
    const RestAnswer answer = answerRest(m_collections, request.method, segments, recorded.body);
    response.status = answer.status;
    response.set_content(answer.body, "application/json");
}

/*
 * Runs an httplib server on its own thread, logs each request that reaches the handler, and then
 * plays the first matching script or, without one, passes the request to the derived class's
 * answer. The test's thread and the server's workers share the log, the scripts, the release
 * generation and the stopping flag under m_mutex, and held requests wait on m_released with that
 * mutex. The constructor binds the port, start() begins to accept, and stop() wakes the waiters,
 * ends the server, closes its connections and joins the thread before it takes the port again.
 */
#include "peers/scripted_http_server.h"

#include <httplib.h>

#include <algorithm>
#include <stdexcept>

#include "peers/connection_closer.h"
#include "peers/path_segments.h"

namespace {

RecordedRequest recordRequest(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.path = request.path;
    recorded.headers.assign(request.headers.begin(), request.headers.end());
    recorded.body = request.body;
    // The map's key is dropped because file.name carries the same form field name; several files
    // sent under one field each get their own entry.
    for (const auto& [field, file] : request.files) {
        recorded.files.push_back({file.name, file.filename, file.content_type, file.content});
    }
    return recorded;
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(const std::string& host, int port)
    : m_server(std::make_unique<httplib::Server>()), m_host(host) {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    // Headers and body go out in separate writes: without this every answer
    // would wait for the client's delayed acknowledgement.
    m_server->set_tcp_nodelay(true);
    // The same handler takes whatever path comes with these methods, so routing is left to the
    // scripts and to answer().
    for (const char* pattern : {"/.*", "/"}) {
        m_server->Get(pattern, handler);
        m_server->Post(pattern, handler);
        m_server->Put(pattern, handler);
        m_server->Delete(pattern, handler);
        m_server->Patch(pattern, handler);
    }
    // Both ways of binding end in one value: bind_to_any_port gives the port or a negative number,
    // and the bool of bind_to_port is turned into the port or -1, so a single check covers them.
    m_port = port == 0 ? m_server->bind_to_any_port(host)
                       : (m_server->bind_to_port(host, port) ? port : -1);
    if (m_port <= 0) {
        throw std::runtime_error("test server: cannot listen on " + host + ":" +
                                 std::to_string(port));
    }
}

ScriptedHttpServer::~ScriptedHttpServer() {
    // Returns at once when the derived destructor has stopped the server already. The held port is
    // given up only now, so it stays refused for as long as this object lives.
    stop();
    releasePort(m_heldPort);
}

void ScriptedHttpServer::start() {
    // The socket already listens after the bind: connections made before the
    // thread starts accepting wait in the backlog.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only reaches a server that is running: wait for the accept loop
    // (the limit only ends a wait for a thread that never starts).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string ScriptedHttpServer::baseUrl() const {
    return "http://" + m_host + ":" + std::to_string(m_port);
}

void ScriptedHttpServer::script(const std::string& method, const std::string& path,
                                ScriptedResponse response, int times) {
    std::lock_guard lock(m_mutex);
    m_scripts.push_back({method, path, std::move(response), times});
}

// Hands out a copy, so the caller can walk through it while workers go on logging.
std::vector<RecordedRequest> ScriptedHttpServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

// Takes no lock of its own: requests() locks and returns a snapshot, and holding m_mutex around
// that call would deadlock because the mutex is not recursive.
std::vector<RecordedRequest> ScriptedHttpServer::requestsTo(const std::string& method,
                                                            const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : requests()) {
        if (request.method == method && request.path == path) {
            found.push_back(request);
        }
    }
    return found;
}

RecordedRequest ScriptedHttpServer::lastRequest() const {
    std::lock_guard lock(m_mutex);
    if (m_log.empty()) {
        throw std::logic_error("test server: no request was received");
    }
    return m_log.back();
}

size_t ScriptedHttpServer::requestCount() const {
    std::lock_guard lock(m_mutex);
    return m_log.size();
}

void ScriptedHttpServer::clearLog() {
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

void ScriptedHttpServer::releaseHeld() {
    {
        std::lock_guard lock(m_mutex);
        // A counter rather than a flag, so nothing has to be reset: requests logged at generation
        // 3 are let go by the step to 4, while one logged after it notes 4 and waits for 5.
        ++m_releaseGeneration;
    }
    m_released.notify_all();
}

void ScriptedHttpServer::stop() {
    {
        std::lock_guard lock(m_mutex);
        // Makes a second call harmless, but that call does not wait for the first one to finish.
        if (m_stopping) {
            return;
        }
        m_stopping = true;
    }
    // Has to come before the join: a worker still waiting in hold() would keep the server's thread
    // from ending.
    m_released.notify_all();
    m_server->stop();
    // Kept-alive connections would hold their worker threads until they idle out.
    closeTcpConnections(m_port);
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Refused from now on: another test's server, in this process or another,
    // given this port meanwhile would answer in its place.
    m_heldPort = holdPort(m_host.c_str(), m_port);
}

// Search, countdown and removal happen under one lock, so two workers cannot both take the last
// use of a script.
std::optional<ScriptedResponse> ScriptedHttpServer::takeScript(const std::string& method,
                                                               const std::string& path) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if ((it->method == "*" || it->method == method) && (it->path == "*" || it->path == path)) {
            // Copied before the erase below, which destroys the script.
            ScriptedResponse response = it->response;
            // With times = 2 the first match leaves 1 and the second reaches 0 and removes the
            // script. A count that starts at 0 or below fails the first test and is never used up.
            if (it->remaining > 0 && --it->remaining == 0) {
                m_scripts.erase(it);
            }
            return response;
        }
    }
    return std::nullopt;
}

// The condition is tested before the first wait, so a `since` that is already out of date returns
// at once. Waiting gives up the lock, which lets heldCount() see the raised count and
// releaseHeld() change the generation.
bool ScriptedHttpServer::hold(std::optional<uint64_t> since) {
    std::unique_lock lock(m_mutex);
    const uint64_t generation = since.value_or(m_releaseGeneration);
    ++m_held;
    m_released.wait(lock, [&] { return m_stopping || m_releaseGeneration != generation; });
    --m_held;
    return !m_stopping;
}

// Locks m_mutex, so it must not be called by code that already holds it.
bool ScriptedHttpServer::stopping() const {
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

// Both providers capture the script by value, because the caller's copy is gone by the time they
// run.
void ScriptedHttpServer::stream(const ScriptedResponse& scripted, httplib::Response& response) {
    // The provider runs on the worker thread after the handler returned; a
    // write fails once the client went away or stop() closed the connection.
    if (scripted.chunked) {
        response.set_chunked_content_provider(
            scripted.contentType, [this, scripted](size_t offset, httplib::DataSink& sink) {
                // Waits from now on, so a release made before the stall was reached does not
                // count. Returning false afterwards breaks off the body. This test precedes the
                // end test, so a stallAfter equal to streamBytes stalls before the closing chunk.
                if (scripted.stallAfter && offset >= *scripted.stallAfter) {
                    hold();
                    return false;
                }
                // Without an announced length httplib cannot know where the body ends; done()
                // tells it.
                if (offset >= scripted.streamBytes) {
                    sink.done();
                    return true;
                }
                // At least one byte, since a chunkBytes of 0 would never move the offset. The
                // subtraction cannot wrap because the offset is below streamBytes here.
                size_t piece = std::min(scripted.streamBytes - offset,
                                        std::max<size_t>(scripted.chunkBytes, 1));
                // Cuts the last piece so that the stall comes at the exact byte: with stallAfter
                // 100000 and pieces of 65536, the second piece is 34464 bytes.
                if (scripted.stallAfter) {
                    piece = std::min(piece, *scripted.stallAfter - offset);
                }
                return sendPiece(sink, piece);
            });
        return;
    }
    // Here httplib announces streamBytes and stops asking once that many bytes are written, so no
    // done() is needed; `length` is what is still missing.
    response.set_content_provider(
        scripted.streamBytes, scripted.contentType,
        [this, scripted](size_t offset, size_t length, httplib::DataSink& sink) {
            if (scripted.stallAfter && offset >= *scripted.stallAfter) {
                hold();
                return false;
            }
            size_t piece = std::min(length, std::max<size_t>(scripted.chunkBytes, 1));
            if (scripted.stallAfter) {
                piece = std::min(piece, *scripted.stallAfter - offset);
            }
            if (scripted.chunkDelay.count() > 0) {
                std::this_thread::sleep_for(scripted.chunkDelay);
            }
            return sendPiece(sink, piece);
        });
}

// Checking for a stop before each piece ends a long body early. Only bytes whose write succeeded
// are counted, in an atomic that streamedBytes() reads without the lock.
bool ScriptedHttpServer::sendPiece(httplib::DataSink& sink, size_t bytes) {
    if (stopping()) {
        return false;
    }
    const std::string piece(bytes, 'x');
    if (!sink.write(piece.data(), piece.size())) {
        return false;
    }
    m_streamed += bytes;
    return true;
}

size_t ScriptedHttpServer::heldCount() const {
    std::lock_guard lock(m_mutex);
    return m_held;
}

void ScriptedHttpServer::play(const ScriptedResponse& scripted, int remotePort, uint64_t arrived,
                              httplib::Response& response) {
    switch (scripted.action) {
        case ScriptedResponse::Action::CloseConnection:
            closeTcpConnection(m_port, remotePort);
            return;
        case ScriptedResponse::Action::Hang:
            // The result does not matter: released or stopped, a hanging request ends with 503.
            hold(arrived);
            response.status = 503;
            return;
        case ScriptedResponse::Action::HoldThenRespond:
            if (!hold(arrived)) {
                response.status = 503;  // stopped rather than released
                return;
            }
            [[fallthrough]];
        case ScriptedResponse::Action::Respond:
            if (scripted.delay.count() > 0) {
                // stop() does not interrupt this sleep, so stopping can take as long as the delay
                // still has to run.
                std::this_thread::sleep_for(scripted.delay);
            }
            for (const auto& [name, value] : scripted.headers) {
                response.set_header(name, value);
            }
            response.status = scripted.status;
            response.set_content(scripted.body, scripted.contentType);
            return;
        case ScriptedResponse::Action::Stream:
            for (const auto& [name, value] : scripted.headers) {
                response.set_header(name, value);
            }
            response.status = scripted.status;
            stream(scripted, response);
            return;
    }
}

// Logs first, then looks for a script, then falls back to answer(). Scripts are compared with the
// path joined from decoded segments. m_mutex is free again before takeScript(), which locks it
// itself, and stays free while a script is played or answer() runs.
void ScriptedHttpServer::handle(const httplib::Request& request, httplib::Response& response) {
    const RecordedRequest recorded = recordRequest(request);
    const auto segments = decodedPathSegments(request.target);
    // A test that saw the request logged and then releases what is held lets
    // it go, even if it has not begun to wait yet.
    uint64_t arrived = 0;
    {
        std::lock_guard lock(m_mutex);
        // Logging and reading the generation share one lock, so no release can fall between them.
        m_log.push_back(recorded);
        arrived = m_releaseGeneration;
    }
    if (auto scripted = takeScript(request.method, joinPath(segments, segments.size()))) {
        play(*scripted, request.remote_port, arrived, response);
        return;
    }
    answer(recorded, segments, response);
}

// What the test servers share: real HTTP on 127.0.0.1 (or another host) at a
// free port, a log of every request, scripted answers that take the place of
// the usual one for a test (any status and body, a delay, a hang until
// released, an answer held back until released, a dropped connection), and a
// stop after which connections are refused. A server derives from it, gives its usual answers in
// `answer`, and calls start() at the end of its constructor and stop() first thing in its
// destructor, so no request reaches a half-built or half-destroyed server.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "peers/recorded_request.h"
#include "peers/scripted_response.h"

namespace httplib {
class Server;
struct Request;
struct Response;
class DataSink;
}  // namespace httplib

class ScriptedHttpServer {
public:
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int port() const { return m_port; }
    std::string baseUrl() const;

    // The next `times` requests with this method ("*" for any) and decoded path
    // ("*" for any) get `response` instead of the usual answer; `times` < 0
    // means every one. The script given first that matches answers.
    void script(const std::string& method, const std::string& path, ScriptedResponse response,
                int times = 1);

    std::vector<RecordedRequest> requests() const;
    // The requests received with this method and path, oldest first.
    std::vector<RecordedRequest> requestsTo(const std::string& method,
                                            const std::string& path) const;
    RecordedRequest lastRequest() const;  // throws when there was none
    size_t requestCount() const;
    void clearLog();

    // Lets every hanging request go (with a 503) and every held answer out:
    // every such request received before this call, also one that has not
    // begun to wait yet.
    void releaseHeld();
    // How many requests hang or wait with a held answer now.
    size_t heldCount() const;
    // The bytes of streamed bodies (ScriptedResponse::Action::Stream) that
    // went out so far.
    uint64_t streamedBytes() const { return m_streamed.load(); }
    // Stops listening; new connections are refused from then on.
    void stop();

protected:
    // Binds at once (`port` 0: a free port chosen by the system); throws when
    // it cannot.
    ScriptedHttpServer(const std::string& host, int port);
    virtual ~ScriptedHttpServer();

    // Starts answering.
    void start();

    // The usual answer to a request no script took. Runs on the server's
    // worker threads: guard the server's own state.
    virtual void answer(const RecordedRequest& request, const std::vector<std::string>& segments,
                        httplib::Response& response) = 0;

private:
    struct Script {
        std::string method;
        std::string path;
        ScriptedResponse response;
        int remaining;
    };

    void handle(const httplib::Request& request, httplib::Response& response);
    std::optional<ScriptedResponse> takeScript(const std::string& method, const std::string& path);
    // `arrived`: the release generation when the request was logged.
    void play(const ScriptedResponse& scripted, int remotePort, uint64_t arrived,
              httplib::Response& response);
    void stream(const ScriptedResponse& scripted, httplib::Response& response);
    // Sends `bytes` of a streamed body; false once the client or the server went.
    bool sendPiece(httplib::DataSink& sink, size_t bytes);
    // Waits for a release after generation `since` (none: from now); false
    // when the server stopped instead.
    bool hold(std::optional<uint64_t> since = std::nullopt);
    bool stopping() const;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::string m_host;
    int m_port = 0;
    int m_heldPort = -1;  // the port, bound without listening once stopped

    mutable std::mutex m_mutex;
    std::deque<Script> m_scripts;
    std::atomic<uint64_t> m_streamed{0};
    std::vector<RecordedRequest> m_log;
    std::condition_variable m_released;
    uint64_t m_releaseGeneration = 0;
    size_t m_held = 0;
    bool m_stopping = false;
};

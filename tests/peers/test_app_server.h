// The test application server: real HTTP on 127.0.0.1 speaking the application
// server's REST conventions over in-memory collections, with scripted answers
// per test and a log of every request.
//
//     TestAppServer server;                       // listens on a free port
//     server.seed("/corporation", {{{"id", "c1"}, {"name", "Acme"}}});
//     server.script("GET", "/corporation/c1", ScriptedResponse::json(500, {}));
//     ... point the client at server.baseUrl() ...
//     EXPECT_EQ(server.lastRequest().header("businessId"), "b1");
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/scripted_response.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class TestAppServer {
public:
    // Starts listening on `host` at `port` (0: a free port chosen by the system).
    explicit TestAppServer(const std::string& host = "127.0.0.1", int port = 0);
    ~TestAppServer();
    TestAppServer(const TestAppServer&) = delete;
    TestAppServer& operator=(const TestAppServer&) = delete;

    int port() const { return m_port; }
    std::string baseUrl() const;

    // Records of one collection path, replacing what was there.
    void seed(const std::string& collectionPath, std::vector<Json> records);
    // {"/corporation": [...], "/business": [...]}; throws for another shape.
    void seedAll(const Json& collections);
    std::vector<Json> records(const std::string& collectionPath) const;

    // The next `times` requests with this method ("*" for any) and decoded path
    // get `response` instead of the usual answer; `times` < 0 means every one.
    void script(const std::string& method, const std::string& path, ScriptedResponse response,
                int times = 1);

    std::vector<RecordedRequest> requests() const;
    RecordedRequest lastRequest() const;  // throws when there was none
    size_t requestCount() const;
    void clearLog();

    // Lets every hanging request go (with a 503) and every held answer out.
    void releaseHeld();
    // How many requests hang or wait with a held answer now.
    size_t heldCount() const;
    // Stops listening; new connections are refused from then on.
    void stop();

private:
    struct Script {
        std::string method;
        std::string path;
        ScriptedResponse response;
        int remaining;
    };

    void handle(const httplib::Request& request, httplib::Response& response);
    RecordedRequest record(const httplib::Request& request) const;
    std::optional<ScriptedResponse> takeScript(const std::string& method, const std::string& path);
    // Waits for a release; false when the server stopped instead.
    bool hold();

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::string m_host;
    int m_port = 0;
    RecordCollections m_collections;

    mutable std::mutex m_mutex;
    std::deque<Script> m_scripts;
    std::vector<RecordedRequest> m_log;
    std::condition_variable m_released;
    uint64_t m_releaseGeneration = 0;
    size_t m_held = 0;
    bool m_stopping = false;
};

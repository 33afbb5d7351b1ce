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

#include <string>
#include <vector>

#include "peers/actuator_routes.h"
#include "peers/admin_routes.h"
#include "peers/download_routes.h"
#include "peers/insurance_due_routes.h"
#include "peers/media_routes.h"
#include "peers/record_collections.h"
#include "peers/scripted_http_server.h"

class TestAppServer : public ScriptedHttpServer {
public:
    // Starts listening on `host` at `port` (0: a free port chosen by the system).
    explicit TestAppServer(const std::string& host = "127.0.0.1", int port = 0);
    ~TestAppServer() override;

    // Records of one collection path, replacing what was there.
    void seed(const std::string& collectionPath, std::vector<Json> records);
    // {"/corporation": [...], "/business": [...]}; throws for another shape.
    void seedAll(const Json& collections);
    std::vector<Json> records(const std::string& collectionPath) const;

    // The services' management endpoints and the administration endpoints.
    ActuatorRoutes& actuator() { return m_actuator; }
    AdminRoutes& admin() { return m_admin; }
    InsuranceDueRoutes& insuranceDue() { return m_insuranceDue; }

private:
    void answer(const RecordedRequest& request, const std::vector<std::string>& segments,
                httplib::Response& response) override;

    RecordCollections m_collections;
    ActuatorRoutes m_actuator;
    AdminRoutes m_admin{m_collections};
    MediaRoutes m_media{m_collections};
    DownloadRoutes m_downloads{m_collections};
    InsuranceDueRoutes m_insuranceDue{m_collections};
};

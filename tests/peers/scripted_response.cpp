/*
 * Builds the responses that tests hand to the scripted server. Apart from held(), which changes
 * only the action of a given answer, the factories start from a default response and set what
 * their case needs. The large and stalling bodies are made by slowBody() and then adjusted.
 */
#include "peers/scripted_response.h"

ScriptedResponse ScriptedResponse::json(int status, const Json& body) {
    ScriptedResponse response;
    response.status = status;
    response.body = body.dump();
    return response;
}

ScriptedResponse ScriptedResponse::text(int status, std::string body, std::string contentType) {
    ScriptedResponse response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    return response;
}

ScriptedResponse ScriptedResponse::redirect(int status, std::string location) {
    ScriptedResponse response;
    response.status = status;
    response.contentType = "text/plain";
    response.headers.emplace_back("Location", std::move(location));
    return response;
}

ScriptedResponse ScriptedResponse::hang() {
    ScriptedResponse response;
    response.action = Action::Hang;
    return response;
}

// Status, headers, body and delay stay as given and are used after the release. The action is
// replaced, so a Stream answer passed in would send its `body` field instead of the streamed
// bytes.
ScriptedResponse ScriptedResponse::held(ScriptedResponse answer) {
    answer.action = Action::HoldThenRespond;
    return answer;
}

ScriptedResponse ScriptedResponse::closeConnection() {
    ScriptedResponse response;
    response.action = Action::CloseConnection;
    return response;
}

// 1000 bytes in pieces of 300 with a 50 ms delay go out as 300, 300, 300 and 100, each after a
// pause, so the body takes at least 200 ms.
ScriptedResponse ScriptedResponse::slowBody(int status, size_t bytes, size_t chunkBytes,
                                            std::chrono::milliseconds chunkDelay) {
    ScriptedResponse response;
    response.action = Action::Stream;
    response.status = status;
    response.contentType = "application/octet-stream";
    response.streamBytes = bytes;
    response.chunkBytes = chunkBytes;
    response.chunkDelay = chunkDelay;
    return response;
}

ScriptedResponse ScriptedResponse::largeBody(int status, size_t bytes, bool chunked,
                                             std::string contentType) {
    ScriptedResponse response = slowBody(status, bytes, 256 * 1024, std::chrono::milliseconds(0));
    // Replaces the octet-stream type that slowBody() has set.
    response.contentType = std::move(contentType);
    response.chunked = chunked;
    return response;
}

ScriptedResponse ScriptedResponse::stallingBody(int status, size_t bytes, size_t sentBytes,
                                                bool chunked) {
    ScriptedResponse response = slowBody(status, bytes, 64 * 1024, std::chrono::milliseconds(0));
    // With 100 bytes announced and sentBytes 40, the client gets 40 and waits for the other 60
    // until a release ends the connection.
    response.stallAfter = sentBytes;
    response.chunked = chunked;
    return response;
}

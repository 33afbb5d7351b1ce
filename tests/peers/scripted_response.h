#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/json.h"

// What the test server does instead of its usual answer, for one request.
struct ScriptedResponse {
    enum class Action {
        Respond,          // answer with status, headers and body (after `delay`)
        Hang,             // answer nothing until released or stopped
        HoldThenRespond,  // answer as Respond, but only once released
        CloseConnection,  // drop the connection without an answer
        Stream,           // answer with a body of `streamBytes` bytes, sent in pieces
    };

    Action action = Action::Respond;
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};

    // Stream: the body's length (announced in Content-Length), the size of each
    // piece and the pause before each; with `stallAfter`, the transfer stops
    // after that many bytes until released or stopped, then the connection ends.
    size_t streamBytes = 0;
    size_t chunkBytes = 64 * 1024;
    std::chrono::milliseconds chunkDelay{0};
    std::optional<size_t> stallAfter;
    // Stream: without Content-Length, in chunks (the length is told by none).
    bool chunked = false;

    static ScriptedResponse json(int status, const Json& body);
    static ScriptedResponse text(int status, std::string body,
                                 std::string contentType = "text/plain");
    static ScriptedResponse redirect(int status, std::string location);
    static ScriptedResponse hang();
    // `answer`, held back until the test releases it (an answer that comes late,
    // whenever the test says).
    static ScriptedResponse held(ScriptedResponse answer);
    static ScriptedResponse closeConnection();
    // A large body that takes `chunkDelay` per piece of `chunkBytes`.
    static ScriptedResponse slowBody(int status, size_t bytes, size_t chunkBytes,
                                     std::chrono::milliseconds chunkDelay);
    // A body of `bytes` of which only the first `sentBytes` come before it stalls,
    // its length announced or (`chunked`) not.
    static ScriptedResponse stallingBody(int status, size_t bytes, size_t sentBytes,
                                         bool chunked = false);
    // A body of `bytes` sent as fast as it is taken, its length announced or
    // (`chunked`) not; made piece by piece, never held whole.
    static ScriptedResponse largeBody(int status, size_t bytes, bool chunked,
                                      std::string contentType = "application/json");
};

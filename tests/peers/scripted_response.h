#pragma once

#include <chrono>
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
    };

    Action action = Action::Respond;
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};

    static ScriptedResponse json(int status, const Json& body);
    static ScriptedResponse text(int status, std::string body,
                                 std::string contentType = "text/plain");
    static ScriptedResponse redirect(int status, std::string location);
    static ScriptedResponse hang();
    // `answer`, held back until the test releases it (an answer that comes late,
    // whenever the test says).
    static ScriptedResponse held(ScriptedResponse answer);
    static ScriptedResponse closeConnection();
};

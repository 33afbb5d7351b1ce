/*
 * Plays an OpenID Connect provider for one realm and one client, with the authorization code flow
 * with PKCE, refresh and logout. authorize() stores a pending code, exchangeCode() uses it up and
 * opens a session, refresh() issues more tokens in that session, and logout() ends it. The user's
 * claims, the clock, the lifetimes, the codes, the refresh tokens and the active sessions are
 * shared by tests and workers under m_stateMutex. Methods whose names end in Locked expect the
 * caller to hold that mutex.
 */
#include "peers/test_identity_server.h"

#include <httplib.h>

#include "peers/path_segments.h"
#include "peers/peer_crypto.h"

namespace {

const char* const kIdentityScope = "openid profile email offline_access";

void answerJson(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void answerError(httplib::Response& response, int status, const std::string& error,
                 const std::string& description) {
    answerJson(response, status, {{"error", error}, {"error_description", description}});
}

// The redirect URI with the answer's parameters: what the browser is sent to.
void redirectTo(httplib::Response& response, const std::string& redirectUri,
                const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::string location = redirectUri;
    // "/cb" becomes "/cb?state=s&code=c", while "/cb?x=1" goes on with "&state=s&code=c". Only the
    // values are encoded; the keys are written as they are.
    char separator = redirectUri.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [key, value] : parameters) {
        location += separator + key + "=" + httplib::detail::encode_query_param(value);
        separator = '&';
    }
    response.status = 302;
    response.set_header("Location", location);
}

// Compares only the beginning, so a header with "; charset=UTF-8" after the type passes too.
bool isFormEncoded(const RecordedRequest& request) {
    const auto type = request.header("Content-Type");
    return type && type->rfind("application/x-www-form-urlencoded", 0) == 0;
}

}  // namespace

// Members are initialised in the order of their declaration, so m_options has to be declared
// before m_signer, which reads the algorithm from it; `options` itself has been moved from by
// then.
TestIdentityServer::TestIdentityServer(Options options)
    : ScriptedHttpServer("127.0.0.1", 0)
    , m_options(std::move(options))
    , m_signer(m_options.algorithm)
    , m_user({{"sub", "0b6f1c0e-2a57-4d3c-9a51-3f1f2c7d8e90"},
              {"preferred_username", "ayse.kaya"},
              {"name", "Ayşe"},
              {"lastName", "Kaya"},
              {"email", "ayse.kaya@example.com"},
              {"roles", {"admin"}},
              {"groups", Json::array()}}) {
    start();
}

TestIdentityServer::~TestIdentityServer() {
    // Ends the workers before the state they use is destroyed.
    stop();
}

std::string TestIdentityServer::protocolPath() const {
    return "/realms/" + m_options.realm + "/protocol/openid-connect";
}

// Replaces the whole set of claims rather than merging. Tokens already issued keep the old ones; a
// later refresh of an existing session carries the new ones.
void TestIdentityServer::setUser(Json claims) {
    std::lock_guard lock(m_stateMutex);
    m_user = std::move(claims);
}

// Counts for tokens issued from now on; the expiry stored with earlier refresh tokens does not
// move.
void TestIdentityServer::setLifetimes(std::chrono::seconds access, std::chrono::seconds refresh) {
    std::lock_guard lock(m_stateMutex);
    m_accessLifetime = access;
    m_refreshLifetime = refresh;
}

// A fixed time is used both for the times written into tokens and for judging whether a refresh
// token has expired, so a test can move it forward instead of waiting. Without a value the system
// clock counts again.
void TestIdentityServer::setNow(std::optional<int64_t> epochSeconds) {
    std::lock_guard lock(m_stateMutex);
    m_now = epochSeconds;
}

// Opens a new session without the browser flow; exchangedCodes() does not count it.
TestIdentityServer::TokenSet TestIdentityServer::issueTokens() {
    std::lock_guard lock(m_stateMutex);
    return issueLocked(std::nullopt);
}

// Looks only at the session, not at the expiry: a refresh token past its time still counts as
// active until a logout.
bool TestIdentityServer::isSessionActive(const std::string& refreshToken) const {
    std::lock_guard lock(m_stateMutex);
    const auto found = m_refreshTokens.find(refreshToken);
    return found != m_refreshTokens.end() && m_activeSessions.count(found->second.sessionId) > 0;
}

int TestIdentityServer::exchangedCodes() const {
    std::lock_guard lock(m_stateMutex);
    return m_exchangedCodes;
}

int64_t TestIdentityServer::nowLocked() const {
    if (m_now) {
        return *m_now;
    }
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

TestIdentityServer::TokenSet TestIdentityServer::issueLocked(
    const std::optional<std::string>& nonce, std::string sessionId) {
    const int64_t now = nowLocked();
    const std::string issuer = baseUrl() + "/realms/" + m_options.realm;
    // No session given means a new login. A refresh passes its own id, so the new tokens join the
    // existing session.
    if (sessionId.empty()) {
        sessionId = randomUrlToken();
        m_activeSessions.insert(sessionId);
    }
    // Null when the user has no "sub"; m_user has to be a JSON object for this call.
    const Json sub = m_user.value("sub", Json());
    const Json common = {{"iat", now},
                         {"iss", issuer},
                         {"sub", sub},
                         {"azp", m_options.clientId},
                         {"sid", sessionId}};

    Json access = common;
    // Absolute seconds: issued at 1000 with a lifetime of 300, the token expires at 1300. The ID
    // token below uses the same lifetime.
    access["exp"] = now + m_accessLifetime.count();
    access["jti"] = randomUrlToken();
    access["typ"] = "Bearer";
    access["scope"] = kIdentityScope;
    Json identity = common;
    identity["exp"] = now + m_accessLifetime.count();
    identity["jti"] = randomUrlToken();
    identity["typ"] = "ID";
    identity["aud"] = m_options.clientId;
    if (nonce) {
        identity["nonce"] = *nonce;
    }
    // Roles and groups go into the access token only, the other claims into the ID token only.
    // They are written last, so a user claim named like one set above, such as "exp", replaces it
    // in that token.
    for (const auto& [key, value] : m_user.items()) {
        (key == "roles" || key == "groups" ? access : identity)[key] = value;
    }
    Json refresh = common;
    refresh["exp"] = now + m_refreshLifetime.count();
    // The random id keeps two refresh tokens of one session apart even when issued in the same
    // second; equal ones would share one entry in m_refreshTokens.
    refresh["jti"] = randomUrlToken();
    refresh["typ"] = "Refresh";

    // The values are given by position, so their order has to match TokenSet's members.
    TokenSet tokens{m_signer.sign(access), m_signer.sign(refresh), m_signer.sign(identity)};
    m_refreshTokens[tokens.refreshToken] = {sessionId, refresh["exp"].get<int64_t>()};
    return tokens;
}

// The two expiry fields are durations in seconds, unlike the absolute times inside the tokens.
Json TestIdentityServer::tokenAnswerLocked(const TokenSet& tokens) const {
    return {{"access_token", tokens.accessToken},
            {"expires_in", m_accessLifetime.count()},
            {"refresh_expires_in", m_refreshLifetime.count()},
            {"refresh_token", tokens.refreshToken},
            {"token_type", "Bearer"},
            {"id_token", tokens.idToken},
            {"scope", kIdentityScope}};
}

// The method is part of the match, so a GET on the token path gets the 404 as well.
void TestIdentityServer::answer(const RecordedRequest& request,
                                const std::vector<std::string>& segments,
                                httplib::Response& response) {
    const std::string path = joinPath(segments, segments.size());
    if (request.method == "GET" && path == authorizationPath()) {
        authorize(request, response);
    } else if (request.method == "POST" && path == tokenPath()) {
        token(request, response);
    } else if (request.method == "POST" && path == logoutPath()) {
        logout(request, response);
    } else {
        answerError(response, 404, "not_found", "no such endpoint: " + request.method + " " + path);
    }
}

void TestIdentityServer::authorize(const RecordedRequest& request, httplib::Response& response) {
    const std::string clientId = request.queryParameter("client_id").value_or("");
    const std::string redirectUri = request.queryParameter("redirect_uri").value_or("");
    // A wrong client or redirect URI is answered directly, because a redirect would send the
    // browser to an address that is not the configured one. Later errors do go back by redirect.
    if (clientId != m_options.clientId) {
        response.status = 400;
        response.set_content("Client not found.", "text/plain");
        return;
    }
    if (redirectUri != m_options.redirectUri) {
        response.status = 400;
        response.set_content("Invalid parameter: redirect_uri", "text/plain");
        return;
    }
    std::vector<std::pair<std::string, std::string>> answer;
    // Added first so that failures return it too, letting the client match either outcome to its
    // request.
    if (const auto state = request.queryParameter("state")) {
        answer.emplace_back("state", *state);
    }
    const auto fail = [&](const std::string& error, const std::string& description) {
        answer.emplace_back("error", error);
        answer.emplace_back("error_description", description);
        redirectTo(response, redirectUri, answer);
    };
    // A missing parameter compares unequal to "code", so it fails here as well.
    if (request.queryParameter("response_type") != "code") {
        return fail("unsupported_response_type",
                    "Client is not allowed to initiate browser login "
                    "with given response_type.");
    }
    const auto challenge = request.queryParameter("code_challenge");
    if (request.queryParameter("code_challenge_method") != "S256" || !challenge ||
        challenge->empty()) {
        return fail("invalid_request", "Missing or invalid parameter: code_challenge_method");
    }
    const std::string code = randomUrlToken();
    {
        std::lock_guard lock(m_stateMutex);
        // Keeps what exchangeCode() must compare or pass on: the challenge, the redirect URI and
        // the nonce, if one was sent.
        m_codes[code] = {*challenge, redirectUri, request.queryParameter("nonce")};
    }
    // A random value unrelated to the "sid" in the tokens, since the session is opened only when
    // the code is exchanged.
    answer.emplace_back("session_state", randomUrlToken());
    answer.emplace_back("code", code);
    redirectTo(response, redirectUri, answer);
}

void TestIdentityServer::token(const RecordedRequest& request, httplib::Response& response) {
    if (!isFormEncoded(request)) {
        return answerError(response, 400, "invalid_request", "the body must be form-encoded");
    }
    if (request.formField("client_id") != m_options.clientId) {
        return answerError(response, 401, "unauthorized_client", "Invalid client credentials");
    }
    const std::string grantType = request.formField("grant_type").value_or("");
    if (grantType == "authorization_code") {
        return exchangeCode(request, response);
    }
    if (grantType == "refresh_token") {
        return refresh(request, response);
    }
    answerError(response, 400, "unsupported_grant_type", "Unsupported grant_type");
}

// The lock covers the whole exchange, so two requests with the same code cannot both succeed.
// Tokens therefore come from issueLocked(); issueTokens() would lock the mutex again.
void TestIdentityServer::exchangeCode(const RecordedRequest& request, httplib::Response& response) {
    std::lock_guard lock(m_stateMutex);
    const auto found = m_codes.find(request.formField("code").value_or(""));
    if (found == m_codes.end()) {
        return answerError(response, 400, "invalid_grant", "Code not valid");
    }
    // A code is good for one attempt, right or wrong.
    const PendingCode pending = found->second;
    m_codes.erase(found);
    if (request.formField("redirect_uri") != pending.redirectUri) {
        return answerError(response, 400, "invalid_grant", "Incorrect redirect_uri");
    }
    const auto verifier = request.formField("code_verifier");
    if (!verifier) {
        return answerError(response, 400, "invalid_grant",
                           "PKCE code verifier not specified, authorization code was issued "
                           "with a code challenge");
    }
    // The S256 check of PKCE: the hash of the verifier sent now must equal the challenge sent to
    // authorize(), which ties both requests to the same client.
    if (base64UrlEncode(sha256Digest(*verifier)) != pending.challenge) {
        return answerError(response, 400, "invalid_grant", "PKCE verification failed");
    }
    ++m_exchangedCodes;
    answerJson(response, 200, tokenAnswerLocked(issueLocked(pending.nonce)));
}

void TestIdentityServer::refresh(const RecordedRequest& request, httplib::Response& response) {
    std::lock_guard lock(m_stateMutex);
    const auto found = m_refreshTokens.find(request.formField("refresh_token").value_or(""));
    // An unknown token and one whose session was ended look the same to the client. The order
    // matters: found must not be read when it is the end iterator.
    if (found == m_refreshTokens.end() || m_activeSessions.count(found->second.sessionId) == 0) {
        return answerError(response, 400, "invalid_grant", "Session not active");
    }
    // The expiry second itself still counts: with expiry 1300 the token works at 1300 and fails at
    // 1301.
    if (nowLocked() > found->second.expiry) {
        return answerError(response, 400, "invalid_grant", "Token is not active");
    }
    const std::string sessionId = found->second.sessionId;
    // The new ID token carries no nonce, as that belongs to the first login. The old refresh token
    // stays in the map and works until it expires or the session ends.
    answerJson(response, 200, tokenAnswerLocked(issueLocked(std::nullopt, sessionId)));
}

void TestIdentityServer::logout(const RecordedRequest& request, httplib::Response& response) {
    if (!isFormEncoded(request)) {
        return answerError(response, 400, "invalid_request", "the body must be form-encoded");
    }
    if (request.formField("client_id") != m_options.clientId) {
        return answerError(response, 401, "unauthorized_client", "Invalid client credentials");
    }
    std::lock_guard lock(m_stateMutex);
    const auto found = m_refreshTokens.find(request.formField("refresh_token").value_or(""));
    // Ending the session disables all refresh tokens issued in it, since they are looked up by the
    // same session id. erase() returns 0 when the session is already gone, so a second logout gets
    // the error.
    if (found == m_refreshTokens.end() || m_activeSessions.erase(found->second.sessionId) == 0) {
        return answerError(response, 400, "invalid_grant", "Session not active");
    }
    response.status = 204;
}

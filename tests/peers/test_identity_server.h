// The scripted test identity server: the realm-style OpenID Connect endpoints
// the session uses, on real HTTP at 127.0.0.1, with signed JWTs.
//
//   GET  /realms/<realm>/protocol/openid-connect/auth
//        checks the client, the redirect URI and PKCE (S256 only), remembers the
//        challenge and the nonce, and redirects at once to the redirect URI with
//        a code and the state (the user counts as signed in);
//   POST .../token   authorization_code: the code once, with the same redirect
//        URI and a code_verifier whose S256 challenge matches; refresh_token: a
//        refresh token it issued, not ended, not expired;
//   POST .../logout  ends the session of a refresh token (204).
// Token and logout bodies must be form-encoded. Errors answer as the identity
// server does: 400 {"error": "invalid_grant", ...}, 401 for another client.
// Every request is logged, and any endpoint can be scripted to answer with any
// status and body, late, never, or by dropping the connection (see
// ScriptedHttpServer).
//
//     TestIdentityServer identity;
//     identity.setUser({{"sub", "u-1"}, {"preferred_username", "ayse"},
//                       {"roles", {"admin"}}, {"groups", Json::array()}});
//     identity.script("POST", identity.tokenPath(), ScriptedResponse::json(503, {}));
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "peers/jwt_signer.h"
#include "peers/scripted_http_server.h"

class TestIdentityServer : public ScriptedHttpServer {
public:
    struct Options {
        std::string realm = "velkora";
        std::string clientId = "velkora-desktop";
        std::string redirectUri = "velkora://callback";
        JwtAlgorithm algorithm = JwtAlgorithm::Hs256;
    };

    struct TokenSet {
        std::string accessToken;
        std::string refreshToken;
        std::string idToken;
    };

    TestIdentityServer() : TestIdentityServer(Options{}) {}
    explicit TestIdentityServer(Options options);
    ~TestIdentityServer() override;

    const Options& options() const { return m_options; }
    // Paths (for scripts) and whole URLs of the three endpoints.
    std::string authorizationPath() const { return protocolPath() + "/auth"; }
    std::string tokenPath() const { return protocolPath() + "/token"; }
    std::string logoutPath() const { return protocolPath() + "/logout"; }
    std::string authorizationUrl() const { return baseUrl() + authorizationPath(); }
    std::string tokenUrl() const { return baseUrl() + tokenPath(); }
    std::string logoutUrl() const { return baseUrl() + logoutPath(); }

    // The signed-in user's claims: "roles" and "groups" go into the access
    // token, all others into the identity token; "sub" into every token.
    void setUser(Json claims);
    // Lifetimes of the tokens issued from now on.
    void setLifetimes(std::chrono::seconds access, std::chrono::seconds refresh);
    // The server's now for issuing and checking tokens, in seconds since the
    // epoch; nothing: the system clock.
    void setNow(std::optional<int64_t> epochSeconds);

    // Tokens as a sign-in would issue them now, the refresh token valid at
    // this server: for tests that begin with a stored session.
    TokenSet issueTokens();
    // Whether the refresh token was issued here and its session not ended
    // (a logout ends the session of every refresh token issued in it).
    bool isSessionActive(const std::string& refreshToken) const;
    // The number of sign-ins whose code was exchanged.
    int exchangedCodes() const;

private:
    struct PendingCode {
        std::string challenge;
        std::string redirectUri;
        std::optional<std::string> nonce;
    };

    std::string protocolPath() const;
    void answer(const RecordedRequest& request, const std::vector<std::string>& segments,
                httplib::Response& response) override;
    void authorize(const RecordedRequest& request, httplib::Response& response);
    void token(const RecordedRequest& request, httplib::Response& response);
    void exchangeCode(const RecordedRequest& request, httplib::Response& response);
    void refresh(const RecordedRequest& request, httplib::Response& response);
    void logout(const RecordedRequest& request, httplib::Response& response);

    struct RefreshGrant {
        std::string sessionId;
        int64_t expiry;
    };

    // Require m_stateMutex held. A new session when `sessionId` is empty.
    TokenSet issueLocked(const std::optional<std::string>& nonce, std::string sessionId = {});
    Json tokenAnswerLocked(const TokenSet& tokens) const;
    int64_t nowLocked() const;

    Options m_options;
    JwtSigner m_signer;

    mutable std::mutex m_stateMutex;
    Json m_user;
    std::chrono::seconds m_accessLifetime{300};
    std::chrono::seconds m_refreshLifetime{1800};
    std::optional<int64_t> m_now;
    std::map<std::string, PendingCode> m_codes;
    std::map<std::string, RefreshGrant> m_refreshTokens;
    std::set<std::string> m_activeSessions;
    int m_exchangedCodes = 0;
};

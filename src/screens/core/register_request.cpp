/*
 * Sends a registration to the server and turns whatever comes back into an Answer with an outcome
 * and a text for the user. send() posts the JSON of body() through a client without a session, and
 * read() sorts the reply by its status. Refusals carry the server's own words where these can be
 * read, otherwise a general sentence with the status.
 */
#include "screens/core/register_request.h"

#include <QStringDecoder>

#include <exception>

#include "util/http/h_client.h"
#include "util/json_qt.h"
#include "util/session_context.h"
#include "util/timeouts.h"

namespace {

// Nobody is signed in while registering: no token, no selection.
class RegisterWithoutSession : public SessionContext {
public:
    QCoro::Task<QString> accessToken() override { co_return QString(); }
    std::optional<QString> selectedCorporationId() const override { return std::nullopt; }
    std::optional<QString> selectedBusinessId() const override { return std::nullopt; }
    std::optional<QString> currentUsername() const override { return std::nullopt; }
    const UserPermissions& permissions() const override { return UserPermissions::empty(); }
};

// Gives nothing for a body that is not valid UTF-8, not a JSON object or without a usable text, so
// the caller can fall back on its own.
std::optional<QString> registerRefusalText(const QByteArray& body) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (utf8.hasError()) {
        return std::nullopt;
    }
    // Parsing with exceptions off yields a discarded value for broken JSON, which the object test
    // below turns away.
    const Json json = Json::parse(text.toStdString(), nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto field = [&json](const char* key) -> const Json* {
        const auto it = json.find(key);
        return it == json.end() || it->is_null() ? nullptr : &*it;
    };
    const Json* taken = field("message");
    // Only a missing or null "message" leads to "error"; an empty one, or one that is not a
    // string, ends in the general sentence.
    if (!taken) {
        taken = field("error");
    }
    if (!taken || !taken->is_string() || taken->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(taken->get<std::string>());
}

}  // namespace

Json RegisterRequest::body() const {
    Json json = Json::object();
    json["username"] = username.trimmed().toStdString();
    json["email"] = email.trimmed().toStdString();
    // Sent exactly as typed, since blanks at its ends may belong to the password.
    json["password"] = password.toStdString();
    json["firstName"] = firstName.trimmed().toStdString();
    json["lastName"] = lastName.trimmed().toStdString();
    // A blank name leaves the key out altogether instead of sending an empty string.
    if (const QString corporation = corporationName.trimmed(); !corporation.isEmpty()) {
        json["corporationName"] = corporation.toStdString();
    }
    return json;
}

QString RegisterRequest::errorMessage(int status, const QByteArray& body) {
    // A 500 with an HTML page as its body gives "Kayıt başarısız (500).".
    return registerRefusalText(body).value_or(QStringLiteral("Kayıt başarısız (%1).").arg(status));
}

RegisterRequest::Answer RegisterRequest::read(int status, const QByteArray& body) {
    if (status == 200) {
        return {Outcome::Created, {}};
    }
    if (status == 403) {
        return {Outcome::Closed,
                QStringLiteral("Bu sunucuda açık kayıt kapalı. Hesabınızı yöneticiniz "
                               "oluşturmalıdır.")};
    }
    return {Outcome::Refused, errorMessage(status, body)};
}

QCoro::Task<RegisterRequest::Answer> RegisterRequest::send(RegisterRequest request,
                                                           QString serverUrl) {
    // The path is simply appended, so the server address is expected without a closing slash.
    OutgoingRequest outgoing{"POST", QUrl(serverUrl + QStringLiteral("/auth/register")),
                         HttpHeaders{{"Content-Type", "application/json"}},
                         JsonQt::serialize(request.body()), std::nullopt};
    // Declared before the client that is built on it, so it is destroyed after it; both live in
    // the coroutine across the wait.
    RegisterWithoutSession nobody;
    HClient client(nobody);
    try {
        const HResponse response =
            co_await client.sendExternal(std::move(outgoing), Timeouts::current().httpRequest);
        co_return read(response.statusCode, response.body);
    } catch (const std::exception&) {
        co_return Answer{Outcome::ConnectionFailed,
                         QStringLiteral("Kayıt sırasında bağlantı hatası oluştu.")};
    }
}

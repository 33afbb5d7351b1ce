/*
 * Walks a sign-in one page at a time, the way a browser would. signIn loops: fetch gets one page
 * without following redirects, then either its Location or its first form decides the next
 * request, with fillForm building the body of a post. The loop ends when a redirect targets the
 * callback scheme, and otherwise by an exception. Each fetch goes through the same network
 * manager, so cookies set by one page reach the next.
 */
#include "support/browser_session.h"

#include <QCoroSignal>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <memory>
#include <stdexcept>

#include "util/http/form_url_encoding.h"

namespace {

// Redirects and form posts both count as steps, so a redirect loop ends here too.
constexpr int kBrowserMaxSteps = 20;

// The value of attribute `name` in one tag, entities decoded; empty when absent.
QString attribute(const QString& tag, const QString& name) {
    // Group 2 holds a double-quoted value and group 3 a single-quoted one. Only one can match, so
    // joining them below yields the value.
    const QRegularExpression pattern(u"\\b"_qs + name + uR"re(\s*=\s*("([^"]*)"|'([^']*)'))re"_qs,
                                     QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(tag);
    if (!match.hasMatch()) {
        return {};
    }
    QString value = match.captured(2) + match.captured(3);
    static const QRegularExpression kEntity(u"&#(x?)([0-9a-fA-F]+);"_qs);
    QString decoded;
    qsizetype last = 0;
    // Numeric entities are decoded first, copying the text between them: "a&#x2F;b" and "a&#47;b"
    // both become "a/b".
    for (auto it = kEntity.globalMatch(value); it.hasNext();) {
        const auto entity = it.next();
        decoded += value.mid(last, entity.capturedStart() - last);
        decoded +=
            QChar(entity.captured(2).toUInt(nullptr, entity.captured(1).isEmpty() ? 10 : 16));
        last = entity.capturedEnd();
    }
    decoded += value.mid(last);
    // &amp; comes last so that "&amp;quot;" ends as the text "&quot;" and is not decoded twice.
    return decoded.replace(u"&quot;"_qs, u"\""_qs).replace(u"&amp;"_qs, u"&"_qs);
}

std::string pageSummary(const QUrl& url, int status, const QByteArray& body) {
    return url.toString().toStdString() + " answered " + std::to_string(status) + ": " +
           body.left(400).toStdString();
}

}  // namespace

BrowserSession::BrowserSession(QString username, QString password)
    : m_username(std::move(username)), m_password(std::move(password)) {}

QCoro::Task<QString> BrowserSession::signIn(QString authorizationUrl, QString callbackScheme) {
    // The lazy body stops at the first closing tag and may span lines; match() then takes only the
    // first form of a page.
    static const QRegularExpression kForm(
        u"<form\\b([^>]*)>(.*?)</form>"_qs,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QUrl next(authorizationUrl);
    std::optional<QByteArray> form;
    for (int step = 0; step < kBrowserMaxSteps; ++step) {
        const Page page = co_await fetch(next, form);
        // Cleared so that a redirect after a post is followed with a GET.
        form.reset();
        if (page.status >= 300 && page.status < 400 && !page.location.isEmpty()) {
            // A relative Location such as "/login" keeps the host of the page that sent it.
            const QUrl target = page.url.resolved(QUrl::fromEncoded(page.location));
            if (target.scheme() == callbackScheme) {
                // The raw header is returned, not the parsed URL, so its escaping stays as the
                // server wrote it.
                co_return QString::fromUtf8(page.location);
            }
            next = target;
            continue;
        }
        const auto match = kForm.match(QString::fromUtf8(page.body));
        if (page.status != 200 || !match.hasMatch()) {
            throw std::runtime_error("sign-in stopped: " +
                                     pageSummary(page.url, page.status, page.body));
        }
        // A form without an action resolves to the page's own address.
        next = page.url.resolved(QUrl(attribute(match.captured(1), u"action"_qs)));
        form = fillForm(match.captured(2));
    }
    throw std::runtime_error("sign-in did not reach the application after " +
                             std::to_string(kBrowserMaxSteps) + " pages");
}

QByteArray BrowserSession::fillForm(const QString& formHtml) const {
    static const QRegularExpression kInput(u"<input\\b[^>]*>"_qs,
                                           QRegularExpression::CaseInsensitiveOption);
    FormFields fields;
    for (auto it = kInput.globalMatch(formHtml); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const QString name = attribute(tag, u"name"_qs);
        if (name.isEmpty()) {
            continue;
        }
        const QString type = attribute(tag, u"type"_qs).toLower();
        // The type is tested before the name, so a password input named "login" still gets the
        // password. Hidden inputs fall through to the last branch and go back unchanged.
        if (type == u"password") {
            fields.append({name, m_password});
        } else if (name == u"username" || name == u"login") {
            fields.append({name, m_username});
        } else {
            fields.append({name, attribute(tag, u"value"_qs)});
        }
    }
    return FormUrlEncoding::encode(fields);
}

QCoro::Task<BrowserSession::Page> BrowserSession::fetch(QUrl url, std::optional<QByteArray> form) {
    QNetworkRequest request(url);
    // With automatic redirects signIn would not see the Location that carries the callback scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply;
    if (form) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          u"application/x-www-form-urlencoded"_qs);
        reply.reset(m_network.post(request, *form));
    } else {
        reply.reset(m_network.get(request));
    }
    m_visited.append(url.toString());
    // A reply that has already finished will not emit the signal again, so waiting for it would
    // hang.
    if (!reply->isFinished()) {
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    }
    Page page;
    page.url = url;
    page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    page.location = reply->rawHeader("Location");
    page.body = reply->readAll();
    // Zero means that no HTTP answer came. Error statuses such as 404 are returned, and signIn
    // rejects them.
    if (page.status == 0) {
        throw std::runtime_error("sign-in could not reach " + url.toString().toStdString() + ": " +
                                 reply->errorString().toStdString());
    }
    co_return page;
}

// Plays the user's browser through a sign-in for tests: fetches the
// authorisation URL, keeps cookies, follows redirects, fills in and submits the
// forms it is shown (a login form), and stops at the redirect
// to the application's own scheme, whose link it returns as the browser would
// hand it to the application.
#pragma once

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

class BrowserSession {
public:
    // What the user types: into fields named "username" or "login", and into
    // password fields. Other fields keep the values the page gave them.
    BrowserSession(QString username, QString password);

    // The link to `callbackScheme` ("velkora://callback?code=...") that the
    // sign-in ends with. Throws std::runtime_error when a page answers with an
    // error, has no form to submit, or the sign-in goes round in circles.
    QCoro::Task<QString> signIn(QString authorizationUrl, QString callbackScheme = u"velkora"_qs);

    // Every address fetched or posted to, in order.
    const QStringList& visited() const { return m_visited; }

private:
    struct Page {
        int status = 0;
        QUrl url;
        QByteArray location;  // the raw Location header of a redirect
        QByteArray body;
    };

    QCoro::Task<Page> fetch(QUrl url, std::optional<QByteArray> form);
    QByteArray fillForm(const QString& formHtml) const;

    QNetworkAccessManager m_network;
    QString m_username;
    QString m_password;
    QStringList m_visited;
};

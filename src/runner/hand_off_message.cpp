/*
 * Decides which launch link may pass between two starts of the program and converts it to and from
 * bytes. encode() and decode() both rely on isAppLink(), so the receiver checks the link again
 * instead of relying on the sender.
 */
#include "runner/hand_off_message.h"

#include <QUrl>

#include "runner/entrypoint_arguments.h"

namespace HandOffMessage {

namespace {

constexpr QLatin1String kAppScheme("velkora");

}  // namespace

bool isAppLink(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(kAppScheme, Qt::CaseInsensitive) == 0;
}

QString linkOf(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (isAppLink(argument)) {
            return argument;
        }
    }
    return {};
}

QByteArray encode(const QString& link) {
    return isAppLink(link) ? link.toUtf8() : QByteArray();
}

QString describe(const QString& link) {
    return QUrl(link)
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

std::optional<QString> decode(const QByteArray& message) {
    // The size is tested first, so an oversized message is neither scanned nor converted.
    if (message.size() > kMaxBytes || !EntrypointArguments::isValidUtf8(std::string_view(
                                          message.constData(), std::size_t(message.size())))) {
        return std::nullopt;
    }
    const QString link = QString::fromUtf8(message);
    if (link.isEmpty() || isAppLink(link)) {
        return link;
    }
    return std::nullopt;
}

}  // namespace HandOffMessage

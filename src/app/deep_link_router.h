#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class DeepLinkSource;

// Turns the links the system hands the program into the sign-in's code
// exchange: a link whose text begins with "velkora://callback" and whose
// query has a "code" parameter goes on; every other link (another scheme or
// path, a callback without a code, as when the user cancelled at the
// identity server) is ignored.
class DeepLinkRouter : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kCallbackPrefix = "velkora://callback";

    // Receives the whole link and its code.
    using Exchange = std::function<void(const QString& link, const QString& code)>;

    DeepLinkRouter(DeepLinkSource& source, Exchange exchange, QObject* parent = nullptr);

    // Subscribes to the forwarded links, then hands on the launch's own link
    // (once: the source gives it to its first taker only).
    void start();

    // The code of a sign-in callback; nothing for any other link.
    static std::optional<QString> callbackCode(const QString& link);

private:
    void route(const QString& link);

    QPointer<DeepLinkSource> m_source;
    Exchange m_exchange;
    bool m_started = false;
};

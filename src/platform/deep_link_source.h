// Links the operating system hands to the program: the one it was started
// with and those a later start forwarded to this instance.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

class DeepLinkSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeepLinkSource() override = default;

    // The link of the launch that started this process, handed out once: the
    // first caller gets it, later callers get nothing.
    virtual std::optional<QString> takeInitialLink() = 0;

Q_SIGNALS:
    // A link forwarded by a later launch.
    void linkReceived(const QString& link);
};

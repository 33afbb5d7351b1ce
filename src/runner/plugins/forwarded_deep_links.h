#pragma once

#include <QString>

#include "platform/deep_link_source.h"

// The program's deep-link source: the link this process was launched with,
// and the links that later starts hand over through the single-instance channel.
class ForwardedDeepLinks final : public DeepLinkSource {
    Q_OBJECT

public:
    // `initialLink` is empty when the launch carried none.
    explicit ForwardedDeepLinks(QString initialLink, QObject* parent = nullptr);

    std::optional<QString> takeInitialLink() override;
    // Passes a handed-over link on to the application; empty links are ignored.
    void deliver(const QString& link);

private:
    std::optional<QString> m_initialLink;
};

#pragma once

#include "platform/deep_link_source.h"

#include <QStringList>

// The deep-link source of a program without a link plug-in of its own: it
// knows only the launch's arguments, and the first of them that is a
// "velkora:" link is the launch's link. Later launches forward nothing.
class LaunchArgumentDeepLinks : public DeepLinkSource {
    Q_OBJECT

public:
    explicit LaunchArgumentDeepLinks(const QStringList& arguments, QObject* parent = nullptr);

    std::optional<QString> takeInitialLink() override;

private:
    std::optional<QString> m_initial;
};

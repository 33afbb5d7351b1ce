/*
 * Picks the first launch argument that starts with "velkora:", in any letter case, and hands it
 * out once.
 */
#include "app/launch_argument_deep_links.h"

LaunchArgumentDeepLinks::LaunchArgumentDeepLinks(const QStringList& arguments, QObject* parent)
    : DeepLinkSource(parent) {
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("velkora:"), Qt::CaseInsensitive)) {
            m_initial = argument;
            break;
        }
    }
}

std::optional<QString> LaunchArgumentDeepLinks::takeInitialLink() {
    // Leaves m_initial empty, so a second call returns nullopt.
    return std::exchange(m_initial, std::nullopt);
}

#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/app_host.h"

class QWidget;
class ForwardedDeepLinks;

// The program's native plug-ins, made in the order the application expects
// them (deep links, audio, connectivity, web-view window, file dialogs, push
// kit core, secure store, URL launching, bringing the window to the front) and
// destroyed in reverse, after the application's window.
class RunnerPlugins {
public:
    // The service name the program's secure store keeps its entries under.
    static constexpr const char* kSecureStoreService = "velkora";

    // `window` parents the dialogs; `bringToFront` raises it.
    RunnerPlugins(QString initialLink, QWidget* window, std::function<void()> bringToFront);
    ~RunnerPlugins();

    RunnerPlugins(const RunnerPlugins&) = delete;
    RunnerPlugins& operator=(const RunnerPlugins&) = delete;

    // What the application is given; the pointers stay valid while this lives.
    const PlatformPlugins& platformPlugins() const { return m_plugins; }
    ForwardedDeepLinks& deepLinks() const { return *m_deepLinks; }

private:
    struct Owned;
    std::unique_ptr<Owned> m_owned;
    ForwardedDeepLinks* m_deepLinks = nullptr;
    PlatformPlugins m_plugins;
};

#include "runner/runner_program.h"

#include <QApplication>

#include <memory>

#include "runner/app_library.h"
#include "runner/hand_off_message.h"
#include "runner/host_window.h"
#include "runner/platform/native_desktop.h"
#include "runner/plugins/forwarded_deep_links.h"
#include "runner/plugins/runner_plugins.h"
#include "util/console.h"

namespace {

void printRunnerLine(const QString& text) {
    AppConsole::line(QStringLiteral("velkora2: ") + text);
}

}  // namespace

RunnerProgram::RunnerProgram(QStringList arguments,
                             std::optional<SingleInstanceChannel::Location> instance,
                             QString dataFolder)
    : m_arguments(std::move(arguments))
    , m_instance(std::move(instance))
    , m_dataFolder(std::move(dataFolder))
    , m_launchLink(HandOffMessage::linkOf(m_arguments)) {}

int RunnerProgram::run() {
    if (!m_instance) {
        return runPrimary(nullptr);
    }
    SingleInstanceChannel channel(*m_instance);
    switch (channel.claim(m_launchLink, kStartLockWait)) {
        case SingleInstanceChannel::Claim::HandedOff:
            NativeDesktop::allowForegroundHandOff();
            return 0;
        case SingleInstanceChannel::Claim::Busy:
            printRunnerLine(QStringLiteral("another start of the program did not finish"));
            reportUndelivered();
            return 1;
        case SingleInstanceChannel::Claim::Unanswered:
            printRunnerLine(QStringLiteral("the running instance did not answer"));
            reportUndelivered();
            return 1;
        case SingleInstanceChannel::Claim::Primary:
            break;
    }
    return runPrimary(&channel);
}

void RunnerProgram::reportUndelivered() const {
    if (!m_launchLink.isEmpty()) {
        printRunnerLine(QStringLiteral("the link ") + HandOffMessage::describe(m_launchLink) +
                        QStringLiteral(" was not delivered"));
    }
}

int RunnerProgram::runPrimary(SingleInstanceChannel* channel) {
    AppLibrary library(m_dataFolder);
    if (!library.load()) {
        printRunnerLine(library.errorText());
        reportUndelivered();
        return 1;
    }

    // The plug-ins outlive the window and the application's widgets in it.
    std::unique_ptr<RunnerPlugins> plugins;
    auto window = std::make_unique<HostWindow>();
    HostWindow* shownWindow = window.get();
    plugins = std::make_unique<RunnerPlugins>(m_launchLink, shownWindow,
                                              [shownWindow] { shownWindow->bringToFront(); });

    AppHost host;
    host.root = window->root();
    host.arguments = m_arguments;
    host.plugins = plugins->platformPlugins();
    host.firstFrameDrawn = [shownWindow] { shownWindow->showOnFirstFrame(); };
    if (library.entry()(&host) != 0) {
        reportUndelivered();
        return 1;
    }

    // The application runs: from now on later starts hand their launch to it.
    if (channel) {
        if (!channel->listen()) {
            printRunnerLine(QStringLiteral("cannot take launches of later starts yet"));
        }
        QObject::connect(channel, &SingleInstanceChannel::launchHandedOver, window.get(),
                         [shownWindow, deepLinks = &plugins->deepLinks()](const QString& link) {
                             deepLinks->deliver(link);
                             shownWindow->bringToFront();
                         });
    }
    QObject::connect(window.get(), &HostWindow::closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QApplication::exec();
    return 0;
}

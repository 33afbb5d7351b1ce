/*
 * Decides whether a start hands its link to a running instance or becomes the application itself.
 * run() claims the single-instance channel first and calls runPrimary() only as the primary
 * instance or when there is no channel. runPrimary() loads the library, builds window and
 * plug-ins, calls the entry point and then enters the event loop. Its failure paths go through
 * reportUndelivered(), so a launch link is not lost silently.
 */
#include "runner/runner_program.h"

#include <QApplication>

#include <memory>

#include "runner/app_library.h"
#include "runner/hand_off_message.h"
#include "runner/host_window.h"
#include "runner/platform/native_desktop.h"
#include "runner/plugins/forwarded_deep_links.h"
#include "runner/plugins/runner_plugins.h"
#include "runner/undelivered_link_notice.h"
#include "util/console.h"

namespace {

void printRunnerLine(const QString& text) {
    AppConsole::line(QStringLiteral("velkora2: ") + text);
}

}  // namespace

// The link is read from m_arguments, not from the parameter, which has been moved from by then.
// This relies on m_arguments being declared before m_launchLink.
RunnerProgram::RunnerProgram(QStringList arguments, NativeDesktop::InstanceLocation instance,
                             QString dataFolder)
    : m_arguments(std::move(arguments))
    , m_instance(std::move(instance))
    , m_dataFolder(std::move(dataFolder))
    , m_launchLink(HandOffMessage::linkOf(m_arguments))
    , m_keepLink(&UndeliveredLinkNotice::present) {}

int RunnerProgram::run() {
    if (!m_instance.location) {
        // No hand-off is possible: the program opens with the link itself.
        return runPrimary(nullptr);
    }
    // Lives until run() returns. Its destructor releases both locks, so a start that fails in
    // runPrimary() needs no release() of its own.
    SingleInstanceChannel channel(*m_instance.location);
    switch (channel.claim(m_launchLink, m_waits.startLock, m_waits.unanswered)) {
        case SingleInstanceChannel::Claim::HandedOff:
            NativeDesktop::allowForegroundHandOff();
            return 0;
        case SingleInstanceChannel::Claim::Busy:
            printRunnerLine(QStringLiteral("another start of the program did not finish"));
            reportUndelivered(QStringLiteral("Velkora'nın başka bir açılışı henüz bitmedi."));
            return 1;
        case SingleInstanceChannel::Claim::Unanswered:
            printRunnerLine(QStringLiteral("the running instance did not answer"));
            reportUndelivered(QStringLiteral("Açık olan Velkora yanıt vermedi."));
            return 1;
        case SingleInstanceChannel::Claim::Primary:
            break;
    }
    return runPrimary(&channel);
}

void RunnerProgram::reportUndelivered(const QString& reason) const {
    if (m_launchLink.isEmpty()) {
        return;
    }
    printRunnerLine(QStringLiteral("the link ") + HandOffMessage::describe(m_launchLink) +
                    QStringLiteral(" was not delivered"));
    // An empty keeper leaves only the console line.
    if (m_keepLink) {
        m_keepLink(reason, m_launchLink);
    }
}

QString RunnerProgram::startFailure(const QString& detail) const {
    QString reason = QStringLiteral("Velkora başlatılamadı.");
    if (!m_instance.location) {
        // The usual cause: another Velkora runs and holds the data, and the
        // link could not be handed to it.
        reason += QStringLiteral(
                      " Açık bir Velkora varsa bağlantı ona verilemedi, çünkü pencereler "
                      "arası kanal kullanılamıyor: ") +
                  m_instance.problem;
    }
    if (!detail.isEmpty()) {
        reason += QStringLiteral("\nAyrıntı: ") + detail;
    }
    return reason;
}

int RunnerProgram::runPrimary(SingleInstanceChannel* channel) {
    // Declared first and so destroyed last, after the window and the plug-ins.
    AppLibrary library(m_dataFolder);
    if (!library.load()) {
        printRunnerLine(library.errorText());
        reportUndelivered(startFailure(library.errorText()));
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
        reportUndelivered(startFailure(QString()));
        return 1;
    }

    // The application runs: from now on later starts hand their launch to it.
    if (channel) {
        // A failure here is not fatal: the channel's timer tries to open the socket again, and the
        // start lock is released either way.
        if (!channel->listen()) {
            printRunnerLine(QStringLiteral("cannot take launches of later starts yet"));
        }
        // The window is the context object, so the connection ends with it, before the plug-ins
        // that own deepLinks are destroyed. The empty link of a plain start is ignored by
        // deliver(), and the window is still raised.
        QObject::connect(channel, &SingleInstanceChannel::launchHandedOver, window.get(),
                         [shownWindow, deepLinks = &plugins->deepLinks()](const QString& link) {
                             deepLinks->deliver(link);
                             shownWindow->bringToFront();
                         });
    }
    // Queued, so that a close before exec() still ends the program: a direct quit() would have no
    // effect while no event loop runs.
    QObject::connect(window.get(), &HostWindow::closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QApplication::exec();
    return 0;
}

/*
 * Reports a failed start on the console first, then in a message box where one can be seen.
 */
#include "app/start_failure.h"

#include "util/console.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

bool startFailureHasScreen() {
    // A QMessageBox needs a QApplication, and on these two platforms nobody could see the box to
    // close it.
    const QString platform = QGuiApplication::platformName();
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

void StartFailure::present(const QString& message, bool eventLoopRunning, int exitCode) {
    AppConsole::line(QString::fromUtf8(kTitle) + QStringLiteral(": ") + message);
    if (!startFailureHasScreen()) {
        // Before the loop runs exit would have no effect, so the caller has to end the program and
        // exitCode goes unused.
        if (eventLoopRunning) {
            QCoreApplication::exit(exitCode);
        }
        return;
    }
    auto* box =
        new QMessageBox(QMessageBox::Critical, QString::fromUtf8(kTitle), message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (!eventLoopRunning) {
        // Nothing else runs yet: the program ends once this is read.
        box->exec();
        return;
    }
    // The exit code is captured by value, as the box is closed after this method has returned.
    QObject::connect(box, &QMessageBox::finished, [exitCode] { QCoreApplication::exit(exitCode); });
    box->open();
}

QString StartFailure::storeMessage(const QString& reason) {
    return QStringLiteral(
               "Yerel veri deposu açılamadı. Belgeler klasörünün var olduğundan ve "
               "yazılabilir olduğundan emin olun.\n\nAyrıntı: ") +
           reason;
}

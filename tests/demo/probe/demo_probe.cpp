// Signs in to the demo world as a person does, inside a real program: the
// runner's own code loads the demo build's application library, "Giriş Yap" is
// pressed, the page the program opens in the browser is signed in through as a
// browser would, and the velkora://callback link it ends at is handed over by a
// second start of the demo's velkora2, as the link handler starts it. Then it
// checks the signed-in home, may save screenshots of screens in both themes,
// and closes the window. Exit code 0 when every check held.
//
//   velkora_demo_probe --username NAME --password WORD
//                      --expect-corporation NAME [--expect-corporation NAME ...]
//                      [--screenshots DIR]
//
// Run inside the demo world: scripts/run --with velkora_demo_probe ...
#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QCoroProcess>
#include <QCoroSignal>
#include <QCoroTask>
#include <QCoroTimer>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <iostream>
#include <stdexcept>

#include "runner/platform/native_desktop.h"
#include "runner/runner_program.h"
#include "support/browser_session.h"

namespace {

// Only a safety net: the program shows each step far sooner even on a busy machine.
constexpr auto kProbeWait = std::chrono::minutes(5);
// Screens load their data on their own time; a screenshot waits this long.
constexpr auto kProbeSettle = std::chrono::milliseconds(1500);

struct ProbeOptions {
    QString username;
    QString password;
    QStringList expectedCorporations;
    QString screenshots;
};

// The program's browser: keeps the addresses the program asks to open.
class BrowserStandIn : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) {
        opened.append(url);
        Q_EMIT urlOpened();
    }

Q_SIGNALS:
    void urlOpened();
};

void probeLine(const QString& text) {
    std::cout << "velkora_demo_probe: " << text.toStdString() << std::endl;
}

// Not an await of QTimer::timeout: its hidden private argument would be
// handed to the waiting coroutine as a null reference.
QCoro::Task<> probePause(std::chrono::milliseconds duration) {
    co_await QCoro::sleepFor(duration);
}

QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == u"Velkora") {
            return widget;
        }
    }
    return nullptr;
}

// The first visible widget of the main window that `matches`, waited for.
QCoro::Task<QWidget*> waitForWidget(QString what, std::function<bool(QWidget*)> matches) {
    const auto deadline = std::chrono::steady_clock::now() + kProbeWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (QWidget* window = mainWindow()) {
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                if (widget->isVisible() && matches(widget)) {
                    co_return widget;
                }
            }
        }
        co_await probePause(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("not shown: " + what.toStdString());
}

QCoro::Task<QWidget*> waitForNamed(QString name) {
    return waitForWidget(name, [name](QWidget* widget) { return widget->objectName() == name; });
}

QString textOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    return widget->property("text").toString();
}

QCoro::Task<> handOver(QString link) {
    QProcess handler;
    handler.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString program = qEnvironmentVariable("VELKORA_DEMO_BUILD") + u"/velkora2";
    const QStringList arguments{link};
    co_await qCoro(handler).start(program, arguments);
    co_await qCoro(handler).waitForFinished(kProbeWait);
    if (handler.exitStatus() != QProcess::NormalExit || handler.exitCode() != 0) {
        throw std::runtime_error("the link handler's start of velkora2 failed");
    }
}

QCoro::Task<> expectHome(ProbeOptions options) {
    const QString firstCorporation = options.expectedCorporations.value(0);
    const std::function<bool(QWidget*)> selectedFirst = [firstCorporation](QWidget* widget) {
        return widget->objectName() == u"sideMenuCorporation" && textOf(widget) == firstCorporation;
    };
    QCoro::Task<QWidget*> shown =
        waitForWidget(u"the selected corporation "_qs + firstCorporation, selectedFirst);
    co_await shown;
    QWidget* selector = co_await waitForNamed(u"sideMenuCorporation"_qs);
    qobject_cast<QAbstractButton*>(selector)->click();
    co_await waitForNamed(u"selectionDialog"_qs);
    QStringList listed;
    QAbstractButton* selected = nullptr;
    for (QWidget* row : mainWindow()->findChildren<QWidget*>(u"selectionDialogRow"_qs)) {
        auto* button = qobject_cast<QAbstractButton*>(row);
        if (button && button->isVisible()) {
            listed.append(button->text());
            if (button->text() == firstCorporation) {
                selected = button;
            }
        }
    }
    if (listed != options.expectedCorporations || !selected) {
        throw std::runtime_error("the corporations listed: " + listed.join(u", ").toStdString());
    }
    selected->click();
    probeLine(u"the home shows the corporations "_qs + listed.join(u", "));
}

// Menu entries answer the keyboard also inside a closed group.
QCoro::Task<> openMenuEntry(QString title) {
    const auto deadline = std::chrono::steady_clock::now() + kProbeWait;
    while (std::chrono::steady_clock::now() < deadline) {
        for (QWidget* tile : mainWindow()->findChildren<QWidget*>(u"menuTile"_qs)) {
            if (tile->accessibleName() == title) {
                QTest::keyClick(tile, Qt::Key_Return);
                co_return;
            }
        }
        co_await probePause(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("no menu entry " + title.toStdString());
}

bool darkTheme() {
    return mainWindow()->palette().color(QPalette::Window).lightness() < 128;
}

QCoro::Task<> saveScreenshots(ProbeOptions options) {
    const QDir folder(options.screenshots);
    QDir().mkpath(folder.path());
    const QList<std::pair<QString, QString>> screens{
        {u"home"_qs, u"Ana Panel"_qs},
        {u"corporations"_qs, u"Şirket Yönetimi"_qs},
        {u"businesses"_qs, u"İşletme Yönetimi"_qs},
        {u"users"_qs, u"Kullanıcı Yönetimi"_qs},
        {u"status"_qs, u"Mikroservis Durumu"_qs},
    };
    for (int pass = 0; pass < 2; ++pass) {
        const QString theme = darkTheme() ? u"dark"_qs : u"light"_qs;
        for (qsizetype i = 0; i < screens.size(); ++i) {
            const QString file = screens[i].first;
            co_await openMenuEntry(screens[i].second);
            co_await probePause(
                std::chrono::duration_cast<std::chrono::milliseconds>(kProbeSettle));
            const QString path = folder.filePath(file + u"-" + theme + u".png");
            mainWindow()->grab().save(path);
            probeLine(u"saved "_qs + path);
        }
        QWidget* toggle = co_await waitForNamed(u"themeToggle"_qs);
        qobject_cast<QAbstractButton*>(toggle)->click();
    }
}

QCoro::Task<> drive(ProbeOptions options, BrowserStandIn* browser, int* failures) {
    try {
        QWidget* signIn = co_await waitForNamed(u"loginSignIn"_qs);
        qobject_cast<QAbstractButton*>(signIn)->click();
        if (browser->opened.isEmpty()) {
            co_await qCoro(browser, &BrowserStandIn::urlOpened);
        }
        const QUrl page = browser->opened.front();
        probeLine(u"the program opened the sign-in page "_qs + page.toString(QUrl::RemoveQuery));
        BrowserSession session(options.username, options.password);
        const QString link = co_await session.signIn(page.toString(QUrl::FullyEncoded));
        probeLine(u"the sign-in ended at "_qs + link.section(u'?', 0, 0));
        co_await handOver(link);
        co_await expectHome(options);
        if (!options.screenshots.isEmpty()) {
            co_await saveScreenshots(options);
        }
    } catch (const std::exception& error) {
        ++*failures;
        probeLine(u"FAILED: "_qs + QString::fromUtf8(error.what()));
    }
    if (QWidget* window = mainWindow()) {
        window->close();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    const QCommandLineOption username(u"username"_qs, u"Account to sign in with."_qs, u"name"_qs);
    const QCommandLineOption password(u"password"_qs, u"Its password."_qs, u"word"_qs);
    const QCommandLineOption corporation(u"expect-corporation"_qs,
                                         u"The user's corporations, in order."_qs, u"name"_qs);
    const QCommandLineOption screenshots(u"screenshots"_qs, u"Folder for screenshots."_qs,
                                         u"dir"_qs);
    parser.addOptions({username, password, corporation, screenshots});
    parser.process(application);
    const ProbeOptions options{parser.value(username), parser.value(password),
                               parser.values(corporation), parser.value(screenshots)};
    if (qEnvironmentVariableIsEmpty("VELKORA_DEMO_BUILD")) {
        probeLine(u"FAILED: run me inside the demo world (scripts/run --with)"_qs);
        return 2;
    }

    BrowserStandIn browser;
    QDesktopServices::setUrlHandler(u"http"_qs, &browser, "open");
    int failures = 0;
    QTimer::singleShot(0, &application, [&] { drive(options, &browser, &failures); });
    RunnerProgram program({}, NativeDesktop::instanceLocation(),
                          qEnvironmentVariable("VELKORA_DEMO_BUILD") + u"/data");
    const int exitCode = program.run();
    QDesktopServices::unsetUrlHandler(u"http"_qs);
    if (exitCode != 0 || failures != 0) {
        probeLine(u"FAILED: the program ended with "_qs + QString::number(exitCode));
        return 1;
    }
    probeLine(u"passed"_qs);
    return 0;
}

#include "demo_probe.moc"

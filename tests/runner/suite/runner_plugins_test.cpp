/*
 * Checks the runner's plug-ins within the test process: links handed on, web addresses opened,
 * push calls that do nothing and file dialogs. Recorders and signal spies take the place of the
 * outer world. The dialog tests queue their answer on the event loop first and then run the
 * coroutine, whose waiting lets the answer fire.
 */
#include <QApplication>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "platform/qt_file_dialogs.h"
#include "runner/plugins/browser_web_view_window.h"
#include "runner/plugins/forwarded_deep_links.h"
#include "runner/plugins/inactive_push_kit_core.h"
#include "support/run_coroutine.h"
#include "support/recording_url_opener.h"
#include "widgets/external_url_opener.h"

namespace {

TEST(ForwardedDeepLinks, HandsTheInitialLinkOutOnceAndForwardsLaterOnes) {
    ForwardedDeepLinks links(QStringLiteral("velkora://callback?code=1"));
    EXPECT_EQ(links.takeInitialLink(), QStringLiteral("velkora://callback?code=1"));
    // Taking the link uses it up, so the same launch cannot be handled twice.
    EXPECT_EQ(links.takeInitialLink(), std::nullopt);

    QSignalSpy received(&links, &DeepLinkSource::linkReceived);
    // An empty link comes from a start without one. The single signal counted below shows that it
    // is not passed on.
    links.deliver(QString());
    links.deliver(QStringLiteral("velkora://callback?code=2"));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("velkora://callback?code=2"));

    // Without a launch link the first call already gives nothing, not an empty string.
    EXPECT_EQ(ForwardedDeepLinks(QString()).takeInitialLink(), std::nullopt);
}

struct WebViewCase {
    const char* name;
    const char* url;
    bool opens;
};

class BrowserWebViewWindowTest : public ::testing::TestWithParam<WebViewCase> {};

TEST_P(BrowserWebViewWindowTest, OpensOnlyWebAddresses) {
    RecordingUrlOpener opener;
    BrowserWebViewWindow window(opener);
    const QUrl url(QString::fromUtf8(GetParam().url));
    EXPECT_EQ(window.open(url), GetParam().opens);
    // The return value alone is not enough: a refused address must never reach the opener, and an
    // accepted one must reach it once and unchanged.
    EXPECT_EQ(opener.opened, GetParam().opens ? QList<QUrl>{url} : QList<QUrl>{});
}

// "https:relative" has an accepted scheme but no host, so checking the scheme alone would let it
// through.
INSTANTIATE_TEST_SUITE_P(Cases, BrowserWebViewWindowTest,
                         ::testing::Values(WebViewCase{"Https", "https://example.org/page", true},
                                           WebViewCase{"Http", "http://example.org", true},
                                           WebViewCase{"LocalFile", "file:///etc/passwd", false},
                                           WebViewCase{"OwnScheme", "velkora://callback", false},
                                           WebViewCase{"Script", "javascript:alert(1)", false},
                                           WebViewCase{"NoHost", "https:relative", false}),
                         CaseName());

TEST(InactivePushKitCore, ItsCallsCompleteAtOnce) {
    InactivePushKitCore core;
    EXPECT_NO_THROW(runCoroutine(core.initialize()));
}

// Answers the next file dialog once it is open, as the user would.
void answerNextFileDialog(const QString& file, bool accept) {
    // The timer fires at the next turn of the event loop, after this function has returned, so the
    // values are captured by copy. It must be queued before the dialog opens, because the caller
    // then waits for the answer.
    QTimer::singleShot(0, [file, accept] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            // A closed dialog may still exist among the top-level widgets, so only a visible one
            // is answered.
            if (dialog && dialog->isVisible()) {
                if (!accept) {
                    dialog->reject();
                    return;
                }
                dialog->selectFile(file);
                // accept is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
                return;
            }
        }
        // Reached when the timer finds no open dialog; the test then fails with a reason.
        ADD_FAILURE() << "no file dialog was open";
    });
}

class QtFileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The open dialog takes only files that exist, so the one to be chosen is created first.
        QFile file(path(QStringLiteral("rapor.xlsx")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        m_window.show();
    }
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    QWidget m_window;
    // Takes the address of m_window, which must therefore be declared before it and is destroyed
    // after it.
    QtFileDialogs m_dialogs{&m_window};
};

TEST_F(QtFileDialogsTest, OpenGivesTheChosenFileOrNothingWhenCancelled) {
    FileDialogOptions options;
    options.title = QStringLiteral("Dosya seç");
    options.nameFilters = {QStringLiteral("Excel (*.xlsx)")};
    options.directory = m_dir.path();

    answerNextFileDialog(path(QStringLiteral("rapor.xlsx")), true);
    EXPECT_EQ(runCoroutine(m_dialogs.openFiles(options)),
              QStringList{path(QStringLiteral("rapor.xlsx"))});

    answerNextFileDialog({}, false);
    EXPECT_TRUE(runCoroutine(m_dialogs.openFiles(options)).isEmpty());
}

TEST_F(QtFileDialogsTest, SaveOffersTheSuggestedNameAndGivesTheChosenPath) {
    FileDialogOptions options;
    options.directory = m_dir.path();
    options.suggestedName = QStringLiteral("fatura.xml");
    // Accepts the dialog without selecting a file, unlike answerNextFileDialog. The path that
    // comes back can then only be built from the suggested name and the folder.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                static_cast<QDialog*>(dialog)->accept();
            }
        }
    });
    EXPECT_EQ(runCoroutine(m_dialogs.saveFile(options)), path(QStringLiteral("fatura.xml")));

    answerNextFileDialog({}, false);
    // A cancelled save gives nullopt, where a cancelled open gives an empty list.
    EXPECT_EQ(runCoroutine(m_dialogs.saveFile(options)), std::nullopt);
}

}  // namespace

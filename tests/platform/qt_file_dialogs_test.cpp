// Where the program's file dialogs open: the caller's folder, else the last
// folder a file was chosen in, else the user's Documents (home without one),
// never the process's working directory.

#include "platform/qt_file_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>

#include "support/gtest_printers.h"
#include "support/run_coroutine.h"

namespace {

// HOME and the XDG configuration moved into a fresh folder for one test, so
// the Documents folder is the one the test makes (or none).
class FileDialogHome {
public:
    FileDialogHome()
        : m_oldHome(qgetenv("HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + u"/.config").toLocal8Bit());
    }
    ~FileDialogHome() {
        qputenv("HOME", m_oldHome);
        if (m_hadConfig) {
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }
    QString path(const QString& name) const { return m_home.path() + u'/' + name; }
    QString makeFolder(const QString& name) const {
        QDir(m_home.path()).mkpath(name);
        return path(name);
    }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
    bool m_hadConfig;
};

class QtFileDialogsTest : public ::testing::Test {
protected:
    // Opens a dialog, notes the folder it shows and answers it with `choice`
    // (a cancel when empty); the files the call gives back.
    QStringList answerOpen(const FileDialogOptions& options, const QString& choice,
                           QString& shownFolder) {
        QCoro::Task<QStringList> task = dialogs.openFiles(options);
        auto* dialog = window.findChild<QFileDialog*>();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) {
            return {};
        }
        shownFolder = QDir(dialog->directory()).canonicalPath();
        if (choice.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(choice);
            static_cast<QDialog*>(dialog)->accept();
        }
        QStringList chosen = runCoroutine(std::move(task));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return chosen;
    }
    static QString canonical(const QString& path) { return QDir(path).canonicalPath(); }
    static void touch(const QString& file) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }

    FileDialogHome home;
    QWidget window;
    QtFileDialogs dialogs{&window};
};

TEST_F(QtFileDialogsTest, StartsInDocumentsThenInTheLastFolderChosen) {
    const QString documents = home.makeFolder(u"Documents"_qs);
    const QString reports = home.makeFolder(u"raporlar"_qs);
    touch(reports + u"/ocak.xlsx");
    ASSERT_NE(canonical(QDir::currentPath()), canonical(documents));

    QString shown;
    EXPECT_EQ(answerOpen({}, QString(), shown), QStringList());
    EXPECT_EQ(shown, canonical(documents));
    // A cancel remembers nothing.
    EXPECT_EQ(dialogs.startFolder({}), documents);

    const QStringList chosen = answerOpen({}, reports + u"/ocak.xlsx", shown);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(canonical(QFileInfo(chosen.first()).absolutePath()), canonical(reports));
    answerOpen({}, QString(), shown);
    EXPECT_EQ(shown, canonical(reports));

    // The caller's folder comes first.
    FileDialogOptions named;
    named.directory = documents;
    answerOpen(named, QString(), shown);
    EXPECT_EQ(shown, canonical(documents));
}

TEST_F(QtFileDialogsTest, FallsBackWhenTheFoldersAreGone) {
    // No Documents folder: home.
    EXPECT_EQ(canonical(dialogs.startFolder({})), canonical(home.path(QString())));
    const QString gone = home.makeFolder(u"gecici"_qs);
    touch(gone + u"/a.csv");
    QString shown;
    ASSERT_EQ(answerOpen({}, gone + u"/a.csv", shown).size(), 1);
    EXPECT_EQ(canonical(dialogs.startFolder({})), canonical(gone));
    const QString documents = home.makeFolder(u"Documents"_qs);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    EXPECT_EQ(dialogs.startFolder({}), documents);
}

}  // namespace

/*
 * Builds the temporary folder from which tests start real program processes. The constructor does
 * all the work on disk and records the outcome in m_ready, which a test must check before it
 * starts a process. The path methods only join names to the temporary folder, so the constructor
 * can use them too.
 */
#include "program_folder.h"

#include <QDir>
#include <QFile>

#include "runner_test_paths.h"

ProgramFolder::ProgramFolder(Library library) {
    const QDir root(m_dir.path());
    // The steps run in order and stop at the first failure: run/ must exist before its permissions
    // can be narrowed to the owner.
    m_ready = m_dir.isValid() && root.mkpath(QStringLiteral("run")) &&
              QFile::setPermissions(runtimeFolder(),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
              QFile::copy(QString::fromUtf8(kRunnerProgramPath), programPath());
    if (m_ready && library == Library::StandIn) {
        // A failed copy makes the whole folder not ready. With Library::Missing even data/ is not
        // created.
        m_ready = root.mkpath(QStringLiteral("data")) &&
                  QFile::copy(QString::fromUtf8(kFakeAppLibraryPath),
                              root.filePath(QStringLiteral("data/") +
                                            QString::fromUtf8(kAppLibraryFileName)));
    }
}

QString ProgramFolder::programPath() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("velkora2"));
}

QString ProgramFolder::dataFolder() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("data"));
}

QString ProgramFolder::runtimeFolder() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("run"));
}

QProcessEnvironment ProgramFolder::environment() const {
    // Starts from the test's own environment; the inserts then replace any platform or runtime
    // folder set there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    return environment;
}

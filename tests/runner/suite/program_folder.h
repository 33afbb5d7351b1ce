#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A velkora2 laid out as installed, in a folder of its own: the program and,
// unless left out, data/ with the stand-in library under the application's
// file name. Its processes get a runtime folder of their own, so they meet
// each other but never another test's or a real instance.
class ProgramFolder {
public:
    enum class Library { StandIn, Missing };

    explicit ProgramFolder(Library library = Library::StandIn);

    bool isReady() const { return m_ready; }
    QString programPath() const;
    QString runtimeFolder() const;
    QString dataFolder() const;
    // The environment for this folder's processes: offscreen, its runtime folder.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

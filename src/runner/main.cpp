#include <QApplication>

#include "process_heap/process_heap.h"
#include "runner/app_library.h"
#include "runner/entrypoint_arguments.h"
#include "runner/platform/com_apartment.h"
#include "runner/platform/native_desktop.h"
#include "runner/runner_program.h"
#include "util/console.h"
#include "util/open_file_limit.h"

namespace {

// Every open box keeps a descriptor: a user with many businesses needs more
// than the usual soft limit.
void raiseOpenFileLimit() {
    if (const std::optional<OpenFileLimit::Change> change = OpenFileLimit::raiseToHard()) {
        const std::string text = OpenFileLimit::describe(*change);
        if (!text.empty()) {
            AppConsole::line(QStringLiteral("velkora2: ") + QString::fromStdString(text));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    velkora::setUpProcessHeap();
    NativeDesktop::attachDebugConsole();
    raiseOpenFileLimit();
    const ComApartment com;
    QApplication application(argc, argv);
    // The host window's close ends the program, not the last window's.
    QApplication::setQuitOnLastWindowClosed(false);
    RunnerProgram program(EntrypointArguments::collect(argc, argv),
                          NativeDesktop::instanceLocation(), AppLibrary::programDataFolder());
    return program.run();
}

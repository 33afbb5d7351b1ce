#include <QApplication>

#include "runner/app_library.h"
#include "runner/entrypoint_arguments.h"
#include "runner/platform/com_apartment.h"
#include "runner/platform/native_desktop.h"
#include "runner/runner_program.h"

int main(int argc, char** argv) {
    NativeDesktop::attachDebugConsole();
    const ComApartment com;
    QApplication application(argc, argv);
    // The host window's close ends the program, not the last window's.
    QApplication::setQuitOnLastWindowClosed(false);
    RunnerProgram program(EntrypointArguments::collect(argc, argv),
                          NativeDesktop::instanceLocation(), AppLibrary::programDataFolder());
    return program.run();
}

#include "runner/entrypoint_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <string_view>

namespace EntrypointArguments {

// The C runtime's argv has passed through the ANSI code page; the UTF-16
// command line, split the system's way, is what the user gave.
QStringList collect(int /*argc*/, const char* const* /*argv*/) {
    int count = 0;
    LPWSTR* parts = CommandLineToArgvW(GetCommandLineW(), &count);
    if (parts == nullptr) {
        return {};
    }
    std::vector<std::u16string> commandLine;
    commandLine.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::wstring_view part(parts[i]);
        commandLine.emplace_back(part.begin(), part.end());
    }
    LocalFree(parts);
    return fromUtf16(commandLine);
}

}  // namespace EntrypointArguments

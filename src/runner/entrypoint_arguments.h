// The launch arguments handed to the application: every argument after the
// program's path, as UTF-8. An argument that is not valid text arrives empty;
// the others are unaffected.
#pragma once

#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace EntrypointArguments {

// UTF-16 to UTF-8, refusing unpaired surrogates: a refused or empty text gives "".
std::string utf16ToUtf8(std::u16string_view text);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

// From a command line already split into UTF-16 arguments, the first being the program.
QStringList fromUtf16(const std::vector<std::u16string>& commandLine);

// From the C runtime's argv, whose texts are bytes expected to be UTF-8.
QStringList fromArgv(int argc, const char* const* argv);

// The arguments of this process, collected the platform's way.
QStringList collect(int argc, const char* const* argv);

}  // namespace EntrypointArguments

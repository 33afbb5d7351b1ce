/*
 * Here argv already holds the launch arguments, so it is passed on unchanged.
 */
#include "runner/entrypoint_arguments.h"

namespace EntrypointArguments {

QStringList collect(int argc, const char* const* argv) {
    return fromArgv(argc, argv);
}

}  // namespace EntrypointArguments

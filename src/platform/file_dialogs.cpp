#include "platform/file_dialogs.h"

#include "util/registry.h"

FileDialogs& FileDialogs::current() {
    return Registry::global().find<FileDialogs>();
}

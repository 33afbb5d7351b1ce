#pragma once

#include <memory>

#include "quorv/console_sink.h"
#include "quorv/dispatcher.h"
#include "quorv/file_system.h"

namespace quorv {

// What a store is built on; every field has a default.
struct QuorvOptions {
    // The files underneath; the real file system by default.
    std::shared_ptr<FileSystem> fileSystem;
    // Delivers change events later; by default they wait in a queue that
    // Quorv::processEvents() drains. An application posts them to its event loop.
    Dispatcher dispatcher;
    // Receives the store's console lines; standard output by default.
    ConsoleSink console;
};

}  // namespace quorv

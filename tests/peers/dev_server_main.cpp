// Runs the test application server on its own, seeded from a JSON file of
// collections ({"/corporation": [...], ...}) or a seed folder (see
// peers/dev_seed.h), so the program can be tried by hand against it. Stops on
// Ctrl+C or SIGTERM.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "peers/dev_seed.h"
#include "peers/peer_days.h"
#include "peers/test_app_server.h"

namespace {

int usage() {
    std::cerr << "usage: velkora_dev_server [--host 127.0.0.1] [--port 8080] "
                 "[--seed file.json|folder]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string seedFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        if (arg == "--host") {
            host = argv[++i];
        } else if (arg == "--port") {
            port = std::stoi(argv[++i]);
        } else if (arg == "--seed") {
            seedFile = argv[++i];
        } else {
            return usage();
        }
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // before the server's threads start

    try {
        TestAppServer server(host, port);
        if (!seedFile.empty()) {
            const std::chrono::sys_days today = peerLocalToday();
            // A seed folder says which day its dates were written for; a lone file is
            // taken as written for today.
            const std::filesystem::path seed(seedFile);
            const std::chrono::sys_days writtenFor =
                std::filesystem::exists(seed / "calendar.json") ? DevSeed::writtenFor(seed) : today;
            server.seedAll(
                DevSeed::withDatesNear(DevSeed::loadCollections(seed), writtenFor, today));
        }
        std::cout << "velkora_dev_server: listening on " << server.baseUrl() << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        std::cout << "velkora_dev_server: stopping" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "velkora_dev_server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

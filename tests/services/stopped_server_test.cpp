// A stopped test server's port stays refused: offline tests rely on it while
// other tests' servers come and go on the same machine.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "peers/test_app_server.h"

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// errno of binding (or, with `connect`, of connecting) a fresh socket; 0 on success.
int tryPort(int port, bool connect) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const auto* at = reinterpret_cast<const sockaddr*>(&address);
    const int result = connect ? ::connect(fd, at, sizeof(address)) : bind(fd, at, sizeof(address));
    const int error = result == 0 ? 0 : errno;
    close(fd);
    return error;
}

}  // namespace

TEST(StoppedTestServer, ItsPortRefusesConnectionsAndIsGivenToNoOtherUntilStartedAgain) {
    auto server = std::make_unique<TestAppServer>("127.0.0.1", 0);
    const int port = server->port();
    server->stop();
    EXPECT_EQ(tryPort(port, true), ECONNREFUSED);
    // Nothing else is bound there meanwhile...
    EXPECT_EQ(tryPort(port, false), EADDRINUSE);
    // ...but a server brought back on it answers.
    TestAppServer back("127.0.0.1", port);
    EXPECT_EQ(tryPort(port, true), 0);
    server.reset();
    EXPECT_EQ(tryPort(port, true), 0);
}

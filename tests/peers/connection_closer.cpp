#include "peers/connection_closer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <string>

namespace {

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return -1;
}

bool connects(int fd, int localPort, int remotePort) {
    sockaddr_storage local{};
    sockaddr_storage remote{};
    socklen_t localLength = sizeof(local);
    socklen_t remoteLength = sizeof(remote);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) != 0) {
        return false;
    }
    return portOf(local) == localPort && (remotePort < 0 || portOf(remote) == remotePort);
}

}  // namespace

bool closeTcpConnection(int localPort, int remotePort) {
    return closeTcpConnections(localPort, remotePort);
}

bool closeTcpConnections(int localPort, int remotePort) {
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) {
        return false;
    }
    bool closed = false;
    while (const dirent* entry = readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && connects(fd, localPort, remotePort)) {
            shutdown(fd, SHUT_RDWR);
            closed = true;
        }
    }
    closedir(fds);
    return closed;
}

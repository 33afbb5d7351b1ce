/*
 * Finds this process's TCP sockets by walking the open descriptors in Linux's /proc/self/fd and
 * comparing port numbers, then shuts the matching ones down. Separately it can hold a port by
 * binding a socket without listening on it, until the caller hands that descriptor back. Nothing
 * is remembered between calls.
 */
#include "peers/connection_closer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
    // getsockname fails for a descriptor that is no socket and getpeername for a listening one, so
    // the server's own listening socket on the port is left alone.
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
        // The entries "." and ".." read as 0 and are skipped together with the standard streams.
        if (fd > 2 && connects(fd, localPort, remotePort)) {
            // The descriptor stays open because its owner still has to close it; closing it here
            // could let the number be reused under the owner.
            shutdown(fd, SHUT_RDWR);
            closed = true;
        }
    }
    closedir(fds);
    return closed;
}

int holdPort(const char* host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host, &address.sin_addr) != 1) {
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof(yes));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void releasePort(int held) {
    if (held >= 0) {
        close(held);
    }
}

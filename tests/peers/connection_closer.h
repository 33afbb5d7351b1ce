#pragma once

// Shuts down this process's socket of the TCP connection between the two local
// ports, so the client sees the connection drop without an answer. The HTTP
// library gives its handlers no handle on the socket, hence the search.
bool closeTcpConnection(int localPort, int remotePort);

// Shuts down every connection accepted on `localPort` (-1 for the remote port
// matches any), so kept-alive connections end with the server.
bool closeTcpConnections(int localPort, int remotePort = -1);

// Binds `host`:`port` without listening, so connections to it are refused
// and no other server is given the port by the system while this is held;
// a server bound there again with SO_REUSEPORT (as the HTTP library binds)
// shares it. Answers the socket, -1 when it could not be bound.
int holdPort(const char* host, int port);
void releasePort(int held);

#pragma once

// Shuts down this process's socket of the TCP connection between the two local
// ports, so the client sees the connection drop without an answer. The HTTP
// library gives its handlers no handle on the socket, hence the search.
bool closeTcpConnection(int localPort, int remotePort);

// Shuts down every connection accepted on `localPort` (-1 for the remote port
// matches any), so kept-alive connections end with the server.
bool closeTcpConnections(int localPort, int remotePort = -1);

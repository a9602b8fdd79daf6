// The texts and addresses of socket targets: "xmlsocket://host:port" and
// "tlssocket://host:port" URLs, and whether an address is this machine's.
#pragma once

#include <cstdint>
#include <string>

class IPAddress;
class NetworkChangeMonitor;
class SocketAddress;

// The URL must start with `prefix` (any ASCII case) and hold exactly a host
// and a port from 1 to 65535. A numeric host (IPv6 in brackets) comes back
// in its canonical text, a name only when it is a valid host pattern.
bool parseSocketUrl(const char* url, const char* prefix, std::string& host, int32_t& port);
// The address of an IPv4 or IPv6 socket address; false for anything else.
bool ipAddressFromSocketAddress(const SocketAddress& socketAddress, IPAddress& address);
// Loopback and link-local addresses are local; others are asked of the
// player's network monitor (none: not local).
bool isLocalAddress(const NetworkChangeMonitor* monitor, const SocketAddress& address);

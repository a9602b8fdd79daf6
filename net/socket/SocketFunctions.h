// The free functions of the socket layer: name resolution, new descriptors
// and numeric address texts.
//
// SIGPIPE is left alone: every send passes MSG_NOSIGNAL instead, so writing
// to a connection the peer closed fails with EPIPE in this process only.
#pragma once

#include <netdb.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>

// What getaddrinfo needs to know of the socket the addresses are for.
enum class SocketKind { kStream = 1, kDatagram = 2 };

// getaddrinfo of host:port with `flags`; a host in square brackets is looked
// up without them, one with "[" and no closing "]" fails with EAI_FAIL (4)
// without a lookup, as does a null result. Returns getaddrinfo's code; the
// caller frees the list.
int resolveHostAddress(const char* host, int32_t port, int flags, addrinfo** result, SocketKind kind);
// A new descriptor, or -1. Family AF_UNSPEC tries IPv6 first, then IPv4.
int createPlatformSocket(int family, int type, int protocol);
// The numeric text of an IPv4 or IPv6 address with its port (host order)
// and family; any other family gives an empty text, port 0.
void formatSocketAddress(const sockaddr* raw, std::string& text, int32_t& port, int& family);
// The local or peer address of a descriptor; false (text empty, port 0) for
// -1 or a failed call.
bool getLocalAddressText(int descriptor, std::string& text, int32_t& port, int& family);
bool getPeerAddressText(int descriptor, std::string& text, int32_t& port, int& family);

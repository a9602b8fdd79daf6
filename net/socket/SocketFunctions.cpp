#include "net/socket/SocketFunctions.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>
#include <string>

int resolveHostAddress(const char* host, int32_t port, int flags, addrinfo** result, SocketKind kind) {
    if (result == nullptr || host == nullptr)
        return EAI_FAIL;
    *result = nullptr;
    std::string name(host);
    if (!name.empty() && name.front() == '[') {
        if (name.back() != ']' || name.size() < 2)
            return EAI_FAIL;
        name = name.substr(1, name.size() - 2);
    }
    addrinfo hints{};
    hints.ai_flags = flags;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = kind == SocketKind::kStream ? SOCK_STREAM : SOCK_DGRAM;
    hints.ai_protocol = kind == SocketKind::kStream ? IPPROTO_TCP : IPPROTO_UDP;
    const std::string service = std::to_string(port);
    return getaddrinfo(name.c_str(), service.c_str(), &hints, result);
}

int createPlatformSocket(int family, int type, int protocol) {
    if (family == AF_UNSPEC) {
        const int descriptor = ::socket(AF_INET6, type | SOCK_CLOEXEC, protocol);
        if (descriptor >= 0)
            return descriptor;
        family = AF_INET;
    }
    return ::socket(family, type | SOCK_CLOEXEC, protocol);
}

void formatSocketAddress(const sockaddr* raw, std::string& text, int32_t& port, int& family) {
    text.clear();
    port = 0;
    family = raw != nullptr ? raw->sa_family : AF_UNSPEC;
    char buffer[64] = {};
    if (family == AF_INET6) {
        const auto* address = reinterpret_cast<const sockaddr_in6*>(raw);
        if (inet_ntop(AF_INET6, &address->sin6_addr, buffer, sizeof buffer) != nullptr)
            text = buffer;
        port = ntohs(address->sin6_port);
    } else if (family == AF_INET) {
        const auto* address = reinterpret_cast<const sockaddr_in*>(raw);
        if (inet_ntop(AF_INET, &address->sin_addr, buffer, sizeof buffer) != nullptr)
            text = buffer;
        port = ntohs(address->sin_port);
    }
}

namespace {

bool addressText(int descriptor, bool peer, std::string& text, int32_t& port, int& family) {
    text.clear();
    port = 0;
    family = AF_UNSPEC;
    if (descriptor < 0)
        return false;
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    auto* raw = reinterpret_cast<sockaddr*>(&storage);
    if ((peer ? getpeername(descriptor, raw, &length) : getsockname(descriptor, raw, &length)) != 0)
        return false;
    formatSocketAddress(raw, text, port, family);
    return true;
}

}  // namespace

bool getLocalAddressText(int descriptor, std::string& text, int32_t& port, int& family) {
    return addressText(descriptor, false, text, port, family);
}

bool getPeerAddressText(int descriptor, std::string& text, int32_t& port, int& family) {
    return addressText(descriptor, true, text, port, family);
}

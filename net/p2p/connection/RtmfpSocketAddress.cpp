#include "net/p2p/connection/RtmfpSocketAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

RtmfpAddress toRtmfpAddress(const SocketAddress& address) {
    if (address.family() == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address.raw());
        return RtmfpAddress::fromBytes(reinterpret_cast<const uint8_t*>(&in->sin_addr), 4,
                                       ntohs(in->sin_port));
    }
    if (address.family() == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address.raw());
        return RtmfpAddress::fromBytes(reinterpret_cast<const uint8_t*>(&in6->sin6_addr), 16,
                                       ntohs(in6->sin6_port));
    }
    return RtmfpAddress();
}

SocketAddress toSocketAddress(const RtmfpAddress& address) {
    SocketAddress out;
    if (address.family() == P2PAddress::kFamilyIPv4) {
        sockaddr_in in = {};
        in.sin_family = AF_INET;
        in.sin_port = htons(address.port());
        std::memcpy(&in.sin_addr, address.addressBytes(), 4);
        out.set(&in, int32_t(sizeof in));
    } else if (address.family() == P2PAddress::kFamilyIPv6) {
        sockaddr_in6 in6 = {};
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(address.port());
        std::memcpy(&in6.sin6_addr, address.addressBytes(), 16);
        out.set(&in6, int32_t(sizeof in6));
    }
    return out;
}

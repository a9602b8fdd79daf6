#include "net/socket/SocketUrl.h"

#include <netinet/in.h>
#include <strings.h>

#include <cstring>

#include "net/NetworkChangeMonitor.h"
#include "net/PolicyFileManager.h"
#include "net/security/IPAddress.h"
#include "net/socket/SocketAddress.h"
#include "player/util/ZarvoString.h"

bool parseSocketUrl(const char* url, const char* prefix, std::string& host, int32_t& port) {
    host.clear();
    port = 0;
    const size_t prefixLength = std::strlen(prefix);
    if (url == nullptr || strncasecmp(url, prefix, prefixLength) != 0)
        return false;
    const char* rest = url + prefixLength;
    ZarvoString hostText;
    int32_t written = -1;
    const char* after = splitHostPort(rest, hostText, &written);
    if (after == nullptr || *after != '\0' || hostText.c_str() == nullptr || hostText.c_str()[0] == '\0')
        return false;
    // The port must be all digits up to the end: splitHostPort stops at any
    // other character.
    if (written < 1 || written > 65535)
        return false;
    IPAddress address;
    if (address.parse(hostText.c_str(), 1) != 0) {
        ZarvoString canonical;
        address.toText(canonical);
        host = canonical.c_str();
    } else if (isValidHostPattern(hostText.c_str())) {
        host = hostText.c_str();
    } else {
        return false;
    }
    port = written;
    return true;
}

bool ipAddressFromSocketAddress(const SocketAddress& socketAddress, IPAddress& address) {
    address.clear();
    if (!socketAddress.isValid())
        return false;
    ZarvoString text;
    if (socketAddress.family() == AF_INET6) {
        const auto* raw = reinterpret_cast<const sockaddr_in6*>(socketAddress.raw());
        const uint8_t* bytes = raw->sin6_addr.s6_addr;
        static const char kDigits[] = "0123456789abcdef";
        std::string written = "[";
        for (int group = 0; group < 8; group++) {
            if (group > 0)
                written += ':';
            for (int nibble = 0; nibble < 4; nibble++) {
                const uint8_t byte = bytes[2 * group + nibble / 2];
                written += kDigits[nibble % 2 == 0 ? byte >> 4 : byte & 15];
            }
        }
        written += ']';
        return address.parse(written.c_str(), 1) != 0;
    }
    if (socketAddress.family() == AF_INET) {
        const auto* raw = reinterpret_cast<const sockaddr_in*>(socketAddress.raw());
        formatIPv4(reinterpret_cast<const uint8_t*>(&raw->sin_addr.s_addr), text);
        return address.parse(text.c_str(), 0) != 0;
    }
    return false;
}

bool isLocalAddress(const NetworkChangeMonitor* monitor, const SocketAddress& address) {
    IPAddress ip;
    if (!ipAddressFromSocketAddress(address, ip))
        return false;
    if (ip.isLoopback() || ip.isLinkLocal())
        return true;
    return monitor != nullptr && monitor->isLocalAddress(address);
}

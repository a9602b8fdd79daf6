#include "net/p2p/connection/PeerInfoAddresses.h"

#include "net/p2p/connection/RtmfpSocketAddress.h"

bool isAnnouncedAddress(const SocketAddress& address) {
    const RtmfpAddress converted = toRtmfpAddress(address);
    if (!converted.isValid())
        return false;
    const uint8_t* bytes = converted.addressBytes();
    if (converted.family() == P2PAddress::kFamilyIPv4)
        // 127.0.0.0/8 is loopback, 169.254.0.0/16 link-local.
        return bytes[0] != 127 && !(bytes[0] == 169 && bytes[1] == 254);
    static const uint8_t kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    bool loopback = true;
    for (int i = 0; i < 16; ++i)
        loopback = loopback && bytes[i] == kLoopback6[i];
    // fe80::/10 is link-local.
    return !loopback && !(bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80);
}

std::vector<std::string> announcedAddressTexts(const std::vector<SocketAddress>& addresses) {
    std::vector<std::string> texts;
    for (const SocketAddress& address : addresses)
        if (isAnnouncedAddress(address))
            texts.push_back(toRtmfpAddress(address).toText());
    return texts;
}

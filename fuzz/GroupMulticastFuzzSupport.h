// What the IP multicast fuzz targets share: a socket provider that opens
// every multicast socket and remembers the registration it was given, and
// the sealing of a plaintext as a member of the group sends it: padded,
// enciphered and tagged with the keys of the group's canonical specifier.
#pragma once

#include <cstdint>
#include <string>

#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/support/P2PAes.h"
#include "net/p2p/support/P2PHmacSha256.h"
#include "net/p2p/support/P2PSha256.h"

namespace groupmulticastfuzz {

class RegisteringSockets final : public P2PMulticastSocketProvider {
public:
    int32_t openMulticastSocket(P2PGroupManager*, void*, const P2PAddress&, const P2PAddress*,
                                int32_t registrationId) override {
        lastRegistration = registrationId;
        return 1;
    }
    void closeMulticastSocket(P2PGroupManager*, void*, int32_t) override {}
    void sendMulticast(P2PGroupManager*, void*, const uint8_t*, uint32_t, const P2PAddress&) override {}

    int32_t lastRegistration = -1;
};

inline std::string sealForGroup(const std::string& canonical, std::string plain) {
    plain.resize((plain.size() + 15) / 16 * 16, '\0');
    uint8_t h1[32];
    P2PSha256::digest(canonical.data(), canonical.size(), h1);
    P2PAes aes;
    aes.setKey(h1, P2PAes::kKey128, 0);
    uint8_t iv[16] = {};
    auto* bytes = reinterpret_cast<uint8_t*>(plain.data());
    if (!plain.empty())
        aes.cbcEncrypt(iv, bytes, plain.size() / 16, bytes);
    uint8_t tag[32];
    P2PHmacSha256::mac(canonical.data(), canonical.size(), bytes, plain.size(), tag);
    return plain + std::string(reinterpret_cast<const char*>(tag), 8);
}

}  // namespace groupmulticastfuzz

#include "net/p2p/group/GroupSpecifier.h"

#include <cstring>

#include "net/p2p/group/P2PMulticastAddress.h"
#include "net/p2p/support/P2PSha256.h"
#include "net/p2p/support/Vlu.h"

namespace {

int specifierHexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The option list after "G:"; false for no "G:" or text that is not
// hexadecimal of even length.
bool decodeSpecifierText(const std::string& text, std::string* bytes) {
    if (text.size() < 2 || text[0] != 'G' || text[1] != ':' || (text.size() - 2) % 2 != 0)
        return false;
    bytes->clear();
    bytes->reserve((text.size() - 2) / 2);
    for (size_t i = 2; i < text.size(); i += 2) {
        const int high = specifierHexDigit(text[i]);
        const int low = specifierHexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes->push_back(char(high << 4 | low));
    }
    return true;
}

// Walks the option list, calling visit(type, value, length, beforeMarker)
// for every option that is not a marker; false for a list that does not
// read or a visit that fails. *markerOffset becomes the offset of the first
// marker (the whole length without one). Stops at the marker when asked.
template <class Visit>
bool walkSpecifierOptions(const std::string& list, bool stopAtMarker, size_t* markerOffset, Visit&& visit) {
    const auto* p = reinterpret_cast<const uint8_t*>(list.data());
    const uint8_t* const end = p + list.size();
    const uint8_t* const start = p;
    bool beforeMarker = true;
    *markerOffset = list.size();
    while (p < end) {
        uint64_t length = 0;
        const int lengthSize = vluRead(p, &length, end);
        if (lengthSize == 0)
            return false;
        if (length == 0) {
            if (beforeMarker) {
                *markerOffset = size_t(p - start);
                beforeMarker = false;
                if (stopAtMarker)
                    return true;
            }
            p += lengthSize;
            continue;
        }
        p += lengthSize;
        if (length > uint64_t(end - p))
            return false;
        uint64_t type = 0;
        const int typeSize = vluRead(p, &type, p + length);
        if (typeSize == 0)
            return false;
        if (!visit(type, p + typeSize, uint32_t(length - uint64_t(typeSize)), beforeMarker))
            return false;
        p += length;
    }
    return true;
}

bool readPasswordHash(const uint8_t* value, uint32_t length, GroupPasswordHash* out) {
    if (length < P2PSha256::kDigestSize)
        return false;
    const uint32_t saltLength = length - uint32_t(P2PSha256::kDigestSize);
    out->present = true;
    out->salt.assign(reinterpret_cast<const char*>(value), saltLength);
    out->hash.assign(reinterpret_cast<const char*>(value) + saltLength, P2PSha256::kDigestSize);
    return true;
}

bool passwordMatches(const GroupPasswordHash& hash, const std::string& password) {
    if (!hash.present)
        return true;
    P2PSha256 context;
    uint8_t digest[P2PSha256::kDigestSize];
    if (!context.update(hash.salt.data(), hash.salt.size()) ||
        !context.update(password.data(), password.size()) || !context.final(digest))
        return false;
    return std::memcmp(digest, hash.hash.data(), sizeof digest) == 0;
}

}  // namespace

GroupSpecifier::~GroupSpecifier() {
    for (P2PMulticastAddress* address : m_addresses)
        release(address);
}

bool GroupSpecifier::read(const std::string& text) {
    std::string list;
    if (!decodeSpecifierText(text, &list))
        return false;
    size_t markerOffset = 0;
    if (!walkSpecifierOptions(list, false, &markerOffset,
                              [this](uint64_t type, const uint8_t* value, uint32_t length, bool before) {
                                  return readOption(type, value, length, before);
                              }))
        return false;
    m_canonical = text.substr(0, 2 + 2 * markerOffset);
    if (!P2PSha256::digest(m_canonical.data(), m_canonical.size(), m_h1))
        return false;
    if (m_version == 2)
        return P2PSha256::digest(m_h1, sizeof m_h1, m_groupId) != 0;
    std::memcpy(m_groupId, m_h1, sizeof m_groupId);
    return true;
}

bool GroupSpecifier::readOption(uint64_t type, const uint8_t* value, uint32_t length, bool beforeMarker) {
    switch (type) {
    case kIPMulticastAddress: {
        P2PMulticastAddress* address = P2PMulticastAddress::fromValue(value, length);
        if (address == nullptr)
            return false;
        m_addresses.push_back(address);
        return true;
    }
    case kBootstrapPeer:
        m_bootstrap.emplace(reinterpret_cast<const char*>(value), length);
        return true;
    case kPublishPassword:
        m_publishPassword.assign(reinterpret_cast<const char*>(value), length);
        return true;
    case kPostingPassword:
        m_postingPassword.assign(reinterpret_cast<const char*>(value), length);
        return true;
    default: break;
    }
    if (!beforeMarker)
        return true;
    switch (type) {
    case kRouting:
    case kMulticast:
    case kReplication:
    case kPosting:
    case kServerChannel:
    case kPeerToPeerDisabled:
    case kMemberUpdates: m_flags.insert(type); return true;
    case kPublishHash: return readPasswordHash(value, length, &m_publishHash);
    case kPostingHash: return readPasswordHash(value, length, &m_postingHash);
    case kStreamKey: m_streamKeys.emplace(reinterpret_cast<const char*>(value), length); return true;
    case kVersion: {
        uint64_t version = 0;
        if (vluRead(value, &version, value + length) == 0 || version > kHighestVersion)
            return false;
        m_version = version;
        return true;
    }
    default: return true;
    }
}

std::string GroupSpecifier::groupIdText() const {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * sizeof m_groupId);
    for (uint8_t byte : m_groupId) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

bool GroupSpecifier::authorizes(bool publishing) const {
    if (publishing)
        return has(kMulticast) && passwordMatches(m_publishHash, m_publishPassword);
    return has(kPosting) && passwordMatches(m_postingHash, m_postingPassword);
}

int specifierKind(const std::string& text) {
    std::string list;
    if (!decodeSpecifierText(text, &list))
        return 0;
    size_t markerOffset = 0;
    bool peerToPeerDisabled = false;
    if (!walkSpecifierOptions(list, true, &markerOffset,
                              [&peerToPeerDisabled](uint64_t type, const uint8_t*, uint32_t, bool) {
                                  peerToPeerDisabled |= type == GroupSpecifier::kPeerToPeerDisabled;
                                  return true;
                              }))
        return 0;
    return peerToPeerDisabled ? 2 : 1;
}

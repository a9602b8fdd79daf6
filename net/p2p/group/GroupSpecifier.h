// GroupSpecifier: a group specifier text read into the group's services,
// password hashes and passwords, bootstrap peers, IP multicast addresses
// and stream keys, and the group identity derived from its canonical part
// (the text up to the first marker of its option list).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class P2PMulticastAddress;

struct GroupPasswordHash {
    bool present = false;
    std::string salt;
    std::string hash;  // 32 bytes: SHA-256 of the salt, then the password
};

class GroupSpecifier {
public:
    enum Option : uint64_t {
        kRouting = 0,
        kMulticast = 1,
        kReplication = 2,
        kPosting = 3,
        kPublishHash = 5,
        kPostingHash = 7,
        kIPMulticastAddress = 10,
        kBootstrapPeer = 11,
        kServerChannel = 12,
        kPeerToPeerDisabled = 13,
        kPublishPassword = 21,
        kPostingPassword = 23,
        kMemberUpdates = 27,
        kStreamKey = 33,
        kVersion = 127,
    };
    static constexpr uint64_t kHighestVersion = 2;

    GroupSpecifier() = default;
    ~GroupSpecifier();
    GroupSpecifier(const GroupSpecifier&) = delete;
    GroupSpecifier& operator=(const GroupSpecifier&) = delete;

    // False on the first fault: no "G:", hexadecimal
    // that does not decode, an option list that does not read, a password
    // hash under 32 bytes, a refused IP multicast address, a version above 2.
    bool read(const std::string& text);

    bool has(Option flag) const { return m_flags.count(flag) != 0; }
    uint64_t version() const { return m_version; }
    // The text up to the first marker, "G:" included.
    const std::string& canonicalText() const { return m_canonical; }
    // SHA-256 of the canonical text.
    const uint8_t* h1() const { return m_h1; }
    // H1 for version 1, SHA-256 of H1 for version 2; its text is the
    // lower-case hexadecimal, the group's name in its manager.
    const uint8_t* groupId() const { return m_groupId; }
    std::string groupIdText() const;

    // Whether a handle may publish (posting: false) with this specifier:
    // the service is on and, when a hash is given, the password matches it.
    bool authorizes(bool publishing) const;

    const std::vector<P2PMulticastAddress*>& multicastAddresses() const { return m_addresses; }
    const std::set<std::string>& bootstrapPeers() const { return m_bootstrap; }
    const std::set<std::string>& streamKeys() const { return m_streamKeys; }

private:
    bool readOption(uint64_t type, const uint8_t* value, uint32_t length, bool beforeMarker);

    std::set<uint64_t> m_flags;
    uint64_t m_version = 1;
    std::string m_canonical;
    uint8_t m_h1[32] = {};
    uint8_t m_groupId[32] = {};
    GroupPasswordHash m_publishHash;
    GroupPasswordHash m_postingHash;
    std::string m_publishPassword;
    std::string m_postingPassword;
    std::vector<P2PMulticastAddress*> m_addresses;  // retained
    std::set<std::string> m_bootstrap;
    std::set<std::string> m_streamKeys;
};

// 0 when the text is no specifier (no "G:", or the options up to the first
// marker do not read); 2 when peer-to-peer is disabled before the marker;
// 1 otherwise. The options after the marker are not looked at.
int specifierKind(const std::string& text);

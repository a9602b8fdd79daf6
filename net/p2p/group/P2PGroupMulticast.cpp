// A group's IP multicast: its keys, its addresses, the membership
// announcements and the datagrams heard on the addresses' sockets.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/MulticastStreamEnds.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/group/P2PMulticastAddress.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/P2PRingId.h"
#include "net/p2p/support/Vlu.h"

namespace {

enum MulticastOption : uint64_t {
    kFragmentsStream = 1,
    kStreamFragment = 13,
    kMemberFingerprint = 26,
    kIntroducedMember = 27,
    kStreamKey = 33,
    kFastAnnouncer = 42,
};

constexpr uint32_t kAnnouncementPeriod = 1000;

void appendMulticastOption(std::string* out, uint64_t type, const std::string& value) {
    uint8_t typeBytes[10];
    const int typeLength = vluWrite(type, typeBytes);
    uint8_t lengthBytes[10];
    const int lengthLength = vluWrite(uint64_t(typeLength) + value.size(), lengthBytes);
    out->append(reinterpret_cast<const char*>(lengthBytes), size_t(lengthLength));
    out->append(reinterpret_cast<const char*>(typeBytes), size_t(typeLength));
    out->append(value);
}

// The discriminator bytes that name a fingerprint's endpoint; empty when
// they cannot be made.
std::string discriminatorOfFingerprint(const uint8_t* fingerprint, uint32_t length) {
    P2PEndpointDiscriminator discriminator;
    P2PBuffer serialized;
    if (!discriminator.setFingerprint(fingerprint, length) || !serialized.setLength(0) ||
        !discriminator.serialize(&serialized))
        return std::string();
    return std::string(reinterpret_cast<const char*>(serialized.data()), serialized.length());
}

}  // namespace

bool P2PGroup::setMulticastKeys(const uint8_t* h1, const std::string& canonicalText) {
    return m_encrypt.setKey(h1, P2PAes::kKey128, 0) && m_decrypt.setKey(h1, P2PAes::kKey128, 1) &&
           m_tagKey.setKey(canonicalText.data(), canonicalText.size());
}

void P2PGroup::addMulticastAddresses(const std::vector<P2PMulticastAddress*>& addresses) {
    if (isClosed() || m_manager == nullptr)
        return;
    bool added = false;
    for (P2PMulticastAddress* address : addresses) {
        auto place = std::lower_bound(m_addresses.begin(), m_addresses.end(), address,
                                      [](const P2PMulticastAddress* a, const P2PMulticastAddress* b) {
                                          return P2PMulticastAddress::compare(*a, *b) < 0;
                                      });
        if (place != m_addresses.end() && P2PMulticastAddress::equal(**place, *address))
            continue;
        // A specifier's address is its own object: the group keeps it.
        m_addresses.insert(place, static_cast<P2PMulticastAddress*>(retain(address)));
        address->setGroup(this);
        m_manager->registerMulticastAddress(address);
        added = true;
    }
    if (added && has(kMemberUpdatesEnabled)) {
        m_fastAnnouncementsLeft = kFastAnnouncements;
        scheduleAnnouncement(20, 60);
    }
}

void P2PGroup::unregisterMulticastAddresses() {
    std::vector<P2PMulticastAddress*> addresses;
    addresses.swap(m_addresses);
    for (P2PMulticastAddress* address : addresses) {
        if (m_manager)
            m_manager->unregisterMulticastAddress(address);
        address->setGroup(nullptr);
        release(address);
    }
}

uint32_t P2PGroup::randomBelow(uint32_t width) {
    uint32_t value = 0;
    m_core->instance()->getCrypto()->randomBytes(reinterpret_cast<uint8_t*>(&value), sizeof value);
    return value % width;
}

void P2PGroup::scheduleAnnouncement(uint32_t lowest, uint32_t width) {
    m_announcementTimer.start(m_core->instance(), lowest + randomBelow(width), onAnnouncementTimer, this);
}

void P2PGroup::onAnnouncementTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* group = static_cast<P2PGroup*>(context);
    group->m_announcementTimer.fired();
    group->announce();
}

bool P2PGroup::sealDatagram(std::string* packet) {
    packet->resize((packet->size() + P2PAes::kBlockSize - 1) / P2PAes::kBlockSize * P2PAes::kBlockSize, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(packet->data());
    uint8_t iv[P2PAes::kBlockSize] = {};
    if (!m_encrypt.cbcEncrypt(iv, bytes, packet->size() / P2PAes::kBlockSize, bytes))
        return false;
    uint8_t tag[32];
    m_tagKey.restart();
    if (!m_tagKey.update(bytes, packet->size()) || !m_tagKey.final(tag))
        return false;
    packet->append(reinterpret_cast<const char*>(tag), kTagSize);
    return true;
}

void P2PGroup::announce() {
    if (isClosed() || m_manager == nullptr)
        return;
    std::string packet;
    appendMulticastOption(&packet, kMemberFingerprint, m_manager->ownFingerprint());
    const bool fast = m_fastAnnouncementsLeft > 0;
    if (fast) {
        appendMulticastOption(&packet, kFastAnnouncer, std::string());
        m_fastAnnouncementsLeft--;
    }
    if (sealDatagram(&packet)) {
        // Addresses with a source are for receiving only.
        for (const P2PMulticastAddress* address : m_addresses)
            if (address->sourceAddress() == nullptr)
                m_manager->sendMulticast(reinterpret_cast<const uint8_t*>(packet.data()), uint32_t(packet.size()),
                                         address->groupAddress());
    }
    m_announcementsToSkip = 0;
    if (m_fastAnnouncementsLeft > 0)
        m_announcementTimer.start(m_core->instance(), kAnnouncementPeriod, onAnnouncementTimer, this);
    else
        scheduleAnnouncement(25000, 5000);
}

void P2PGroup::receiveMulticast(const uint8_t* datagram, uint32_t length, const RtmfpAddress& from) {
    if (isClosed() || datagram == nullptr || length < kTagSize || length > kLongestDatagram ||
        (length - kTagSize) % P2PAes::kBlockSize != 0)
        return;
    const uint32_t cipherLength = length - kTagSize;
    uint8_t tag[32];
    m_tagKey.restart();
    if (!m_tagKey.update(datagram, cipherLength) || !m_tagKey.final(tag) ||
        std::memcmp(tag, datagram + cipherLength, kTagSize) != 0)
        return;
    std::string plain(cipherLength, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(plain.data());
    uint8_t iv[P2PAes::kBlockSize] = {};
    if (cipherLength > 0 && !m_decrypt.cbcDecrypt(iv, datagram, cipherLength / P2PAes::kBlockSize, bytes))
        return;

    // The group stays whole while what the datagram brings reaches the
    // handles, which may close it.
    retain(this);
    bool fastAnnouncer = false;
    bool ownPacket = false;
    bool haveFragmentsStream = false;
    std::string fragmentsStream;
    std::vector<MulticastPiece> fragments;
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + cipherLength;
    while (p < end && !isClosed()) {
        uint64_t optionLength = 0;
        const int lengthSize = vluRead(p, &optionLength, end);
        if (lengthSize == 0)
            break;
        p += lengthSize;
        if (optionLength == 0)
            continue;
        if (optionLength > uint64_t(end - p))
            break;
        uint64_t type = 0;
        const int typeSize = vluRead(p, &type, p + optionLength);
        if (typeSize == 0)
            break;
        const uint8_t* value = p + typeSize;
        const auto valueLength = uint32_t(optionLength - uint64_t(typeSize));
        p += optionLength;
        if (type == kFastAnnouncer) {
            fastAnnouncer = true;
        } else if (type == kFragmentsStream) {
            fragmentsStream.assign(reinterpret_cast<const char*>(value), valueLength);
            haveFragmentsStream = true;
        } else if (type == kStreamFragment) {
            fragments.push_back({value, valueLength});
        } else if (type == kStreamKey && has(kMulticastEnabled) && trackedStreamCount() < kMulticastStreamLimit) {
            // A stream key as the specifier's are: the stream's description.
            m_core->streamFromMetadata(value, valueLength);
        } else if (type == kIntroducedMember && has(kMemberUpdatesEnabled)) {
            // Only a hint, reached through the server when there is one.
            addNeighbourByFingerprint(std::string(reinterpret_cast<const char*>(value), valueLength), 2);
        } else if (type == kMemberFingerprint && has(kMemberUpdatesEnabled)) {
            const std::string discriminator = discriminatorOfFingerprint(value, valueLength);
            P2PRingId address;
            if (discriminator.empty() ||
                !m_core->instance()->getCrypto()->addressOf(reinterpret_cast<const uint8_t*>(discriminator.data()),
                                                            uint32_t(discriminator.size()), &address))
                continue;
            if (P2PRingId::equal(address, m_core->getOwnGroupAddress())) {
                ownPacket = true;
                continue;
            }
            const int mode = m_membersAdded < kMembersAddedAsNeighbours ? 0 : 2;
            if (mode == 0)
                m_membersAdded++;
            m_core->addPeer(discriminator, {from}, mode);
            if (m_announcementsToSkip > 0)
                m_announcementsToSkip--;
            else if (m_fastAnnouncementsLeft == 0 && m_announcementTimer.running())
                scheduleAnnouncement(15000, 15000);
        }
    }
    if (fastAnnouncer && !ownPacket && m_fastAnnouncementsLeft == 0 && m_announcementTimer.running()) {
        scheduleAnnouncement(125, 375);
        m_announcementsToSkip = 5;
    }
    if (haveFragmentsStream && !fragments.empty() && !isClosed())
        receiveMulticastFragments(fragmentsStream, fragments.data(), fragments.size());
    release(this);
}

void P2PGroup::receiveMulticastFragments(const std::string& key, const MulticastPiece* pieces, size_t count) {
    MulticastStream* stream = m_core->findStream(key);
    // A member's own stream takes no fragments from outside.
    if (stream == nullptr || stream->isOrigin())
        return;
    retain(stream);
    auto* remote = static_cast<RemoteMulticastStream*>(stream);
    for (size_t i = 0; i < count && !isClosed(); ++i) {
        remote->readFragment(pieces[i].bytes, pieces[i].length);
        // A fragment may end the stream, and with it its record.
        auto received = m_multicastReceived.find(stream);
        if (received != m_multicastReceived.end()) {
            received->second->fragments++;
            received->second->bytes += pieces[i].length;
            received->second->rate.add(pieces[i].length, m_core->getInstance()->now());
        }
    }
    release(stream);
}

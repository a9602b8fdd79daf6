#include "net/p2p/rtmfp/P2PTurnClient.h"

#include <cstdlib>
#include <cstring>

#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/session/P2PCryptoAdapter.h"

namespace {

// Message types.
constexpr uint16_t kAllocateRequest = 0x0003;
constexpr uint16_t kRefreshRequest = 0x0004;
constexpr uint16_t kSendIndication = 0x0016;
constexpr uint16_t kDataIndication = 0x0017;
constexpr uint16_t kAllocateSuccess = 0x0103;
constexpr uint16_t kRefreshSuccess = 0x0104;
// Both bits of the class: success 0x0100, error 0x0110.
constexpr uint16_t kResponseClass = 0x0100;
// Attributes.
constexpr uint16_t kErrorCode = 0x0009;
constexpr uint16_t kLifetime = 0x000D;
constexpr uint16_t kXorPeerAddress = 0x0012;
constexpr uint16_t kData = 0x0013;
constexpr uint16_t kXorRelayedAddress = 0x0016;
constexpr uint16_t kRequestedAddressFamily = 0x0017;
constexpr uint16_t kRequestedTransport = 0x0019;
constexpr uint16_t kSoftware = 0x8022;

constexpr uint32_t kHeaderSize = 20;
constexpr uint8_t kUdp = 17;
constexpr uint8_t kStunIPv4 = 1;
constexpr uint8_t kStunIPv6 = 2;
// Past an hour of lifetime the refresh still comes within the hour.
constexpr uint32_t kLongLifetime = 3600;
constexpr uint32_t kLongRefreshDelay = 3151000;

uint16_t read16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace

P2PTurnClient::P2PTurnClient(RtmfpInstance* instance, P2PTurnSocketListener* listener, void* argument)
    : m_instance(instance), m_listener(listener), m_argument(argument) {
    if (!instance || !listener)
        std::abort();
    uint8_t seed[8] = {};
    // Transaction IDs only need to differ; a failed draw leaves them
    // counting from 0.
    if (instance->getCrypto()->randomBytes(seed, sizeof seed))
        for (uint8_t byte : seed)
            m_transaction = m_transaction << 8 | byte;
}

P2PTurnClient::~P2PTurnClient() {
    close();
}

void P2PTurnClient::dropTimer(P2PCallbackTimer*& timer) {
    if (timer) {
        timer->cancel();
        release(timer);
        timer = nullptr;
    }
}

int P2PTurnClient::setServer(const uint8_t* address, uint8_t family) {
    if ((m_flags & kClosed) || (family != P2PAddress::kFamilyIPv4 && family != P2PAddress::kFamilyIPv6))
        return 0;
    stop();
    if (!address) {
        m_hasServer = false;
        return 1;
    }
    if (!m_server.setSockaddr(address))
        return 0;
    m_hasServer = true;
    m_family = family;
    m_requestTimer = m_instance->createTimer(0, kRequestInterval, onRequestTimer, this, false);
    return m_requestTimer != nullptr;
}

int P2PTurnClient::setSoftwareName(const char* text) {
    m_software.setLength(0);
    if (!text)
        return 1;
    const size_t length = strlen(text);
    if (length > kMaxSoftwareName)
        return 0;
    return m_software.append(text, uint32_t(length));
}

void P2PTurnClient::stop() {
    dropTimer(m_requestTimer);
    dropTimer(m_allocationTimer);
    m_hasRelayed = false;
    if (m_flags & kAllocated) {
        sendRequest(true);
        m_flags &= uint8_t(~kAllocated);
    }
}

void P2PTurnClient::close() {
    if (m_flags & kClosed)
        return;
    stop();
    m_flags |= kClosed;
}

void P2PTurnClient::onRequestTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* client = static_cast<P2PTurnClient*>(context);
    if (!client->m_allocationTimer)
        client->m_allocationTimer =
            client->m_instance->createTimer(kAllocationTimeout, 0, onAllocationTimer, client, false);
    client->sendRequest(false);
}

void P2PTurnClient::onAllocationTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* client = static_cast<P2PTurnClient*>(context);
    retain(client);
    dropTimer(client->m_allocationTimer);
    client->m_flags &= uint8_t(~kAllocated);
    client->stop();
    client->m_listener->onAllocationFailed(client, client->m_argument);
    release(client);
}

void P2PTurnClient::beginMessage(P2PBuffer* out, uint16_t type) {
    uint8_t header[kHeaderSize];
    put16(header, uint16_t(type & 0x3FFF));
    put16(header + 2, 0);
    put32(header + 4, kMagicCookie);
    put32(header + 8, uint32_t(m_transaction >> 32));
    put32(header + 12, uint32_t(m_transaction >> 32));
    put32(header + 16, uint32_t(m_transaction));
    m_transaction++;
    out->setLength(0);
    out->append(header, sizeof header);
}

void P2PTurnClient::appendAttribute(P2PBuffer* out, uint16_t type, const void* value, uint32_t length) {
    uint8_t header[4];
    put16(header, type);
    put16(header + 2, uint16_t(length));
    out->append(header, 4);
    out->append(value, length);
    const uint32_t padding = (4 - length % 4) % 4;
    out->append(nullptr, padding);  // the buffer lengthens with zeros
}

void P2PTurnClient::appendXorAddress(P2PBuffer* out, uint16_t type, const P2PAddress& address) {
    // The transaction ID is the one of the message being written.
    const uint8_t* mask = out->data() + 4;
    uint8_t value[20] = {};
    const bool v6 = address.family() == P2PAddress::kFamilyIPv6;
    value[1] = v6 ? kStunIPv6 : kStunIPv4;
    put16(value + 2, uint16_t(address.port() ^ (kMagicCookie >> 16)));
    const uint32_t count = v6 ? 16 : 4;
    const uint8_t* bytes = address.addressBytes();
    for (uint32_t i = 0; i < count; i++)
        value[4 + i] = uint8_t(bytes[i] ^ mask[i]);
    appendAttribute(out, type, value, 4 + count);
}

int P2PTurnClient::readXorAddress(const uint8_t* message, const uint8_t* value, uint32_t length, P2PAddress* out) {
    if (length < 2)
        return 0;
    const uint8_t stunFamily = value[1];
    const bool v6 = stunFamily == kStunIPv6;
    if ((stunFamily != kStunIPv4 && !v6) || length < (v6 ? 20u : 8u))
        return 0;
    uint8_t raw[P2PAddress::kIPv6Length] = {};
    raw[1] = v6 ? P2PAddress::kFamilyIPv6 : P2PAddress::kFamilyIPv4;
    const uint32_t count = v6 ? 16 : 4;
    uint8_t* address = raw + (v6 ? 8 : 4);
    for (uint32_t i = 0; i < count; i++)
        address[i] = uint8_t(value[4 + i] ^ message[4 + i]);
    return out->setSockaddr(raw) && out->setPort(uint16_t(read16(value + 2) ^ (kMagicCookie >> 16)));
}

void P2PTurnClient::finishAndSend(P2PBuffer* out) {
    put16(out->data() + 2, uint16_t(out->length() - kHeaderSize));
    uint8_t to[P2PAddress::kIPv6Length];
    size_t toLength = sizeof to;
    if (m_server.copySockaddr(to, &toLength))
        m_listener->sendDatagram(this, m_argument, out->data(), out->length(), to, uint32_t(toLength));
}

void P2PTurnClient::sendRequest(bool releaseAllocation) {
    P2PBuffer message;
    if (m_flags & kAllocated) {
        beginMessage(&message, kRefreshRequest);
        if (releaseAllocation) {
            const uint8_t zero[4] = {};
            appendAttribute(&message, kLifetime, zero, 4);
        }
    } else {
        beginMessage(&message, kAllocateRequest);
        const uint8_t transport[4] = {kUdp, 0, 0, 0};
        appendAttribute(&message, kRequestedTransport, transport, 4);
        if (m_family == P2PAddress::kFamilyIPv6) {
            const uint8_t family[4] = {kStunIPv6, 0, 0, 0};
            appendAttribute(&message, kRequestedAddressFamily, family, 4);
        }
        if (m_software.length())
            appendAttribute(&message, kSoftware, m_software.data(), m_software.length());
    }
    std::memcpy(m_lastRequest, message.data() + 8, sizeof m_lastRequest);
    finishAndSend(&message);
}

int P2PTurnClient::sendTo(const uint8_t* bytes, uint32_t length, const uint8_t* peer) {
    P2PAddress peerAddress;
    if (!(m_flags & kAllocated) || !peer || !bytes || !peerAddress.setSockaddr(peer))
        return 0;
    const uint32_t addressAttribute = peerAddress.family() == P2PAddress::kFamilyIPv6 ? 24 : 12;
    if (length > kMaxMessageLength - addressAttribute - 4 - 3)
        return 0;
    P2PBuffer message;
    beginMessage(&message, kSendIndication);
    appendXorAddress(&message, kXorPeerAddress, peerAddress);
    appendAttribute(&message, kData, bytes, length);
    finishAndSend(&message);
    return 1;
}

int P2PTurnClient::relayedAddress(uint8_t* out, size_t* length) const {
    return m_hasRelayed && out && length && m_relayed.copySockaddr(out, length);
}

void P2PTurnClient::receive(const uint8_t* bytes, uint32_t length, const uint8_t* from, uint32_t fromLength,
                            int extra) {
    if (!bytes)
        return;
    const bool stun = length >= kHeaderSize && bytes[0] <= 63 && read16(bytes + 2) % 4 == 0 &&
                      read32(bytes + 4) == kMagicCookie;
    if (!stun) {
        m_listener->onDatagram(this, m_argument, bytes, length, from, fromLength, extra);
        return;
    }
    // A STUN message is at least its header (the test above).
    const uint32_t body = length - kHeaderSize;
    if ((m_flags & kClosed) || !m_requestTimer || read16(bytes + 2) > body)
        return;
    P2PAddress sender;
    if (!from || !m_hasServer || !sender.setSockaddr(from) || !sender.equal(&m_server))
        return;
    retain(this);
    handleMessage(bytes, kHeaderSize + read16(bytes + 2));
    release(this);
}

void P2PTurnClient::handleMessage(const uint8_t* bytes, uint32_t length) {
    const uint16_t type = read16(bytes);
    if ((type & kResponseClass) && std::memcmp(bytes + 8, m_lastRequest, sizeof m_lastRequest) != 0)
        return;
    bool hasError = false, hasPeer = false, hasRelayed = false;
    uint32_t lifetime = 0;
    const uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    P2PAddress peer, relayed;
    uint32_t offset = kHeaderSize;
    while (offset <= length && length - offset >= 4) {
        const uint16_t attribute = read16(bytes + offset);
        const uint32_t valueLength = read16(bytes + offset + 2);
        const uint8_t* value = bytes + offset + 4;
        // What follows the attribute's type and length.
        const uint32_t left = length - offset - 4;
        if (valueLength > left)
            return;
        switch (attribute) {
        case kErrorCode:
            if (valueLength >= 4)
                hasError = true;
            break;
        case kLifetime:
            if (valueLength >= 4)
                lifetime = read32(value);
            break;
        case kXorPeerAddress:
            if (!readXorAddress(bytes, value, valueLength, &peer))
                return;
            hasPeer = true;
            break;
        case kXorRelayedAddress:
            if (!readXorAddress(bytes, value, valueLength, &relayed))
                return;
            hasRelayed = true;
            break;
        case kData:
            data = value;
            dataLength = valueLength;
            break;
        default:
            break;
        }
        const uint32_t padded = (valueLength + 3) & ~3u;
        offset += 4 + (padded < left ? padded : left);
    }
    if (hasError)
        return;
    if (type == kDataIndication) {
        if (hasPeer && data) {
            uint8_t from[P2PAddress::kIPv6Length];
            size_t fromLength = sizeof from;
            peer.copySockaddr(from, &fromLength);
            m_listener->onDatagram(this, m_argument, data, dataLength, from, uint32_t(fromLength), 0);
        }
        return;
    }
    if (type != kAllocateSuccess && type != kRefreshSuccess)
        return;
    if (type == kAllocateSuccess && !(m_flags & kAllocated)) {
        // An allocation without a relayed address would be of no use.
        if (!hasRelayed)
            return;
        m_flags |= kAllocated;
        m_relayed.assign(&relayed);
        m_hasRelayed = true;
        dropTimer(m_allocationTimer);
        m_listener->onAllocated(this, m_argument);
        if ((m_flags & kClosed) || !m_requestTimer)
            return;
    }
    if (!(m_flags & kAllocated))
        return;
    const uint32_t delay = lifetime > kLongLifetime ? kLongRefreshDelay : (lifetime * 7 / 8) * 1000 + 1000;
    m_requestTimer->reschedule(delay);
    dropTimer(m_allocationTimer);
}

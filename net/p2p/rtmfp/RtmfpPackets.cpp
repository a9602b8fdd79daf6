// The packet layer of RtmfpInstance: received datagrams deciphered into
// chunks, outgoing packets assembled chunk by chunk and sealed, cookies,
// and the responder's half of the handshake that needs no session yet.
#include <algorithm>
#include <cstring>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/KeyingJob.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpPlatform.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/StartupSession.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/support/P2PAlloc.h"
#include "net/p2p/support/Vlu.h"

namespace {

uint32_t littleEndianWord(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void appendVluTo(std::string* out, uint64_t value) {
    uint8_t bytes[10];
    const int length = vluWrite(value, bytes);
    out->append(reinterpret_cast<const char*>(bytes), size_t(length));
}

}  // namespace

void RtmfpInstance::receivePacket(const uint8_t* data, uint32_t length, const RtmfpAddress& address,
                                  int interfaceIndex) {
    if (!data || length <= 3)
        return;
    uint8_t head[12] = {};
    std::memcpy(head, data, std::min<uint32_t>(length, 12));
    const uint32_t id = littleEndianWord(head) ^ littleEndianWord(head + 4) ^ littleEndianWord(head + 8);
    SessionBase* session = id == 0 ? static_cast<SessionBase*>(m_startup) : sessionById(id);
    if (!session)
        return;
    m_datagramsTaken++;
    retain(session);
    uint32_t plain = 0;
    if (m_crypto->decrypt(session->keyForPacket(id), data + 4, length - 4, m_in, kPacketCapacity, &plain) &&
        plain > 0) {
        m_inLength = plain;
        m_inFlags = m_in[0];
        m_inCursor = 1;
        bool whole = true;
        if (m_inFlags & 0x08) {
            if (m_inLength - m_inCursor < 2)
                whole = false;
            else
                m_inTimestamp = uint16_t(m_in[m_inCursor] << 8 | m_in[m_inCursor + 1]), m_inCursor += 2;
        }
        if (whole && (m_inFlags & 0x04)) {
            if (m_inLength - m_inCursor < 2)
                whole = false;
            else
                m_inEcho = uint16_t(m_in[m_inCursor] << 8 | m_in[m_inCursor + 1]), m_inCursor += 2;
        }
        if (whole)
            session->onPacket(address, id, interfaceIndex);
    } else {
        session->onUndecryptablePacket(address, interfaceIndex, data, length);
    }
    release(session);
}

const uint8_t* RtmfpInstance::readChunk(uint8_t* type, uint32_t* length) {
    *type = 0;
    *length = 0;
    if (m_inCursor > m_inLength || m_inLength - m_inCursor < 3)
        return nullptr;
    const uint8_t* chunk = m_in + m_inCursor;
    const uint32_t declared = uint32_t(chunk[1] << 8 | chunk[2]);
    *type = chunk[0];
    if (chunk[0] == 0x00 || chunk[0] == 0xff)
        return nullptr;
    // What the packet holds past this chunk's three header bytes.
    const uint32_t left = m_inLength - m_inCursor - 3;
    if (declared > left)
        return nullptr;
    *length = declared;
    m_inCursor += 3 + declared;
    return chunk + 3;
}

bool RtmfpInstance::beginPacket(uint32_t maxLength, bool startup) {
    // In a burst the packet is built in the next free place, where it may
    // wait for its cipher.
    if (m_inBurst) {
        if (!m_burst)
            m_burst.reset(new BurstPacket[kBurstPackets]);
        m_out = m_burst[m_burstCount].plain;
    } else {
        m_out = m_packet;
    }
    m_outOpen = true;
    m_inChunk = false;
    m_outUsed = 0;
    m_outEcho = 0;
    if (startup) {
        m_outFlags = 0x0B;
        m_outMax = kStartupPacketLimit;
    } else {
        m_outFlags = 0x08;
        m_outMax = std::min<uint32_t>(maxLength, kPacketCapacity);
    }
    return true;
}

uint32_t RtmfpInstance::packetRoom() const {
    return m_outOpen ? m_outMax - m_outUsed : 0;
}

bool RtmfpInstance::beginChunk(uint32_t type) {
    if (!m_outOpen || type > 255 || packetRoom() < 3)
        return false;
    m_chunkStart = m_outUsed;
    uint8_t* at = m_out + kHeadroom + m_outUsed;
    at[0] = uint8_t(type);
    at[1] = 0;
    at[2] = 0;
    m_outUsed += 3;
    m_inChunk = true;
    return true;
}

bool RtmfpInstance::append(const void* data, uint32_t length) {
    if (!m_outOpen || (!data && length) || length > packetRoom())
        return false;
    if (length)
        std::memcpy(m_out + kHeadroom + m_outUsed, data, length);
    m_outUsed += length;
    return true;
}

bool RtmfpInstance::appendToChunk(const void* data, uint32_t length) {
    if (!m_inChunk || !append(data, length))
        return false;
    const uint32_t payload = chunkPayloadLength();
    m_out[kHeadroom + m_chunkStart + 1] = uint8_t(payload >> 8);
    m_out[kHeadroom + m_chunkStart + 2] = uint8_t(payload);
    return true;
}

bool RtmfpInstance::appendVlu(uint64_t value) {
    uint8_t bytes[10];
    const int length = vluWrite(value, bytes);
    return appendToChunk(bytes, uint32_t(length));
}

uint32_t RtmfpInstance::chunkPayloadLength() const {
    return m_inChunk ? m_outUsed - m_chunkStart - 3 : 0;
}

void RtmfpInstance::cancelChunk() {
    if (m_inChunk) {
        m_outUsed = m_chunkStart;
        m_inChunk = false;
    }
}

uint32_t RtmfpInstance::writePacketHeader() {
    m_outOpen = false;
    m_inChunk = false;
    uint32_t start = kHeadroom;
    if (m_outFlags & 0x04) {
        m_out[--start] = uint8_t(m_outEcho);
        m_out[--start] = uint8_t(m_outEcho >> 8);
    }
    if (m_outFlags & 0x08) {
        const uint16_t timestamp = uint16_t(now() / 4);
        m_out[--start] = uint8_t(timestamp);
        m_out[--start] = uint8_t(timestamp >> 8);
    }
    m_out[--start] = m_outFlags;
    return start;
}

uint32_t RtmfpInstance::scrambleSessionId(uint8_t* datagram, uint32_t encrypted, uint32_t farSessionId) {
    if (4 + encrypted <= 11)
        std::memset(datagram + 4 + encrypted, 0, 8);
    for (int k = 0; k < 4; ++k)
        datagram[k] = uint8_t(farSessionId >> (8 * k)) ^ datagram[4 + k] ^ datagram[8 + k];
    return 4 + encrypted;
}

uint32_t RtmfpInstance::finishPacket(P2PSessionCrypto* crypto, uint32_t farSessionId) {
    if (!m_outOpen)
        return 0;
    const uint32_t start = writePacketHeader();
    const uint32_t plain = kHeadroom - start + m_outUsed;
    uint32_t encrypted = 0;
    if (!m_crypto->encrypt(crypto, m_out + start, plain, m_output + 4, &encrypted) ||
        encrypted > kPacketCapacity - 4)
        return 0;
    return scrambleSessionId(m_output, encrypted, farSessionId);
}

bool RtmfpInstance::sendPacket(P2PSessionCrypto* crypto, uint32_t farSessionId, const RtmfpAddress& to,
                               int interfaceIndex) {
    if (!hasInterface(interfaceIndex)) {
        clearPacket();
        return false;
    }
    if (m_inBurst && crypto && m_outOpen) {
        BurstPacket& waiting = m_burst[m_burstCount++];
        waiting.start = writePacketHeader();
        waiting.plainLength = kHeadroom - waiting.start + m_outUsed;
        waiting.crypto = static_cast<P2PSessionCrypto*>(retain(crypto));
        waiting.farSessionId = farSessionId;
        waiting.to = to;
        waiting.interfaceKind = interfaceKind(interfaceIndex);
        if (m_burstCount == kBurstPackets)
            sendBurstPackets();
        m_lastSendAt = now();
        return true;
    }
    // What waits goes first.
    sendBurstPackets();
    const uint32_t length = finishPacket(crypto, farSessionId);
    if (length == 0)
        return false;
    m_platform->sendDatagram(m_output, length, to, interfaceKind(interfaceIndex));
    m_lastSendAt = now();
    return true;
}

void RtmfpInstance::sendBurstPackets() {
    const size_t count = m_burstCount;
    m_burstCount = 0;
    P2PSessionCrypto::Outgoing outgoing[kBurstPackets];
    for (size_t i = 0; i < count; ++i) {
        BurstPacket& waiting = m_burst[i];
        outgoing[i] = {waiting.plain + waiting.start, waiting.plainLength, waiting.output + 4, 0};
    }
    // Runs of one session's packets share its cipher.
    for (size_t first = 0; first < count;) {
        size_t end = first + 1;
        while (end < count && m_burst[end].crypto == m_burst[first].crypto)
            ++end;
        const bool sealed = m_crypto->encryptPackets(m_burst[first].crypto, outgoing + first, end - first);
        for (size_t i = first; i < end; ++i) {
            BurstPacket& waiting = m_burst[i];
            if (sealed && outgoing[i].outLength <= kPacketCapacity - 4) {
                const uint32_t length = scrambleSessionId(waiting.output, outgoing[i].outLength, waiting.farSessionId);
                m_platform->sendDatagram(waiting.output, length, waiting.to, waiting.interfaceKind);
            }
            release(waiting.crypto);
            waiting.crypto = nullptr;
        }
        first = end;
    }
}

std::string RtmfpInstance::makeCookie(const RtmfpAddress& address, uint32_t epochsBack) {
    std::string input;
    const uint32_t epoch = m_uptime / kCookieEpochSeconds - epochsBack;
    for (int k = 0; k < 4; ++k)
        input.push_back(char(epoch >> (8 * k)));
    input.append(reinterpret_cast<const char*>(address.addressBytes()), address.addressLength());
    const uint32_t port = address.port();
    for (int k = 0; k < 4; ++k)
        input.push_back(char(port >> (8 * k)));
    input.append(reinterpret_cast<const char*>(m_cookieSecret), kSecretSize);
    std::string cookie(m_crypto->digestSize(), '\0');
    m_crypto->digest(reinterpret_cast<const uint8_t*>(input.data()), uint32_t(input.size()),
                     reinterpret_cast<uint8_t*>(&cookie[0]));
    cookie.append(reinterpret_cast<const char*>(m_cookieSuffix), kCookieSuffixSize);
    return cookie;
}

bool RtmfpInstance::isOwnCookieShape(const uint8_t* cookie, uint32_t length) const {
    return length == m_crypto->digestSize() + kCookieSuffixSize &&
           std::memcmp(cookie + m_crypto->digestSize(), m_cookieSuffix, kCookieSuffixSize) == 0;
}

void RtmfpInstance::onInitiatorHello(const uint8_t* discriminator, uint32_t discriminatorLength, const uint8_t* tag,
                                     uint32_t tagLength, const RtmfpAddress& address, int interfaceIndex,
                                     bool forwarded) {
    if (m_closing)
        return;
    if (!m_crypto->namesOwnEndpoint(discriminator, discriminatorLength)) {
        if (!forwarded)
            m_delegate->onForeignHello(discriminator, discriminatorLength, tag, tagLength, address, interfaceIndex);
        return;
    }
    std::string payload;
    appendVluTo(&payload, tagLength);
    payload.append(reinterpret_cast<const char*>(tag), tagLength);
    const std::string cookie = makeCookie(address, 0);
    appendVluTo(&payload, cookie.size());
    payload += cookie;
    uint8_t* certificate = nullptr;
    uint32_t certificateLength = 0;
    if (!m_crypto->ownCertificate(&certificate, &certificateLength))
        return;
    payload.append(reinterpret_cast<const char*>(certificate), certificateLength);
    p2pFree(certificate);
    m_startup->queueChunk(StartupSession::kResponderHello, payload.data(), uint32_t(payload.size()), nullptr, 0,
                          forwarded ? -1 : interfaceIndex, address, StartupSession::kStartupMode);
}

void RtmfpInstance::onResponderHello(const uint8_t* tag, uint32_t tagLength, const uint8_t* cookie,
                                     uint32_t cookieLength, const uint8_t* certificate, uint32_t certificateLength,
                                     const RtmfpAddress& address, int interfaceIndex) {
    const std::string key(reinterpret_cast<const char*>(tag), tagLength);
    RtmfpSession* session = findSessionByTag(key);
    if (!session) {
        m_delegate->onUnknownTag(tag, tagLength, address);
        return;
    }
    session->onResponderHello(cookie, cookieLength, certificate, certificateLength, address, interfaceIndex);
}

void RtmfpInstance::onRedirect(const uint8_t* tag, uint32_t tagLength, const RtmfpAddress& address,
                               const std::vector<RtmfpAddress>& addresses) {
    const std::string key(reinterpret_cast<const char*>(tag), tagLength);
    RtmfpSession* session = findSessionByTag(key);
    if (!session) {
        m_delegate->onUnknownTag(tag, tagLength, address);
        return;
    }
    session->onRedirect(address, addresses);
}

void RtmfpInstance::onInitiatorKeying(const InitiatorKeying& keying, const RtmfpAddress& address,
                                      int interfaceIndex) {
    if (m_closing)
        return;
    const std::string cookie(reinterpret_cast<const char*>(keying.cookie), keying.cookieLength);
    if (cookie != makeCookie(address, 0) && cookie != makeCookie(address, 1)) {
        if (!isOwnCookieShape(keying.cookie, keying.cookieLength))
            return;
        std::string payload;
        appendVluTo(&payload, cookie.size());
        payload += cookie;
        payload += makeCookie(address, 0);
        m_startup->queueChunk(StartupSession::kCookieChange, payload.data(), uint32_t(payload.size()), nullptr,
                              keying.initiatorSessionId, interfaceIndex, address, StartupSession::kStartupMode);
        return;
    }
    P2PCertificate* identity = m_crypto->parseCertificate(keying.certificate, keying.certificateLength);
    if (!identity)
        return;
    if (m_crypto->compareWithOwnCertificate(identity) == 0) {
        m_crypto->releaseCertificate(identity);
        return;
    }
    if (RtmfpSession* existing = sessionForAddress(address)) {
        if (existing->onRepeatedInitiatorKeying(keying.initiatorSessionId, keying.component, keying.componentLength) ||
            !existing->farCertificate() || !m_crypto->sameCertificate(existing->farCertificate(), identity)) {
            m_crypto->releaseCertificate(identity);
            return;
        }
    }
    auto* job = new KeyingJob(m_crypto, nullptr);
    job->farSessionId = keying.initiatorSessionId;
    job->certificate = identity;
    job->component.assign(reinterpret_cast<const char*>(keying.component), keying.componentLength);
    job->message.assign(reinterpret_cast<const char*>(keying.signedData), keying.signedLength);
    job->signature.assign(reinterpret_cast<const char*>(keying.signature), keying.signatureLength);
    job->address = address;
    job->interfaceIndex = interfaceIndex;
    postEvent(kEventComputeResponderKeying, job);
    release(job);
}

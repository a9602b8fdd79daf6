#include "net/p2p/rtmfp/StartupSession.h"

#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/support/Vlu.h"

StartupSession::~StartupSession() {
    for (Chunk& chunk : m_queue)
        release(chunk.session);
}

void StartupSession::queueChunk(uint8_t type, const void* payload, uint32_t length, RtmfpSession* session,
                                uint32_t farSessionId, int interfaceIndex, const RtmfpAddress& address,
                                uint8_t flags, uint16_t echo) {
    const int first = interfaceIndex == -1 ? 1 : interfaceIndex;
    const int last = interfaceIndex == -1 ? m_instance->interfaceCount() : interfaceIndex;
    for (int index = first; index <= last; ++index) {
        if (!m_instance->hasInterface(index))
            continue;
        Chunk chunk;
        chunk.session = session;
        if (session)
            retain(session);
        chunk.farSessionId = farSessionId;
        chunk.interfaceIndex = index;
        chunk.type = type;
        chunk.echo = echo;
        chunk.flags = flags;
        chunk.address = address;
        chunk.payload.assign(static_cast<const char*>(payload), length);
        m_queue.push_back(std::move(chunk));
        m_instance->scheduleSession(index, this, 3);
    }
}

int StartupSession::fillPacket(int interfaceIndex, uint32_t, int) {
    auto it = m_queue.begin();
    while (it != m_queue.end()) {
        if (!m_instance->hasInterface(it->interfaceIndex)) {
            release(it->session);
            it = m_queue.erase(it);
            continue;
        }
        if (it->interfaceIndex == interfaceIndex)
            break;
        ++it;
    }
    if (it == m_queue.end())
        return 0;
    Chunk chunk = std::move(*it);
    m_queue.erase(it);
    const bool startup = chunk.flags & kStartupMode;
    m_instance->beginPacket(RtmfpSession::kMaxPacket, startup);
    if (chunk.flags & kWithEcho)
        m_instance->setPacketEcho(chunk.echo);
    bool ok = true;
    if (chunk.flags & kHasHeader) {
        ok = m_instance->append(chunk.payload.data(), uint32_t(chunk.payload.size()));
    } else {
        ok = m_instance->beginChunk(chunk.type) &&
             m_instance->appendToChunk(chunk.payload.data(), uint32_t(chunk.payload.size()));
    }
    P2PSessionCrypto* key = nullptr;
    if (chunk.session) {
        ok = ok && chunk.session->preparePacketHeader(!(chunk.flags & kKeepSendTime));
        if (!startup)
            key = chunk.session->keyForPacket(chunk.session->id());
    } else {
        ok = ok && preparePacketHeader(true);
    }
    if (ok)
        m_instance->sendPacket(key, chunk.farSessionId, chunk.address, interfaceIndex);
    else
        m_instance->clearPacket();
    release(chunk.session);
    if (m_queue.empty() && m_instance->isClosing())
        m_instance->checkClosed();
    return m_queue.empty() ? 1 : 2;
}

void StartupSession::onPacket(const RtmfpAddress& from, uint32_t, int interfaceIndex) {
    if ((m_instance->receivedFlags() & 0x03) != 0x03)
        return;
    uint8_t type;
    uint32_t length;
    while (const uint8_t* chunk = m_instance->readChunk(&type, &length)) {
        const uint8_t* end = chunk + length;
        const uint8_t* at = chunk;
        uint32_t field = 0;
        int read = 0;
        switch (type) {
        case kInitiatorHello: {
            if (!(read = vluReadLength(at, &field, end)))
                return;
            const uint8_t* discriminator = at + read;
            at = discriminator + field;
            m_instance->onInitiatorHello(discriminator, field, at, uint32_t(end - at), from, interfaceIndex, false);
            break;
        }
        case kResponderHello: {
            if (!(read = vluReadLength(at, &field, end)))
                return;
            const uint8_t* tag = at + read;
            const uint32_t tagLength = field;
            at = tag + field;
            if (!(read = vluReadLength(at, &field, end)))
                return;
            const uint8_t* cookie = at + read;
            at = cookie + field;
            m_instance->onResponderHello(tag, tagLength, cookie, field, at, uint32_t(end - at), from,
                                         interfaceIndex);
            break;
        }
        case kInitiatorKeying: {
            if (length < 4)
                return;
            RtmfpInstance::InitiatorKeying keying = {};
            keying.initiatorSessionId =
                uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
            at += 4;
            if (!(read = vluReadLength(at, &field, end)))
                return;
            keying.cookie = at + read;
            keying.cookieLength = field;
            at = keying.cookie + field;
            if (!(read = vluReadLength(at, &field, end)))
                return;
            keying.certificate = at + read;
            keying.certificateLength = field;
            at = keying.certificate + field;
            if (!(read = vluReadLength(at, &field, end)))
                return;
            keying.component = at + read;
            keying.componentLength = field;
            at = keying.component + field;
            keying.signedData = chunk;
            keying.signedLength = uint32_t(at - chunk);
            keying.signature = at;
            keying.signatureLength = uint32_t(end - at);
            m_instance->onInitiatorKeying(keying, from, interfaceIndex);
            break;
        }
        case kRedirect: {
            if (!(read = vluReadLength(at, &field, end)))
                return;
            const uint8_t* tag = at + read;
            const uint32_t tagLength = field;
            at = tag + field;
            std::vector<RtmfpAddress> addresses;
            while (at < end) {
                RtmfpAddress address;
                const int used = address.fromWire(at, end);
                if (!used)
                    return;
                address.setOrigin(0);
                addresses.push_back(address);
                at += used;
            }
            m_instance->onRedirect(tag, tagLength, from, addresses);
            break;
        }
        default:
            break;
        }
    }
}

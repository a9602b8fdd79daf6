// The loops that move a connection's bytes once its transport is open: the
// receive loop (input thread) feeding the chunk reader and dispatching its
// messages, and the send loop (connector thread) pumping the chunk writer
// into the transport at the pace the server's bandwidth window allows:
// over a plain socket as whole chunks gathered into one vectored write,
// over TLS and the tunnel through the send buffer.
#include <sched.h>

#include <algorithm>

#include "net/stream/MediaMessage.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "net/stream/rtmp/MessageChannel.h"
#include "platform/ios/system/PlatformClock.h"

namespace {

constexpr uint16_t kUserControlPingRequest = 6;
constexpr uint16_t kUserControlPingResponse = 7;
constexpr int32_t kPingBytes = 6;
// User control events 0 to 5 name a stream.
constexpr uint16_t kStreamEventLast = 5;
// Below this many bytes of allowance a pass sends nothing.
constexpr uint64_t kSmallestAllowance = 65;
constexpr uint32_t kWindowWaitMs = 25;
// The longest an idle send loop sleeps before it looks at its stop request.
constexpr uint32_t kIdleWaitMs = 500;
constexpr uint32_t kBlockedWritePauseMs = 1;
constexpr int kAcknowledgementShift = 1;

bool isAudioMessageType(uint8_t type) {
    return type == 8 || type == 40;
}

// What the connection reads of stream 0: commands and shared-object
// messages, in AMF0 or AMF3. Anything else sent there would wait in its
// channel for ever.
bool isConnectionMessageType(uint8_t type) {
    return type == 16 || type == 17 || type == 19 || type == 20;
}

}  // namespace

int NetConnectionIO::readTransport(uint8_t* dst, int32_t n) {
    if (isTunnelled()) {
        const int32_t count = m_tunnel.read(dst, n);
        // A tunnel that is not open reads nothing, and never will.
        return count == 0 ? -1 : count;
    }
    return m_socket.read(dst, n);
}

int NetConnectionIO::writeTransport(const uint8_t* src, int32_t n) {
    if (isTunnelled())
        return m_tunnel.send(src, n);
    return m_socket.write(src, n);
}

int32_t NetConnectionIO::readSource(void* context, uint8_t* dst, int32_t n, bool* more) {
    auto* engine = static_cast<NetConnectionIO*>(context);
    const int32_t count = std::min(n, engine->m_receiveAvailable - engine->m_receiveConsumed);
    std::copy(engine->m_receiveBuffer + engine->m_receiveConsumed,
              engine->m_receiveBuffer + engine->m_receiveConsumed + count, dst);
    engine->m_receiveConsumed += count;
    *more = engine->m_receiveConsumed < engine->m_receiveAvailable;
    return count;
}

int32_t NetConnectionIO::writeSink(void* context, const uint8_t* src, int32_t n) {
    auto* engine = static_cast<NetConnectionIO*>(context);
    const int32_t count = std::min(n, engine->m_sendCapacity - engine->m_sendLength);
    std::copy(src, src + count, engine->m_sendBuffer + engine->m_sendLength);
    engine->m_sendLength += count;
    return count;
}

// ---- Receiving ----

void NetConnectionIO::receiveLoop() {
    while (!m_ioThread.isStopRequested()) {
        const int count = readTransport(m_receiveBuffer, kReceiveBufferBytes);
        if (count < 0)
            break;
        m_receiveAvailable = count;
        m_receiveConsumed = 0;
        bool detached = false;
        if (count > 0) {
            CriticalSectionHolder hold(&m_receiveLock);
            detached = m_connection == nullptr;
            if (!detached)
                dispatchReceived();
        }
        if (detached || m_reader.failed() || isClosed())
            break;
        sched_yield();
    }
    setClosed();
    m_reader.resetStreams();
}

void NetConnectionIO::dispatchReceived() {
    bool more = true;
    while (more && !m_reader.failed()) {
        MediaMessage* message = m_reader.readMessage(&more);
        if (message == nullptr)
            continue;
        if (message->streamId() == 0) {
            if (isConnectionMessageType(message->type()))
                m_connection->commandChannel().appendIncoming(message);
            else
                MediaMessage::release(message);
        } else if (m_connection->deliverStreamMessage(message)) {
            continue;
        } else if (isAudioMessageType(message->type())) {
            // Audio for a stream id nobody plays is of no use later.
            MediaMessage::release(message);
        } else {
            CriticalSectionHolder hold(&m_stateLock);
            message->next = nullptr;
            if (m_pendingTail == nullptr)
                m_pendingHead = message;
            else
                m_pendingTail->next = message;
            m_pendingTail = message;
        }
    }
    if (!m_reader.failed())
        m_reader.acknowledgeIfDue(kAcknowledgementShift);
}

int NetConnectionIO::onChunkEvent(void* context, const RtmpReaderEvent& event) {
    return static_cast<NetConnectionIO*>(context)->handleChunkEvent(event);
}

int NetConnectionIO::handleChunkEvent(const RtmpReaderEvent& event) {
    if (event.code == kRtmpUserControlReceived) {
        const MediaMessage* message = event.message;
        if (message->length() < 2)
            return 1;
        const uint8_t* bytes = message->data();
        const uint16_t type = uint16_t(bytes[0] << 8 | bytes[1]);
        if (type == kUserControlPingRequest && message->length() >= uint32_t(kPingBytes)) {
            uint8_t answer[kPingBytes];
            std::copy(bytes, bytes + kPingBytes, answer);
            answer[0] = uint8_t(kUserControlPingResponse >> 8);
            answer[1] = uint8_t(kUserControlPingResponse);
            m_writer.queueUserControl(answer, kPingBytes);
            wake();
        }
        // Stream events name their stream id; the others mean nothing to a
        // client.
        if (message->length() >= 6 && type <= kStreamEventLast) {
            const uint32_t streamId =
                uint32_t(bytes[2]) << 24 | uint32_t(bytes[3]) << 16 | uint32_t(bytes[4]) << 8 | bytes[5];
            CriticalSectionHolder hold(&m_receiveLock);
            if (m_connection != nullptr)
                m_connection->deliverStreamEvent(type, streamId);
        }
        return 1;
    }
    if (m_writer.handleReaderEvent(event) != 0) {
        wake();
        return 1;
    }
    closeIO(1);
    return 0;
}

// ---- Sending ----

void NetConnectionIO::chooseSendPath() {
    m_gathering = !isTunnelled() && m_socket.canWriteGathered();
    if (m_gathering)
        m_writer.setGatherSink(&GatheredChunkBatch::take, &m_gatheredBatch);
}

int32_t NetConnectionIO::fillSendBuffer(uint64_t allowance) {
    while (m_sendLength < m_sendCapacity) {
        bool wrote = false;
        MediaMessage* done = m_writer.pump(&wrote);
        if (done != nullptr)
            MediaMessage::release(done);
        if (!wrote && done == nullptr)
            break;
        if (uint64_t(m_sendLength) > allowance)
            break;
    }
    return m_sendLength;
}

int32_t NetConnectionIO::fillGatheredBatch(uint64_t allowance) {
    while (!m_gatheredBatch.isFull()) {
        bool wrote = false;
        // A completed message's payload is still to be written from.
        MediaMessage* done = m_writer.pump(&wrote);
        if (done != nullptr)
            m_gatheredBatch.hold(done);
        if (!wrote && done == nullptr)
            break;
        if (uint64_t(m_gatheredBatch.bytes()) > allowance)
            break;
    }
    return m_gatheredBatch.bytes();
}

bool NetConnectionIO::flushGatheredBatch() {
    bool written = true;
    while (!m_gatheredBatch.isWritten()) {
        const int count = m_socket.writeGathered(m_gatheredBatch.unwritten(), m_gatheredBatch.unwrittenCount());
        if (count < 0 || isClosed()) {
            written = false;
            break;
        }
        if (count == 0)
            sleepMilliseconds(kBlockedWritePauseMs);
        m_gatheredBatch.advance(size_t(count));
    }
    m_gatheredBatch.finish(m_writer);
    return written;
}

bool NetConnectionIO::flushSendBuffer() {
    int32_t sent = 0;
    while (sent < m_sendLength) {
        const int count = writeTransport(m_sendBuffer + sent, m_sendLength - sent);
        if (count < 0 || isClosed())
            return false;
        if (count == 0)
            sleepMilliseconds(kBlockedWritePauseMs);
        sent += count;
    }
    m_sendLength = 0;
    return true;
}

void NetConnectionIO::sendLoop() {
    m_lastSendTime = uint32_t(getTimeMs());
    while (!isClosed() && !m_connectorThread.isStopRequested()) {
        const uint32_t now = uint32_t(getTimeMs());
        const uint32_t since = now - m_lastSendTime;
        if (m_lastSendTime + 1 < now && now < m_lastSendTime + 80 && since + m_sendInterval >= 12)
            m_sendInterval = (since + m_sendInterval) / 2;
        const uint64_t window = uint64_t(std::max(m_writer.window(), 0));
        const uint64_t allowance = std::max(window * since / 1000, window * m_sendInterval / 1000);
        int32_t length = 0;
        if (allowance >= kSmallestAllowance)
            length = m_gathering ? fillGatheredBatch(allowance) : fillSendBuffer(allowance);
        if (isTunnelled() && m_idleRequested.exchange(false) && m_sendLength == 0 && m_tunnel.idle() < 0) {
            setClosed();
            m_tunnel.abort();
            break;
        }
        if (length > 0) {
            m_lastSendTime = now;
            m_sentSomething = true;
            if (!(m_gathering ? flushGatheredBatch() : flushSendBuffer())) {
                setClosed();
                break;
            }
            if (allowance <= uint64_t(length))
                m_wakeEvent.wait(kWindowWaitMs);
        } else {
            m_wakeEvent.wait(allowance < kSmallestAllowance ? kWindowWaitMs : kIdleWaitMs);
        }
        if (m_sentSomething) {
            m_sentSomething = false;
            sched_yield();
        }
    }
    m_writer.reset();
}

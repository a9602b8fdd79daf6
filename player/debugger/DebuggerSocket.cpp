#include "player/debugger/DebuggerSocket.h"

#include <algorithm>

#include "player/debugger/DebuggerMessage.h"
#include "player/debugger/DebuggerSocketEventQueue.h"
#include "player/util/SafeBlocking.h"

namespace {

uint32_t littleEndianWord(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

}  // namespace

DebuggerSocket::DebuggerSocket(MessageQueue& player, DebuggerSocketOwner* owner, int descriptor)
    : PlatformSocket(player, descriptor >= 0 ? kConnected : kClosed), m_owner(owner) {
    if (descriptor >= 0) {
        m_socket.adopt(descriptor);
        m_socket.setNonBlocking();
        m_socket.disableNagle();
    }
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_queueMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

DebuggerSocket::~DebuggerSocket() {
    m_socket.close();
    pthread_mutex_destroy(&m_queueMutex);
}

void DebuggerSocket::setQueue(DebuggerSocketEventQueue* queue) {
    safeMutexLock(&m_queueMutex);
    m_queue = queue;
    pthread_mutex_unlock(&m_queueMutex);
}

void DebuggerSocket::push(DebuggerMessage* event) {
    safeMutexLock(&m_queueMutex);
    if (m_queue != nullptr)
        m_queue->push(event);
    else
        delete event;
    pthread_mutex_unlock(&m_queueMutex);
}

void DebuggerSocket::onData(const uint8_t* bytes, int32_t count) {
    // The buffer takes at most what the current frame still lacks, so it
    // never holds more than one frame.
    while (count > 0 && !m_refusing) {
        size_t want = kFrameHeaderBytes / 2 - std::min(m_received.size(), size_t(kFrameHeaderBytes / 2));
        if (want == 0) {
            const uint64_t frame = uint64_t(littleEndianWord(m_received.data())) + kFrameHeaderBytes;
            want = size_t(frame - m_received.size());
        }
        const size_t take = std::min(want, size_t(count));
        m_received.insert(m_received.end(), bytes, bytes + take);
        bytes += take;
        count -= int32_t(take);
        if (m_received.size() < kFrameHeaderBytes / 2)
            continue;
        const uint64_t frame = uint64_t(littleEndianWord(m_received.data())) + kFrameHeaderBytes;
        if (frame > kMaxFrameBytes) {
            m_refusing = true;
            m_received.clear();
            m_received.shrink_to_fit();
            setState(kClosed, false);
            return;
        }
        if (m_received.size() == frame)
            deliverFrame();
    }
}

void DebuggerSocket::deliverFrame() {
    auto* message = new DebuggerDataMessage(m_received.data() + 4, uint32_t(m_received.size() - 4));
    m_received.clear();
    DebuggerSocketOwner* owner = m_owner.load();
    if (message->type() == kSelectPlayerType && message->payloadSize() >= 4 && owner != nullptr)
        owner->selectPlayer(littleEndianWord(message->payload()));
    push(message);
}

void DebuggerSocket::onConnect(int failed) { push(new DebuggerConnectMessage(failed)); }

void DebuggerSocket::onPeerClosed() { push(new DebuggerMessage(DebuggerMessage::kClosed)); }

void DebuggerSocket::pollInput() {
    uint8_t chunk[4096];
    while (m_socket.isOpen() && !m_refusing) {
        // Read only what the readiness test announced: on the non-blocking
        // socket a read of 0 then means the peer closed, not "nothing yet".
        const int ready = m_socket.waitReadable();
        if (ready == 0)
            return;
        const int32_t got = ready > 0 ? m_socket.receive(chunk, int32_t(sizeof chunk)) : -1;
        if (got < 1) {
            setState(kClosed, false);
            return;
        }
        onData(chunk, got);
    }
}

int32_t DebuggerSocket::sendRaw(const uint8_t* bytes, int32_t count) {
    if (!m_socket.isOpen())
        return -1;
    return m_socket.send(bytes, count);
}

void DebuggerSocket::closeDescriptor() {
    m_socket.close();
}

void DebuggerSocket::onClose() {
    DebuggerSocketOwner* owner = m_owner.exchange(nullptr);
    if (owner != nullptr)
        owner->socketGone(this);
    setQueue(nullptr);
    if (state() == kConnected)
        closeDescriptor();
}

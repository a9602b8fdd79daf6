// libFuzzer target: the debugger socket's framing of inbound bytes. The
// first byte seeds the points where the rest is cut into reads, so one
// stream arrives in many splits; every event must be a whole frame, the
// same frames whatever the splits, and the receive buffer never holds more
// than the frame being read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "player/debugger/DebuggerMessage.h"
#include "player/debugger/DebuggerSocket.h"
#include "player/debugger/DebuggerSocketEventQueue.h"
#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"

namespace {

class FramesFuzzQueueOwner : public MessageQueueOwner {
public:
    bool isInFrameStep() const override { return false; }
    bool mustClose() override { return false; }
    void closeGuarded() override {}
    bool runInEntryScope(void (*delivery)(void*), void* context) override {
        delivery(context);
        return true;
    }
    bool isStoppedOrTornDown() const override { return false; }
};

class FramesFuzzOwner : public DebuggerSocketOwner {
public:
    void socketGone(DebuggerSocket*) override {}
    void selectPlayer(uint32_t) override {}
};

// The payload sizes of the frames the stream yields, cut by `seed`.
std::vector<uint32_t> frameSizes(const uint8_t* data, size_t size, uint32_t seed) {
    ASyncManager manager;
    FramesFuzzQueueOwner queueOwner;
    MessageQueue queue(manager, queueOwner);
    FramesFuzzOwner owner;
    DebuggerSocketEventQueue events;
    DebuggerSocket* socket = new DebuggerSocket(queue, &owner, -1);
    socket->setQueue(&events);
    std::vector<uint32_t> sizes;
    size_t at = 0;
    uint32_t state = seed * 2654435761u + 1;
    while (at < size) {
        state = state * 1103515245u + 12345u;
        const size_t read = std::min(size - at, size_t(state >> 16) % 64);
        socket->onData(data + at, int32_t(read));
        at += read;
        if (socket->bufferedBytes() > DebuggerSocket::kMaxFrameBytes)
            std::abort();
        while (DebuggerMessage* event = events.pop()) {
            if (event->kind == DebuggerMessage::kMessage)
                sizes.push_back(static_cast<DebuggerDataMessage*>(event)->payloadSize());
            delete event;
        }
    }
    socket->close();
    manager.closeAll();
    manager.reap(nullptr);
    return sizes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::vector<uint32_t> first = frameSizes(data + 1, size - 1, data[0]);
    const std::vector<uint32_t> second = frameSizes(data + 1, size - 1, data[0] + 1u);
    if (first != second)
        std::abort();
    return 0;
}

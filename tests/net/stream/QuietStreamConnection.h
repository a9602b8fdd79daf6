// A connection for a stream engine's tests that takes whatever the stream
// sends and keeps none of it: its clock is the test's to move, its
// transport is up until the test takes it down, and the server announced
// the capability bits the test sets; a test that needs what was sent
// keeps it in overrides of its own. Header only and free of the test
// framework, so fuzz targets share it too.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/stream/NetStreamConnectionLink.h"
#include "net/stream/rtmp/MessageChannel.h"

namespace stream_testing {

class QuietStreamConnection : public NetStreamConnectionLink, public MessageChannelConnection {
public:
    explicit QuietStreamConnection(int32_t clockMs) : now(clockMs) {}

    int32_t streamClockMs() override { return now; }
    bool isNullConnection() override { return false; }
    bool canSendMedia() override { return canSend; }
    const char* connectionUri() override { return "rtmp://127.0.0.1/app"; }
    bool hasServerCapability(uint32_t bit) override { return (capabilities & bit) != 0; }
    uint32_t streamObjectEncoding() override { return 0; }
    MessageChannelConnection* channelConnection() override { return this; }
    void addChunkStream(ChunkStream*, uint32_t, int32_t) override {}
    void removeStream(NetStreamEngine*) override {}
    void sendConnectionCommand(uint8_t, const uint8_t*, int32_t) override {}
    void queueUserControl(const uint8_t*, int32_t) override {}
    MediaMessage* takeConnectCommand(bool* holdBack) override {
        *holdBack = false;
        return nullptr;
    }
    void wakeEngine() override {}
    MediaMessage* takePendingMessages(uint32_t) override { return nullptr; }

    // Moved by the test's thread while the engine's threads read it.
    std::atomic<int32_t> now;
    bool canSend = true;
    uint32_t capabilities = 0;
};

}  // namespace stream_testing

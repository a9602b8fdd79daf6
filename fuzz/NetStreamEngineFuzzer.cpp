// libFuzzer target for a stream engine fed what a server sends it: the
// input is a sequence of steps, each a message (type, timestamp, payload:
// audio and video codec bytes, command and data bodies), a stream event
// (begin, end, dry, recorded, not recorded), or one of the script's
// operations in between (play, pause, seek, bufferTime, close), with the
// engine step, its data delivery and a clock that moves. The engine runs on
// a connection that only records what it sends. Anything but a clean run
// (a crash, a sanitizer report, a hang, a buffered length past the span of
// the timestamps pushed) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/StreamControl.h"
#include "net/stream/rtmp/MessageChannel.h"

namespace net_stream_engine_fuzz {

class RecordingConnection final : public NetStreamConnectionLink, public MessageChannelConnection {
public:
    int32_t streamClockMs() override { return now; }
    bool isNullConnection() override { return false; }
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

    int32_t now = 1000;
    uint32_t capabilities = 0;
};

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t u16() { return uint32_t(byte()) << 8 | byte(); }
    bool done() const { return at >= size; }
};

ValueStreamCall callOf(const char* name, std::vector<CommandValue> arguments) {
    std::vector<CommandValue> values = {CommandValue::null(), CommandValue::of(std::string(name)),
                                        CommandValue::null()};
    values.insert(values.end(), arguments.begin(), arguments.end());
    return ValueStreamCall(values);
}

void drainSent(NetStreamEngine& engine) {
    int32_t streamId = 0;
    int32_t timestamp = 0;
    for (int kind = 0; kind < NetStreamEngine::kChannelCount; kind++)
        for (int i = 0; i < 64; i++) {
            MediaMessage* message = engine.channel(kind).nextOutgoing(&streamId, &timestamp);
            if (message == nullptr)
                break;
            MediaMessage::release(message);
        }
}

const uint8_t kTypes[] = {8, 9, 15, 17, 18, 20, 23, 40, 41};

}  // namespace net_stream_engine_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace net_stream_engine_fuzz;
    RecordingConnection connection;
    Input input{data, size};
    connection.capabilities = input.byte();
    NetStreamEngine engine(&connection);
    engine.takeStreamId(1);
    uint32_t timeBase = 0;
    uint32_t newest = 0;
    for (int step = 0; step < 512 && !input.done(); step++) {
        const uint8_t op = input.byte();
        switch (op % 8) {
            case 0:
            case 1:
            case 2: {
                // A message: type, timestamp step, length, payload.
                const uint8_t type = kTypes[input.byte() % sizeof kTypes];
                timeBase += input.u16() % 2048;
                const uint32_t length = input.byte() % 48;
                MediaMessage* message = MediaMessage::create(length);
                message->setType(type);
                for (uint32_t i = 0; i < length; i++) {
                    const uint8_t value = input.byte();
                    message->append(&value, 1);
                }
                message->setTimestamp(timeBase);
                message->setStreamId(1);
                newest = timeBase > newest ? timeBase : newest;
                engine.receiveMessage(message);
                break;
            }
            case 3:
                switch (input.byte() % 5) {
                    case 0:
                        engine.onStreamBegin(true);
                        break;
                    case 1:
                        engine.markEndOfStream();
                        break;
                    case 2:
                        engine.onStreamRecorded(true);
                        break;
                    case 3:
                        engine.onStreamRecorded(false);
                        break;
                    default:
                        engine.onStreamBegin(false);
                        break;
                }
                break;
            case 4: {
                const uint8_t which = input.byte();
                const double when = double(input.u16() * 10);
                if (which % 6 == 0) {
                    ValueStreamCall call = callOf("play", {CommandValue::of(std::string("clip"))});
                    engine.control().play(call);
                } else if (which % 6 == 1) {
                    ValueStreamCall call = callOf("pause", {CommandValue::of(bool(which & 0x80)), CommandValue::of(when)});
                    engine.control().pause(call);
                } else if (which % 6 == 2) {
                    ValueStreamCall call = callOf("seek", {CommandValue::of(when)});
                    engine.control().seek(call);
                } else if (which % 6 == 3) {
                    engine.setBufferTime(uint32_t(when));
                } else if (which % 6 == 4) {
                    engine.close(false);
                } else {
                    ValueStreamCall call = callOf("publish", {CommandValue::of(std::string("cam"))});
                    engine.control().publish(call);
                }
                break;
            }
            default:
                connection.now += int32_t(input.byte()) * 4;
                engine.process();
                for (int i = 0; i < 17 && engine.dispatchNextData(); i++) {
                }
                drainSent(engine);
                break;
        }
        const uint32_t buffered = engine.playbackBuffer().bufferedLength(false);
        if (buffered > 1 && buffered > newest)
            std::abort();
    }
    return 0;
}

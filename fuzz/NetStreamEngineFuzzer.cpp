// libFuzzer target for a stream engine fed what a server sends it: the
// input is a sequence of steps, each a message (type, timestamp, payload:
// audio and video codec bytes, command and data bodies), a stream event
// (begin, end, dry, recorded, not recorded), or one of the script's
// operations in between (play, pause, seek, step, in-buffer seek,
// bufferTime, bufferTimeMax, close), with the
// engine step, its data delivery and a clock that moves. The engine decodes
// through the tests' recording component, which drains, fails, refuses
// (all, or past a room), takes codec changes or runs dry on request, fed
// by the engine's data feeder thread and a pass before each step; its audio is pulled as a mixer would, through a
// channel the engine starts and stops (or a mixer that refuses), and its
// frames go to a display that takes or refuses them. The engine runs on
// a connection that takes what it sends and keeps none of it. Anything
// but a clean run (a crash, a sanitizer report, a hang, a buffered length
// past the span of the timestamps pushed, a catch-up rate the mixer has no
// stage for) is a finding.
//
// Some 190 inputs a second: libFuzzer's bookkeeping of the edges an engine's
// set-up, steps and teardown pass takes three fifths of an input (-entropic=0
// ran nearly twice as fast).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "media/video/VideoRecord.h"
#include "net/stream/StreamControl.h"
#include "net/stream/rtmp/MessageChannel.h"
#include "tests/net/stream/QuietStreamConnection.h"
#include "tests/net/stream/TestMediaComponent.h"

namespace net_stream_engine_fuzz {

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

// The mixer: its one channel counts what was pulled as played.
class PulledChannel final : public StreamAudioChannel, public StreamSoundOutput {
public:
    int64_t playedSamples() override { return played; }
    void subtractPlayedSamples(int64_t samples) override { played -= samples; }
    int32_t formatFlags() override { return flags; }
    void markStarved() override {}
    void markDrained() override {}
    void enableCatchUp() override {}
    StreamAudioChannel* startChannel(int32_t formatFlags, const SoundXform&) override {
        if (refuse)
            return nullptr;
        flags = formatFlags;
        played = 0;
        return this;
    }
    void stopChannel() override {}
    void setTransform(const SoundXform&) override {}

    int64_t played = 0;
    int32_t flags = 0;
    bool refuse = false;
};

class ToggledDisplay final : public NetStreamVideoOutput, private VideoSourceLink {
public:
    VideoSourceLink& sourceLink() override { return *this; }
    void refreshVideoSize() override {}
    void dropCurrentFrame() override {}
    bool showFrame(const FrameInfo&) override { return !refuse; }
    bool refuse = false;

private:
    void attachVideo(VideoRecord&) override {}
    void detachVideo(VideoRecord&) override {}
};

}  // namespace net_stream_engine_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace net_stream_engine_fuzz;
    stream_testing::QuietStreamConnection connection(1000);
    Input input{data, size};
    connection.capabilities = input.byte();
    NetStreamEngine engine(&connection);
    engine.takeStreamId(1);
    using stream_testing::TestMediaComponent;
    TestMediaComponent* component = TestMediaComponent::make();
    TestMediaComponent::install(engine, component);
    auto ownedMixer = std::make_unique<PulledChannel>();
    PulledChannel* mixer = ownedMixer.get();
    engine.setSoundOutput(std::move(ownedMixer));
    auto ownedDisplay = std::make_unique<ToggledDisplay>();
    ToggledDisplay* display = ownedDisplay.get();
    engine.setVideoOutput(std::move(ownedDisplay));
    std::vector<uint8_t> pcm;
    uint32_t timeBase = 0;
    uint32_t newest = 0;
    for (int step = 0; step < 512 && !input.done(); step++) {
        const uint8_t op = input.byte();
        switch (op % 10) {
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
                    if (which & 0x80)
                        engine.setBufferTimeMax(uint32_t(when));
                    else
                        engine.setBufferTime(uint32_t(when));
                } else if (which % 6 == 4) {
                    if (which & 0x80)
                        engine.close(false);
                    else if (which & 0x40)
                        engine.setInBufferSeekSetting(!engine.inBufferSeekSetting());
                    else
                        engine.step(int32_t(which & 0x1F) - 16);
                } else {
                    ValueStreamCall call = callOf("publish", {CommandValue::of(std::string("cam"))});
                    engine.control().publish(call);
                }
                break;
            }
            case 5:
                // What the decoder and the display do meanwhile.
                switch (input.byte() % 10) {
                    case 0:
                        TestMediaComponent::drain(engine.decoderEvents());
                        break;
                    case 1:
                        TestMediaComponent::fail(engine.decoderEvents(), 5);
                        break;
                    case 2:
                        component->refuse = !component->refuse;
                        break;
                    case 3:
                        component->audioDry = !component->audioDry;
                        break;
                    case 4:
                        component->frameWidth = 16 + input.byte();
                        break;
                    case 5:
                        display->refuse = !display->refuse;
                        break;
                    case 6:
                        mixer->refuse = !mixer->refuse;
                        break;
                    case 8:
                        component->absorbChanges = !component->absorbChanges;
                        break;
                    case 9:
                        // Room for a few samples, or for all.
                        component->room = int32_t(input.byte() % 9) - 1;
                        break;
                    default:
                        component->audioTimeMs = int32_t(input.u16()) * 4;
                        component->audioStepMs = input.byte();
                        break;
                }
                break;
            case 6: {
                // A mixer pull of up to 4096 frames.
                const int32_t frames = int32_t(input.u16() % 4097);
                pcm.assign(size_t(frames) * 4, 0);
                const int32_t rate = engine.catchUpFactor();
                if (rate != 0 && rate != 16 && rate != 32 && rate != 64)
                    std::abort();
                const int32_t produced = engine.readStreamAudio(pcm.data(), frames);
                if (produced < 0 || produced > frames)
                    std::abort();
                mixer->played += int64_t(produced) << 1;
                break;
            }
            default:
                connection.now += int32_t(input.byte()) * 4;
                // The feeder thread's pass, made certain before the step.
                engine.feedPass();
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
    engine.close(true);
    TestMediaComponent::forgetInstalled();
    component->release();
    return 0;
}

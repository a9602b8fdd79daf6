// Mixing one output block (1024 stereo frames, 16-bit, 44.1 kHz) of 2 and 8
// channels: the mixer (decoding PCM sounds, transforms, clamped sums) beside
// SDL2's SDL_MixAudioFormat summing the same samples.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundMix.h"
#include "media/audio/SoundRecord.h"
#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/PageHeapSettings.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "tests/memory/GCTestSupport.h"

namespace {

constexpr int kFrames = 1024;
constexpr int kSoundFrames = 44100;

class BenchSoundDevice final : public SoundMix {
public:
    bool openDevice(uint32_t) override { return m_open = true; }
    void closeDevice(bool) override { m_open = false; }
    void getFormat(uint32_t* format, int32_t* count, int32_t* bytes) override {
        *format = soundformat::make(0, soundformat::kRate44100, true, true);
        *count = 2;
        *bytes = kFrames * 4;
    }
    bool isOpen() override { return m_open; }
    void onBufferDone(BufferRecord* record) override { record->filled = 0; }

private:
    bool m_open = false;
};

std::vector<int16_t> soundSamples(int index) {
    std::vector<int16_t> samples(size_t(kSoundFrames) * 2);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = int16_t(((i * (7 + index)) % 24000) - 12000);
    return samples;
}

CTGlobals* g_globals = nullptr;
CTPlayer* g_player = nullptr;

void BM_SoundMix(benchmark::State& state) {
    const int channels = int(state.range(0));
    std::vector<std::vector<int16_t>> samples;
    std::vector<SoundRecord> records(static_cast<size_t>(channels));
    BenchSoundDevice mixer;
    mixer.init(g_globals);
    for (int c = 0; c < channels; c++) {
        samples.push_back(soundSamples(c));
        SoundRecord& record = records[size_t(c)];
        record.format =
            int32_t(soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate44100, true, true));
        record.data = reinterpret_cast<const uint8_t*>(samples.back().data());
        record.dataLength = kSoundFrames * 4;
        record.sampleCount = kSoundFrames;
        CSoundChannel* channel = new CSoundChannel(g_player, nullptr);
        channel->sound = &record;
        channel->loops = 1 << 30;
        mixer.addChannel(channel, 10);
    }
    for (auto _ : state) {
        CriticalSectionHolder hold(&mixer.soundLock());
        mixer.fillBuffer(0, false);
        benchmark::DoNotOptimize(mixer.bufferRecord(0).data[0]);
    }
    mixer.destroy();
}

void BM_SdlMixAudioFormat(benchmark::State& state) {
    const int channels = int(state.range(0));
    std::vector<std::vector<int16_t>> samples;
    for (int c = 0; c < channels; c++)
        samples.push_back(soundSamples(c));
    std::vector<int16_t> out(size_t(kFrames) * 2);
    size_t position = 0;
    for (auto _ : state) {
        std::memset(out.data(), 0, out.size() * 2);
        for (int c = 0; c < channels; c++)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                               reinterpret_cast<const Uint8*>(samples[size_t(c)].data() + position * 2),
                               AUDIO_S16SYS, kFrames * 4, SDL_MIX_MAXVOLUME);
        position = (position + kFrames) % (kSoundFrames - kFrames);
        benchmark::DoNotOptimize(out[0]);
    }
}

BENCHMARK(BM_SoundMix)->Arg(2)->Arg(8);
BENCHMARK(BM_SdlMixAudioFormat)->Arg(2)->Arg(8);

}  // namespace

// Channels need a player and its collector around the whole run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    TXgc::testing::runWithGC([&](TXgc::GC& gc) {
        CTGlobals globals;
        g_globals = &globals;
        g_player = new CTPlayer(&globals, &gc);
        benchmark::RunSpecifiedBenchmarks();
        g_player->closeGuarded();
    });
    TXgc::GCHeap::destroy();
    return 0;
}

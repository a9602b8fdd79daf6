// The MPEG audio decoder beside libmpg123 over the same streams: the test
// fixtures that lame encodes at build time, 128 kbit/s stereo (44.1 kHz) and
// 32 kbit/s mono (22.05 kHz). Each iteration decodes the whole stream to
// 16-bit samples; the counters give the seconds of audio decoded.
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cstdio>
#include <string>
#include <vector>

#include "media/audio/codecs/MpegAudioDecoder.h"

namespace {

std::vector<uint8_t> readStream(const char* name) {
    const std::string path = std::string(BENCH_AUDIO_FIXTURES) + "/" + name + ".mp3";
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

void reportAudio(benchmark::State& state, size_t sampleBytesPerIteration, int rate, int channels) {
    const double seconds = static_cast<double>(sampleBytesPerIteration) / 2 / channels / rate;
    state.counters["audio_s_per_s"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void ours(benchmark::State& state, const char* name) {
    const std::vector<uint8_t> stream = readStream(name);
    if (stream.empty()) {
        state.SkipWithError("fixture missing: build media_test_fixtures");
        return;
    }
    std::vector<int16_t> out(2304);
    size_t bytes = 0;
    int32_t rate = 0, channels = 0;
    MpegAudioDecoder decoder;
    for (auto _ : state) {
        decoder.reset();
        decoder.feed(static_cast<int32_t>(stream.size()), stream.data());
        bytes = 0;
        for (;;) {
            int32_t written = 0;
            const int32_t status = decoder.decode(out.data(), 4608, &written, &rate, &channels);
            if (status == MpegAudioDecoder::kNeedInput || status == MpegAudioDecoder::kNoSamples) break;
            bytes += static_cast<size_t>(written);
        }
        benchmark::DoNotOptimize(out.data());
    }
    reportAudio(state, bytes, rate, channels);
}

void mpg123(benchmark::State& state, const char* name) {
    const std::vector<uint8_t> stream = readStream(name);
    if (stream.empty()) {
        state.SkipWithError("fixture missing: build media_test_fixtures");
        return;
    }
    mpg123_init();
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    std::vector<unsigned char> out(1 << 16);
    size_t bytes = 0;
    long rate = 0;
    int channels = 0, encoding = 0;
    for (auto _ : state) {
        mpg123_open_feed(handle);
        bytes = 0;
        size_t done = 0;
        int result = mpg123_decode(handle, stream.data(), stream.size(), out.data(), out.size(), &done);
        for (;;) {
            bytes += done;
            if (result == MPG123_NEW_FORMAT) mpg123_getformat(handle, &rate, &channels, &encoding);
            if (result == MPG123_NEED_MORE || result == MPG123_ERR || result == MPG123_DONE) break;
            result = mpg123_decode(handle, nullptr, 0, out.data(), out.size(), &done);
        }
        mpg123_close(handle);
        benchmark::DoNotOptimize(out.data());
    }
    mpg123_delete(handle);
    reportAudio(state, bytes, static_cast<int>(rate), channels);
}

BENCHMARK_CAPTURE(ours, stereo128kbps, "stereo128")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(mpg123, stereo128kbps, "stereo128")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, mono32kbps, "mono32")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(mpg123, mono32kbps, "mono32")->Unit(benchmark::kMillisecond);

}  // namespace

// The MP4 reader over a generated movie of about 1,000,000 samples (a movie
// box of about 20 MB: a video track of 500,000 samples, each in a chunk of
// its own, with a decode time and composition offset per sample, and an
// audio track of as many samples with 64-bit chunk offsets): the walk that
// reads its tables and starts the sample index production takes its first
// messages from, beside reading the same movie box through the same stream
// unparsed, 64 KiB per read. The walk should stay within 3x the read. The
// whole index, which production takes as it goes and a first seek takes at
// once, is measured beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "net/stream/media/MediaMessageRing.h"
#include "net/stream/media/MediaProducer.h"
#include "net/stream/media/MemoryMediaStream.h"
#include "net/stream/media/Mp4Parser.h"

namespace {

constexpr uint32_t kSamplesPerTrack = 500000;

using Bytes = std::vector<uint8_t>;

void put(Bytes& to, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        to.push_back(uint8_t(value >> (8 * i)));
}

void put(Bytes& to, const char* text) {
    put(to, uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
                uint8_t(text[3]),
        4);
}

void append(Bytes& to, const Bytes& more) {
    const size_t at = to.size();
    to.resize(at + more.size());
    std::copy(more.begin(), more.end(), to.begin() + long(at));
}

Bytes box(const char* type, const Bytes& payload) {
    Bytes out;
    out.reserve(payload.size() + 8);
    put(out, payload.size() + 8, 4);
    put(out, type);
    append(out, payload);
    return out;
}

Bytes fullBox(const char* type, const Bytes& payload) {
    Bytes body(4, 0);
    append(body, payload);
    return box(type, body);
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        append(all, part);
    return all;
}

Bytes mdhd(uint32_t timescale, uint32_t duration) {
    Bytes body(8, 0);
    put(body, timescale, 4);
    put(body, duration, 4);
    put(body, 0, 4);
    return fullBox("mdhd", body);
}

Bytes videoEntry() {
    Bytes entry(8, 0);
    entry[7] = 1;
    entry.resize(entry.size() + 16, 0);
    put(entry, 640, 2);
    put(entry, 360, 2);
    entry.resize(entry.size() + 8, 0);
    put(entry, 0, 4);
    put(entry, 1, 2);
    entry.resize(entry.size() + 34, 0);
    put(entry, 0xFFFF, 2);
    const Bytes config = {1, 77, 0, 31, 0xFF, 0xE0};
    Bytes all = join({entry, box("avcC", config)});
    return box("avc1", all);
}

Bytes audioEntry() {
    Bytes entry(8, 0);
    entry[7] = 1;
    put(entry, 0, 2);
    entry.resize(entry.size() + 6, 0);
    put(entry, 2, 2);
    put(entry, 16, 2);
    put(entry, 0, 4);
    put(entry, uint64_t(44100) << 16, 4);
    return box(".mp3", entry);
}

Bytes stsd(const Bytes& entry) {
    Bytes body;
    put(body, 1, 4);
    append(body, entry);
    return fullBox("stsd", body);
}

Bytes movieBox(uint64_t mediaStart) {
    Bytes videoStts, videoCtts, videoSizes, videoOffsets, videoSync, audioSizes, audioOffsets;
    put(videoStts, kSamplesPerTrack, 4);
    put(videoCtts, kSamplesPerTrack, 4);
    put(videoSizes, 0, 4);
    put(videoSizes, kSamplesPerTrack, 4);
    put(videoOffsets, kSamplesPerTrack, 4);
    put(audioSizes, 0, 4);
    put(audioSizes, kSamplesPerTrack, 4);
    put(audioOffsets, kSamplesPerTrack, 4);
    put(videoSync, kSamplesPerTrack / 30 + 1, 4);
    uint64_t offset = mediaStart;
    for (uint32_t i = 0; i < kSamplesPerTrack; ++i) {
        put(videoStts, 1, 4);
        put(videoStts, 1000 + (i % 3), 4);
        put(videoCtts, 1, 4);
        put(videoCtts, (i % 4) * 1001, 4);
        const uint32_t videoSize = 2000 + (i * 7919) % 3000;
        put(videoSizes, videoSize, 4);
        put(videoOffsets, offset, 4);
        offset += videoSize;
        if (i % 30 == 0)
            put(videoSync, i + 1, 4);
        const uint32_t audioSize = 400 + (i % 20);
        put(audioSizes, audioSize, 4);
        put(audioOffsets, offset, 8);
        offset += audioSize;
    }
    Bytes oneChunk;
    put(oneChunk, 1, 4);
    put(oneChunk, 1, 4);
    put(oneChunk, 1, 4);
    put(oneChunk, 1, 4);
    Bytes audioStts;
    put(audioStts, 1, 4);
    put(audioStts, kSamplesPerTrack, 4);
    put(audioStts, 1152, 4);
    const Bytes video = box(
        "trak", box("mdia", join({mdhd(30000, kSamplesPerTrack * 1001),
                                  box("minf", box("stbl", join({stsd(videoEntry()), fullBox("stts", videoStts),
                                                                fullBox("ctts", videoCtts), fullBox("stsc", oneChunk),
                                                                fullBox("stsz", videoSizes), fullBox("stco", videoOffsets),
                                                                fullBox("stss", videoSync)})))})));
    const Bytes audio =
        box("trak", box("mdia", join({mdhd(44100, kSamplesPerTrack * 1152),
                                      box("minf", box("stbl", join({stsd(audioEntry()), fullBox("stts", audioStts),
                                                                    fullBox("stsc", oneChunk), fullBox("stsz", audioSizes),
                                                                    fullBox("co64", audioOffsets)})))})));
    Bytes mvhd(12, 0);
    put(mvhd, 1000, 4);
    put(mvhd, 1000, 4);
    mvhd.resize(mvhd.size() + 80, 0);
    return box("moov", join({fullBox("mvhd", Bytes(mvhd.begin() + 4, mvhd.end())), video, audio}));
}

// The file up to its media data: the stream holds what the walk reads.
struct Movie {
    Movie() {
        Bytes ftyp;
        put(ftyp, "isom");
        put(ftyp, 0, 4);
        const Bytes head = box("ftyp", ftyp);
        const size_t moovSize = movieBox(0).size();
        const Bytes moov = movieBox(head.size() + moovSize + 8);
        moovStart = int64_t(head.size());
        moovLength = int64_t(moov.size());
        stream.open();
        stream.write(head.data(), int64_t(head.size()));
        stream.write(moov.data(), int64_t(moov.size()));
    }
    MemoryMediaStream stream;
    int64_t moovStart = 0;
    int64_t moovLength = 0;
};

Movie& movie() {
    static Movie instance;
    return instance;
}

// Walks, then takes `entries` of the sample index: its first batch, what
// production starts with, or all of it.
void walkAndIndex(benchmark::State& state, bool complete) {
    Movie& file = movie();
    size_t entries = 0;
    for (auto _ : state) {
        Mp4Parser parser;
        if (parser.parse(&file.stream, nullptr, -1, Mp4Parser::kFreshWalk) != 1) {
            state.SkipWithError("the movie did not parse");
            return;
        }
        MediaMessageRing ring;
        MediaProducer producer(&ring, 11, false);
        producer.parser = &parser;
        producer.buildMp4Index();
        if (complete)
            producer.completeMp4Index();
        entries = producer.mp4Index.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
    state.SetBytesProcessed(int64_t(state.iterations()) * movie().moovLength);
}

void BM_WalkAndStartSampleIndex(benchmark::State& state) {
    walkAndIndex(state, false);
}

void BM_WalkAndCompleteSampleIndex(benchmark::State& state) {
    walkAndIndex(state, true);
}

// The walk alone: the tables, seek points and message count.
void BM_WalkOnly(benchmark::State& state) {
    Movie& file = movie();
    for (auto _ : state) {
        Mp4Parser parser;
        if (parser.parse(&file.stream, nullptr, -1, Mp4Parser::kFreshWalk) != 1) {
            state.SkipWithError("the movie did not parse");
            return;
        }
        benchmark::DoNotOptimize(parser.totalMessages);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * movie().moovLength);
}

void BM_ReadMovieBoxUnparsed(benchmark::State& state) {
    Movie& file = movie();
    std::vector<uint8_t> block(65536);
    for (auto _ : state) {
        int64_t at = 0;
        file.stream.seek(file.moovStart, MediaByteStream::kFromStart, &at);
        int64_t left = file.moovLength;
        uint64_t sum = 0;
        while (left > 0) {
            int64_t got = 0;
            file.stream.read(block.data(), std::min<int64_t>(left, int64_t(block.size())), &got);
            sum += block[size_t(got - 1)];
            left -= got;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * movie().moovLength);
}

BENCHMARK(BM_WalkAndStartSampleIndex)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WalkAndCompleteSampleIndex)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WalkOnly)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadMovieBoxUnparsed)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

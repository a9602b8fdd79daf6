#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Mp4TestSupport.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/media/MediaMessageRing.h"
#include "net/stream/media/MediaProducer.h"
#include "net/stream/media/XmpScanner.h"

namespace media_test {
namespace {

struct Message {
    uint8_t type;
    uint32_t time;
    Bytes data;
};

// The rounds of a source's worker, without its thread: one step per round
// (the seek when one is asked, else one message), the ring emptied after
// each.
struct ProducerRun {
    explicit ProducerRun(const Bytes& file, int version = 11, bool amf3 = false)
        : stream(streamOf(file)), producer(&ring, version, amf3) {
        producer.stream = stream.get();
        producer.totalLength = int64_t(file.size());
    }
    void openMp4() {
        stream->acquire(1);
        ASSERT_EQ(parser.parse(stream.get(), nullptr, producer.totalLength, Mp4Parser::kFreshWalk), 1);
        scanner.scan(stream.get(), nullptr, producer.totalLength, XmpScanner::kFreshScan);
        stream->release(1);
        producer.parser = &parser;
        producer.scanner = &scanner;
        producer.containerKind = MediaProducer::kContainerMp4;
        producer.buildMp4Index();
    }
    void openFlv() {
        int64_t at = 0;
        stream->seek(13, MediaByteStream::kFromStart, &at);  // past the header and first tag size
        stream->acquire(1);
        stream->release(1);
        producer.containerKind = MediaProducer::kContainerFlv;
    }
    // Rounds until the end (or `rounds`), collecting what the ring got.
    std::vector<Message> run(int rounds = 1000) {
        std::vector<Message> got;
        for (int i = 0; i < rounds; ++i) {
            producer.beginRound();
            producer.workDone = true;
            producer.readError = false;
            // The frame after a seek wakes the worker again.
            const bool seeking = producer.seekRequested;
            if (seeking)
                producer.seekToTime();
            else
                producer.produce();
            producer.completeRound();
            if (producer.endReached)
                producer.addEndOfSequence();
            while (MediaMessage* message = ring.take()) {
                got.push_back({message->type(), message->timestamp(),
                               Bytes(message->data(), message->data() + message->length())});
                MediaMessage::release(message);
            }
            if (producer.endReached || (producer.workDone && !producer.seekRequested && !seeking))
                break;
        }
        return got;
    }
    void seek(uint32_t time) {
        producer.seekTime = time;
        producer.seekRequested = true;
    }

    MediaMessageRing ring;
    std::unique_ptr<MemoryMediaStream> stream;
    MediaProducer producer;
    Mp4Parser parser;
    XmpScanner scanner;
};

bool startsWith(const Bytes& bytes, const Bytes& head) {
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

TEST(MediaProducerTest, AnAvcAndAacMovieGivesFlvFormMessagesInOrder) {
    TrackSpec video = avcTrack();
    video.compositions = {{1, 66}, {2, 0}};
    ProducerRun run(buildMovie({video, aacTrack()}));
    run.openMp4();
    const std::vector<Message> got = run.run();
    const Bytes config = {1, 66, 0, 30, 0xFF, 0xE0};
    const struct {
        uint8_t type;
        uint32_t time;
        Bytes head;
    } expected[] = {
        {18, 0, cat({be(2, 1), key("onMetaData")})},
        {9, 0, cat({Bytes{0x17, 0, 0, 0, 0}, config})},
        {9, 0, cat({Bytes{0x17, 1, 0, 0, 0x42}, Bytes(100, 0)})},  // 66 ms
        {8, 0, Bytes{0xAF, 0, 0x12, 0x10}},
        {8, 0, cat({Bytes{0xAF, 1}, Bytes(10, 0x10)})},
        {8, 23, cat({Bytes{0xAF, 1}, Bytes(11, 0x11)})},
        {9, 40, cat({Bytes{0x27, 1, 0, 0, 0}, Bytes(50, 1)})},
        {8, 46, Bytes{0xAF, 1}},
        {8, 70, Bytes{0xAF, 1}},
        {9, 80, cat({Bytes{0x17, 1, 0, 0, 0}, Bytes(60, 2)})},
        {9, 120, Bytes{0x17, 2, 0, 0, 0}},
    };
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, expected[i].type) << i;
        EXPECT_EQ(got[i].time, expected[i].time) << i;
        EXPECT_TRUE(startsWith(got[i].data, expected[i].head)) << i;
    }
    EXPECT_EQ(got[1].data.size(), 11u);
    EXPECT_EQ(got[2].data.size(), 105u);
    EXPECT_EQ(got.back().data.size(), 5u);
    EXPECT_TRUE(run.producer.endReached);
}

TEST(MediaProducerTest, AFirstSampleNotYetArrivedDoesNotSendTheMetadataTwice) {
    TrackSpec mp3 = aacTrack();
    mp3.entry = audioEntry(".mp3", 2, 44100);
    const Bytes file = buildMovie({mp3});
    const Bytes mdat = text("mdat");
    const size_t mediaAt = size_t(std::search(file.begin(), file.end(), mdat.begin(), mdat.end()) - file.begin()) + 4;
    ProducerRun run(Bytes(file.begin(), file.begin() + long(mediaAt) + 5));
    run.producer.totalLength = int64_t(file.size());
    run.openMp4();
    // The metadata goes; the first sample (10 bytes) has not arrived.
    std::vector<Message> got = run.run(3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, 18);
    EXPECT_TRUE(run.producer.readError);
    EXPECT_EQ(run.producer.position, 0u);
    EXPECT_TRUE(run.run(3).empty());  // asked again before more bytes: nothing
    int64_t end = 0;
    run.stream->seek(0, MediaByteStream::kFromEnd, &end);
    run.stream->write(file.data() + end, int64_t(file.size()) - end);
    got = run.run();
    ASSERT_EQ(got.size(), 4u);  // the four samples, no second metadata
    EXPECT_EQ(got[0].data, cat({Bytes{0x2F}, Bytes(10, 0)}));
}

TEST(MediaProducerTest, AnMp4SeekWithVideoLandsOnAKeyFrameAndResendsTheConfigurations) {
    ProducerRun run(buildMovie({avcTrack(), aacTrack()}));
    run.openMp4();
    run.run(4);  // metadata and the first video sample: video was seen
    ASSERT_TRUE(run.producer.videoSeen);
    // 75 ms: the audio samples at 70 and 46 are closer; the key frame at or
    // before is the one at 0, and with equal times the start: the metadata
    // and the configuration come again.
    run.seek(75);
    std::vector<Message> got = run.run(1);
    EXPECT_TRUE(run.producer.seekDone);
    EXPECT_EQ(run.producer.position, 0u);
    got = run.run(2);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(startsWith(got[0].data, cat({be(2, 1), key("onMetaData")})));
    EXPECT_TRUE(startsWith(got[1].data, {0x17, 0, 0, 0, 0}));
    EXPECT_TRUE(startsWith(got[2].data, {0x17, 1}));
    // 85 ms lands on the key frame at 80: the configurations go first, at
    // its time.
    run.seek(85);
    run.run(1);
    EXPECT_EQ(run.producer.position, 8u);
    got = run.run(1);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(startsWith(got[0].data, {0x17, 0, 0, 0, 0}));
    EXPECT_EQ(got[0].time, 80u);
    EXPECT_EQ(got[1].type, 8);
    EXPECT_TRUE(startsWith(got[1].data, {0xAF, 0}));
    EXPECT_EQ(got[1].time, 80u);
    EXPECT_TRUE(startsWith(got[2].data, {0x17, 1}));
    EXPECT_EQ(got[2].time, 80u);
    // Past the last entry: an invalid time.
    run.seek(10000);
    run.run(1);
    EXPECT_TRUE(run.producer.seekInvalid);
    EXPECT_TRUE(run.producer.endReached);
}

// An index built again (a source opened afresh) resends the configurations
// of the movie it now holds, not those at the old index's positions.
TEST(MediaProducerTest, AnIndexBuiltAgainResendsItsOwnConfigurations) {
    ProducerRun run(buildMovie({avcTrack()}));
    run.openMp4();
    run.run(4);
    run.seek(85);
    run.run(1);
    ASSERT_EQ(run.run(1).size(), 2u);  // the configuration was listed
    // Audio ahead of the video puts its configuration past where the first
    // movie's was.
    const Bytes other = buildMovie({aacTrack(), avcTrack()});
    run.stream = streamOf(other);
    run.producer.stream = run.stream.get();
    run.producer.totalLength = int64_t(other.size());
    run.openMp4();
    run.run(10);
    ASSERT_TRUE(run.producer.videoSeen);
    run.seek(85);
    run.run(1);
    const std::vector<Message> got = run.run(1);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(startsWith(got[0].data, {0x17, 0, 0, 0, 0}));
    EXPECT_EQ(got[0].time, 80u);
    EXPECT_TRUE(startsWith(got[1].data, {0xAF, 0}));
    EXPECT_TRUE(startsWith(got[2].data, {0x17, 1}));
}

TEST(MediaProducerTest, TextSamplesAndTheXmpPacketBecomeDataMessages) {
    TrackSpec textTrack;
    textTrack.entry = box("text", entryHeader());
    textTrack.sizes = {4, 2};
    textTrack.decodeTimes = {{2, 500}};
    const Bytes id = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8, 0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};
    Bytes file = buildMovie({textTrack}, {}, box("uuid", cat({id, text("<x/>")})));
    // The sample bytes: a text of 2 bytes, then an empty text.
    file[file.size() - 6] = 0;
    file[file.size() - 5] = 2;
    file[file.size() - 2] = 0;
    file[file.size() - 1] = 0;
    ProducerRun run(file, 11, true);
    run.openMp4();
    const std::vector<Message> got = run.run();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].type, 15);
    EXPECT_TRUE(startsWith(got[1].data, cat({be(0, 1), be(2, 1), key("onXMPData")})));
    EXPECT_TRUE(contains(got[2].data, cat({key("text"), be(2, 1), be(2, 2)})));
    EXPECT_EQ(got[3].time, 500u);
    EXPECT_TRUE(contains(got[3].data, cat({key("text"), be(2, 1), be(0, 2)})));
    // A seek past the text sample sends it again before what it lands on.
    run.seek(500);
    run.producer.endReached = false;
    const std::vector<Message> again = run.run(2);
    ASSERT_GE(again.size(), 1u);
    EXPECT_TRUE(contains(again[0].data, key("onTextData")));
}

bool sameRecord(const Mp4SampleRecord& a, const Mp4SampleRecord& b) {
    return a.offset == b.offset && a.size == b.size && a.time == b.time && a.compositionOffset == b.compositionOffset &&
           a.kind == b.kind && a.track == b.track && a.frameType == b.frameType;
}

// Tracks of a few thousand samples, longer than a batch of the index
// together, with random sizes, deltas, composition offsets and key frames.
TrackSpec randomTrack(std::mt19937& random, TrackSpec track, uint32_t samples) {
    track.sizes.resize(samples);
    for (uint32_t& size : track.sizes)
        size = 1 + random() % 6;
    track.decodeTimes.clear();
    for (uint32_t left = samples; left > 0;) {
        const uint32_t count = std::min<uint32_t>(left, 1 + random() % 700);
        track.decodeTimes.push_back({count, random() % 4 == 0 ? 0 : 1 + random() % 90});
        left -= count;
    }
    track.duration = samples * 40;
    if (track.hasSync) {
        track.sync = {1};
        for (uint32_t sample = 2; sample <= samples; ++sample)
            if (random() % 50 == 0)
                track.sync.push_back(sample);
    }
    if (random() % 2 == 0)
        track.compositions = {{samples, random() % 200}};
    track.samplesPerChunk = 1 + random() % 9;
    return track;
}

TEST(MediaProducerTest, TheIndexTakenAsProductionGoesAndItsSeeksAreThoseOfTheWholeIndex) {
    TrackSpec textTrack;
    textTrack.entry = box("text", entryHeader());
    textTrack.sizes = {4, 2, 3};
    textTrack.decodeTimes = {{3, 45}};
    std::mt19937 random(127);
    std::vector<std::vector<TrackSpec>> movies = {
        {avcTrack(), aacTrack()}, {aacTrack(), avcTrack(), textTrack}, {textTrack}, {avcTrack()}};
    for (int m = 0; m < 3; ++m) {
        TrackSpec text = textTrack;
        text.timescale = 600;
        movies.push_back({randomTrack(random, avcTrack(), 3000 + random() % 4000),
                          randomTrack(random, aacTrack(), 2000 + random() % 5000), randomTrack(random, text, 300)});
    }
    for (size_t m = 0; m < movies.size(); ++m) {
        const Bytes file = buildMovie(movies[m]);
        Mp4Parser whole;
        ASSERT_EQ(parseAll(whole, file), 1) << m;
        std::vector<Mp4SampleRecord> index;
        whole.appendSamples(index);
        ASSERT_FALSE(index.empty()) << m;

        // Production takes the entries one by one, to the end of the file.
        ProducerRun played(file);
        played.openMp4();
        if (index.size() > 5000) {
            EXPECT_LT(played.producer.mp4Index.size(), index.size()) << m;
        }
        played.run(int(index.size()) + 10);
        EXPECT_TRUE(played.producer.endReached) << m;
        EXPECT_EQ(played.producer.position, index.size()) << m;
        ASSERT_EQ(played.producer.mp4Index.size(), index.size()) << m;
        for (size_t i = 0; i < index.size(); ++i)
            ASSERT_TRUE(sameRecord(played.producer.mp4Index[i], index[i])) << m << " entry " << i;

        // Seeks, from a source that has produced only a little.
        const uint32_t last = index.back().time;
        for (const uint32_t time : {0u, last / 3, last / 2, last - last / 7, last, last + 1, uint32_t(random() % (last + 1))}) {
            for (const bool videoSeen : {false, true}) {
                // The same steps over an index taken whole before them.
                ProducerRun run(file);
                ProducerRun whole(file);
                for (ProducerRun* each : {&run, &whole}) {
                    each->openMp4();
                    if (each == &whole)
                        each->producer.completeMp4Index();
                    each->run(3);
                    each->producer.videoSeen = videoSeen;
                    each->seek(time);
                    each->producer.beginRound();
                    each->producer.seekToTime();
                }
                EXPECT_EQ(run.producer.seekInvalid, whole.producer.seekInvalid) << m << " at " << time;
                if (!whole.producer.seekInvalid) {
                    EXPECT_EQ(run.producer.position, whole.producer.position) << m << " at " << time;
                    EXPECT_EQ(run.producer.pendingTextImage, whole.producer.pendingTextImage) << m << " at " << time;
                }
            }
        }
    }
}

Bytes avcFlv(bool endOfSequence) {
    Bytes file = flvHeader(true, true);
    put(file, flvTag(9, 0, {0x17, 0, 0, 0, 0, 1, 66}));      // AVC configuration
    put(file, flvTag(8, 0, {0xAF, 0, 0x12, 0x10}));          // AAC configuration
    put(file, flvTag(9, 0, {0x17, 1, 0, 0, 0, 0xAA}));       // key frame
    put(file, flvTag(8, 20, {0xAF, 1, 1}));
    put(file, flvTag(9, 40, {0x27, 1, 0, 0, 0, 0xBB}));
    put(file, flvTag(9, 80, {0x17, 1, 0, 0, 0, 0xCC}));      // key frame
    put(file, flvTag(8, 90, {0xAF, 1, 2}));
    put(file, flvTag(9, 120, {0x27, 1, 0, 0, 0, 0xDD}));
    if (endOfSequence)
        put(file, flvTag(9, 160, {0x17, 2, 0, 0, 0}));
    return file;
}

TEST(MediaProducerTest, AnFlvFileIsIndexedAndASeekResendsItsConfigurationsAtTheKeyFrame) {
    ProducerRun run(avcFlv(true));
    run.openFlv();
    const std::vector<Message> all = run.run();
    ASSERT_EQ(all.size(), 9u);
    ASSERT_EQ(run.producer.flvIndex.size(), 9u);
    EXPECT_EQ(run.producer.flvIndex[0].configKind, 6);
    EXPECT_EQ(run.producer.flvIndex[1].configKind, 9);
    EXPECT_EQ(run.producer.flvIndex[5].keyframe, 1);
    EXPECT_EQ(run.producer.flvIndex[2].offset, 13u + 18 + 4 + 15 + 4);
    run.producer.endReached = false;
    // 60 ms: an FLV seek goes on to the next key frame, at 80.
    run.seek(60);
    std::vector<Message> got = run.run(1);
    ASSERT_TRUE(run.producer.seekDone);
    EXPECT_EQ(run.producer.position, 5u);
    got = run.run(1);
    // AVC then AAC configuration, stamped with the key frame's time, then
    // the key frame itself.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(startsWith(got[0].data, {0x17, 0}));
    EXPECT_EQ(got[0].time, 80u);
    EXPECT_TRUE(startsWith(got[1].data, {0xAF, 0}));
    EXPECT_EQ(got[1].time, 80u);
    EXPECT_EQ(got[2].data, (Bytes{0x17, 1, 0, 0, 0, 0xCC}));
}

TEST(MediaProducerTest, AnAvcFlvWithoutAnEndOfSequenceGetsOneFromVersion11) {
    for (int version : {10, 11}) {
        ProducerRun run(avcFlv(false), version);
        run.openFlv();
        const std::vector<Message> got = run.run();
        ASSERT_FALSE(got.empty());
        if (version == 11) {
            EXPECT_EQ(got.back().data, (Bytes{0x17, 2, 0, 0, 0}));
            EXPECT_EQ(got.back().time, 121u);
        } else {
            EXPECT_EQ(got.back().data, (Bytes{0x27, 1, 0, 0, 0, 0xDD}));
        }
    }
    // One that has its end of sequence gets no second one.
    ProducerRun ended(avcFlv(true));
    ended.openFlv();
    const std::vector<Message> got = ended.run();
    EXPECT_EQ(got.back().time, 160u);
    EXPECT_EQ(got[got.size() - 2].time, 120u);
}

TEST(MediaProducerTest, AnFlvSeekPastWhatArrivedIsAnInvalidTime) {
    const Bytes file = avcFlv(true);
    ProducerRun run(Bytes(file.begin(), file.begin() + 100));
    run.producer.totalLength = int64_t(file.size());
    run.openFlv();
    run.run();
    const size_t indexed = run.producer.flvIndex.size();
    ASSERT_GE(indexed, 3u);
    run.seek(5000);
    run.run(3);
    EXPECT_TRUE(run.producer.seekInvalid);
    EXPECT_EQ(run.producer.lastSeekableTime, 0u);  // the key frame at 0
    EXPECT_EQ(run.producer.flvIndex.size(), indexed);
}

}  // namespace
}  // namespace media_test

namespace media_test {
namespace {

// Sorenson tags 40 ms apart, key frames at 0 and 80, and an MP3 tag
// between each pair.
Bytes sorensonFlv() {
    Bytes file = flvHeader(true, true);
    for (uint32_t i = 0; i < 5; ++i) {
        put(file, flvTag(9, i * 40, {uint8_t(i % 2 == 0 && i < 3 ? 0x12 : 0x22), uint8_t(i), 0, 0}));
        put(file, flvTag(8, i * 40 + 20, {0x2F, uint8_t(i)}));
    }
    return file;
}

// Seeks within a whole file: before its first key frame, to a key frame,
// between key frames (on to the next, as far as the file holds one) and
// after the last (back to it); each lands, and production goes on at once.
TEST(MediaProducerTest, AnFlvSeekWithinTheFileLandsOnAKeyFrame) {
    const struct {
        uint32_t target;
        uint32_t landing;
    } cases[] = {{0, 0}, {80, 80}, {50, 80}, {130, 80}, {175, 80}};
    for (const auto& c : cases) {
        ProducerRun run(sorensonFlv());
        run.openFlv();
        ASSERT_EQ(run.run().size(), 10u);
        run.seek(c.target);
        // Reading on by a tag a round until the index holds the target.
        for (int round = 0; round < 20 && run.producer.seekRequested; ++round)
            run.run(1);
        EXPECT_FALSE(run.producer.seekInvalid) << c.target;
        EXPECT_FALSE(run.producer.seekRequested) << c.target;
        EXPECT_TRUE(run.producer.seekDone) << c.target;
        EXPECT_FALSE(run.producer.workDone) << c.target << ": the worker reads on without being woken";
        run.producer.workDone = true;
        const std::vector<Message> got = run.run();
        ASSERT_FALSE(got.empty()) << c.target;
        EXPECT_EQ(got.front().type, 9) << c.target;
        EXPECT_EQ(got.front().time, c.landing) << c.target;
        EXPECT_EQ(got.back().time, 180u) << c.target;
    }
}

// A whole file that cannot give its next tag ends there, once; a tag whose
// size the field after it does not repeat ends reading as a broken file.
TEST(MediaProducerTest, CutAndBrokenFlvFilesEndReadingOnce) {
    const Bytes file = sorensonFlv();
    // The third tag, a video tag of four bytes after one of each kind.
    const size_t third = 13 + (11 + 4 + 4) + (11 + 2 + 4);
    auto cut = [&](size_t length) { return Bytes(file.begin(), file.begin() + long(length)); };
    auto changed = [&](size_t at, uint8_t value) {
        Bytes damaged = file;
        damaged[at] = value;
        return damaged;
    };
    const struct {
        const char* name;
        Bytes file;
        size_t messages;
        bool broken;
    } cases[] = {
        {"no tag after the header", cut(13), 0, false},
        {"cut inside a tag's header", cut(third + 5), 2, false},
        {"cut inside a tag's data", cut(third + 12), 2, false},
        {"cut before the last previous-tag size", cut(file.size() - 2), 9, false},
        {"a tag longer than the rest", changed(third + 1, 0x7F), 2, false},
        {"a tag one byte longer", changed(third + 3, 5), 2, true},
        {"a previous-tag size that is not its tag's", changed(third + 11 + 4 + 3, 0x10), 2, true},
    };
    for (const auto& c : cases) {
        ProducerRun run(c.file);
        run.openFlv();
        EXPECT_EQ(run.run().size(), c.messages) << c.name;
        EXPECT_TRUE(run.producer.endReached) << c.name;
        EXPECT_EQ(run.producer.structureInvalid, c.broken) << c.name;
        // Reported once: later rounds at the end find nothing new.
        run.run(3);
        EXPECT_FALSE(run.producer.endReached) << c.name;
        EXPECT_FALSE(run.producer.structureInvalid) << c.name;
    }
    // A download cut where more is to come waits for it.
    ProducerRun arriving(cut(third + 12));
    arriving.producer.totalLength = int64_t(file.size());
    arriving.openFlv();
    EXPECT_EQ(arriving.run().size(), 2u);
    EXPECT_FALSE(arriving.producer.endReached);
    EXPECT_TRUE(arriving.producer.readError);
}

// MP3 frames in an 'mp4a' track go as MP3 tags.
TEST(MediaProducerTest, Mp3InAnMp4aTrackGivesMp3Tags) {
    TrackSpec mp3 = aacTrack();
    mp3.entry = audioEntry("mp4a", 2, 44100, esdsMpegAudio(0x6B));
    ProducerRun run(buildMovie({mp3}));
    run.openMp4();
    const std::vector<Message> got = run.run();
    ASSERT_EQ(got.size(), 5u);  // the metadata, then the four frames
    EXPECT_EQ(got[0].type, 18);
    for (size_t i = 1; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, 8) << i;
        EXPECT_EQ(got[i].data, cat({Bytes{0x2F}, Bytes(size_t(10 + i - 1), uint8_t(i - 1))})) << i;
    }
}

}  // namespace
}  // namespace media_test

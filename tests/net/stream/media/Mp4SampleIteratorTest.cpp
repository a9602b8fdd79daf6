#include <gtest/gtest.h>

#include "Mp4TestSupport.h"

namespace media_test {
namespace {

std::vector<Mp4SampleRecord> allSamples(Mp4Parser& parser) {
    std::vector<Mp4SampleRecord> records;
    Mp4SampleRecord record;
    while (parser.nextSample(&record) != 0 && records.size() < 2000)
        records.push_back(record);
    return records;
}

TEST(Mp4SampleIteratorTest, InterleavesTracksByTimeWithConfigurationsFirstAndOneEndOfSequence) {
    Mp4Parser parser;
    ASSERT_EQ(parseAll(parser, buildMovie({avcTrack(), aacTrack()})), 1);
    const std::vector<Mp4SampleRecord> records = allSamples(parser);
    // Video at 0, 40, 80 ms; audio at 0, 23, 46, 70 ms.
    const struct {
        int kind;
        uint8_t track;
        uint32_t time;
        uint8_t frameType;
    } expected[] = {
        {kMp4KindAvcConfig, 0, 0, 1}, {kMp4KindAvc, 0, 0, 1},  {kMp4KindAacConfig, 1, 0, 2},
        {kMp4KindAac, 1, 0, 0},       {kMp4KindAac, 1, 23, 0}, {kMp4KindAvc, 0, 40, 0},
        {kMp4KindAac, 1, 46, 0},      {kMp4KindAac, 1, 70, 0}, {kMp4KindAvc, 0, 80, 1},
        {kMp4KindAvcEnd, 0, 120, 1},
    };
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].kind, expected[i].kind) << i;
        EXPECT_EQ(records[i].track, expected[i].track) << i;
        EXPECT_EQ(records[i].time, expected[i].time) << i;
        EXPECT_EQ(records[i].frameType, expected[i].frameType) << i;
    }
    const Mp4Track& video = parser.tracks[0];
    EXPECT_EQ(records[0].offset, video.descriptions[0].configOffset);
    EXPECT_EQ(records[0].size, 6u);
    EXPECT_EQ(records[1].offset, video.chunkOffsets[0]);
    EXPECT_EQ(records[1].size, 100u);
    EXPECT_EQ(records[5].offset, video.chunkOffsets[0] + 100);
    EXPECT_EQ(records[2].size, 2u);  // the AudioSpecificConfig
    EXPECT_EQ(parser.nextSample(nullptr), 0);
}

// MP3 frames in an 'mp4a' track go as MP3, without the configuration an
// AAC track starts with.
TEST(Mp4SampleIteratorTest, AnMp4aTrackOfMpegAudioGivesMp3Samples) {
    for (uint8_t objectType : {0x6B, 0x69}) {
        TrackSpec audio = aacTrack();
        audio.entry = audioEntry("mp4a", 2, 44100, esdsMpegAudio(objectType));
        Mp4Parser parser;
        ASSERT_EQ(parseAll(parser, buildMovie({avcTrack(), audio})), 1);
        const std::vector<Mp4SampleRecord> records = allSamples(parser);
        std::vector<uint32_t> mp3Times;
        for (const Mp4SampleRecord& record : records) {
            EXPECT_NE(record.kind, kMp4KindAacConfig) << int(objectType);
            EXPECT_NE(record.kind, kMp4KindAac) << int(objectType);
            if (record.kind == kMp4KindMp3)
                mp3Times.push_back(record.time);
        }
        EXPECT_EQ(mp3Times, (std::vector<uint32_t>{0, 23, 46, 70})) << int(objectType);
    }
}

TEST(Mp4SampleIteratorTest, EqualTimesTakeTheLowerTrackFirst) {
    TrackSpec first = aacTrack();
    first.entry = audioEntry(".mp3", 2, 44100);
    TrackSpec second = first;
    second.timescale = 22050;
    second.decodeTimes = {{4, 512}};
    Mp4Parser parser;
    ASSERT_EQ(parseAll(parser, buildMovie({first, second})), 1);
    const std::vector<Mp4SampleRecord> records = allSamples(parser);
    ASSERT_EQ(records.size(), 4u);  // only the first .mp3 track plays
    TrackSpec data = first;
    data.entry = box("amf0", entryHeader());
    Mp4Parser mixed;
    ASSERT_EQ(parseAll(mixed, buildMovie({data, first})), 1);
    const std::vector<Mp4SampleRecord> both = allSamples(mixed);
    ASSERT_EQ(both.size(), 8u);
    for (size_t i = 0; i < both.size(); i += 2) {
        EXPECT_EQ(both[i].track, 0) << i;
        EXPECT_EQ(both[i].kind, kMp4KindAmf0);
        EXPECT_EQ(both[i + 1].track, 1) << i;
        EXPECT_EQ(both[i + 1].kind, kMp4KindMp3);
    }
}

TEST(Mp4SampleIteratorTest, Vp6SyncSamplesAreKeyFramesAndUnknownFormatsAreSkipped) {
    TrackSpec vp6 = avcTrack();
    vp6.entry = visualEntry("VP6F", 160, 120);
    vp6.sync = {2};
    Mp4Parser parser;
    ASSERT_EQ(parseAll(parser, buildMovie({vp6})), 1);
    std::vector<Mp4SampleRecord> records = allSamples(parser);
    ASSERT_EQ(records.size(), 3u);  // no configuration, no end of sequence
    EXPECT_EQ(records[0].frameType, 0);
    EXPECT_EQ(records[1].frameType, 1);
    EXPECT_EQ(records[2].frameType, 0);
    EXPECT_EQ(records[1].kind, kMp4KindVp6);

    // A second description of a format the kinds do not know: the samples
    // of its chunk are dropped one by one.
    TrackSpec twoFormats = aacTrack();
    twoFormats.entry = audioEntry(".mp3", 2, 44100);
    twoFormats.secondEntry = box("xxxx", entryHeader());
    twoFormats.samplesPerChunk = 2;
    twoFormats.chunkMap = {{1, 2, 1}, {2, 2, 2}};
    Mp4Parser skipping;
    ASSERT_EQ(parseAll(skipping, buildMovie({twoFormats})), 1);
    records = allSamples(skipping);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, kMp4KindMp3);
    EXPECT_EQ(records[1].kind, kMp4KindMp3);
    EXPECT_EQ(records[1].time, 23u);
}

TEST(Mp4SampleIteratorTest, CompositionOffsetsAndSizesClampedToTheFile) {
    TrackSpec video = avcTrack();
    video.compositions = {{1, 66}, {2, 0}};
    video.sizes = {100, 50, 100000};  // the last is longer than the file
    Mp4Parser parser;
    const Bytes file = buildMovie({video});
    Bytes cut(file.begin(), file.end() - 99000);
    ASSERT_EQ(parseAll(parser, cut), 1);
    const std::vector<Mp4SampleRecord> records = allSamples(parser);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1].compositionOffset, 66);
    EXPECT_EQ(records[2].compositionOffset, 0);
    EXPECT_EQ(records[3].size, uint32_t(cut.size()));
}

TEST(Mp4SampleIteratorTest, TablesShorterThanTheChunkMapEndTheIteration) {
    TrackSpec video = avcTrack();
    video.decodeTimes = {{1, 40}, {1, 40}};  // three samples promised, two times
    Mp4Parser parser;
    ASSERT_EQ(parseAll(parser, buildMovie({video})), 1);
    const std::vector<Mp4SampleRecord> records = allSamples(parser);
    // Configuration, two samples, then the track closes with its end of
    // sequence.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records.back().kind, kMp4KindAvcEnd);
    // A constant size yields no more samples than its declared count.
    TrackSpec constant = aacTrack();
    constant.entry = audioEntry(".mp3", 2, 44100);
    constant.sizes = {10, 10, 10, 10};
    constant.constantCount = 2;
    Mp4Parser fixed;
    ASSERT_EQ(parseAll(fixed, buildMovie({constant})), 1);
    const std::vector<Mp4SampleRecord> two = allSamples(fixed);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].offset, two[0].offset + 10);
    EXPECT_EQ(fixed.totalMessages, 2u);
}

TEST(Mp4SampleIteratorTest, WideChunkOffsetsAndNegativeDeltasReadAsTheirValues) {
    // The tables are read where they lie: 64-bit offsets give the records
    // 32-bit ones give, and a negative delta counts as 0.
    TrackSpec video = avcTrack();
    video.samplesPerChunk = 2;
    video.decodeTimes = {{1, 40}, {1, 0xFFFFFFF0u}, {1, 40}};
    TrackSpec audio = aacTrack();
    audio.samplesPerChunk = 3;
    TrackSpec wideVideo = video;
    wideVideo.wideOffsets = true;
    const Bytes narrowFile = buildMovie({video, audio});
    const Bytes wideFile = buildMovie({wideVideo, audio});
    Mp4Parser narrow, wide;
    ASSERT_EQ(parseAll(narrow, narrowFile), 1);
    ASSERT_EQ(parseAll(wide, wideFile), 1);
    const std::vector<Mp4SampleRecord> expected = allSamples(narrow);
    const std::vector<Mp4SampleRecord> records = allSamples(wide);
    ASSERT_EQ(records.size(), expected.size());
    ASSERT_EQ(records.size(), 10u);
    // The wider table moves what follows it (the second track's
    // description and the media data) by what it adds.
    const uint64_t moved = wideFile.size() - narrowFile.size();
    for (size_t i = 0; i < records.size(); ++i) {
        const int kind = records[i].kind;
        const bool moves = kind == kMp4KindAvc || kind == kMp4KindAac || kind == kMp4KindAacConfig;
        EXPECT_TRUE(records[i].offset == expected[i].offset + (moves ? moved : 0) &&
                    records[i].size == expected[i].size && records[i].time == expected[i].time &&
                    records[i].kind == expected[i].kind)
            << i;
    }
    std::vector<uint32_t> videoTimes;
    for (const Mp4SampleRecord& record : records)
        if (record.kind == kMp4KindAvc || record.kind == kMp4KindAvcEnd)
            videoTimes.push_back(record.time);
    EXPECT_EQ(videoTimes, (std::vector<uint32_t>{0, 40, 40, 80}));
    EXPECT_EQ(records[1].offset + 100, records[5].offset) << "the second video sample follows the first";
}

TEST(Mp4SampleIteratorTest, SeekPointsAreTheTimesAndOffsetsOfTheirKeyFrames) {
    // Decode time entries of many lengths (empty ones too) and deltas, so
    // that seek points are reached across whole runs of entries.
    TrackSpec video = avcTrack();
    const uint32_t counts[] = {1, 0, 3, 2, 7, 1, 1, 0, 0, 4};
    uint32_t samples = 0;
    video.decodeTimes.clear();
    for (uint32_t i = 0; i < 60; ++i) {
        video.decodeTimes.push_back({counts[i % 10], 10 + (i * 7) % 31});
        samples += counts[i % 10];
    }
    video.sizes.assign(samples, 0);
    for (uint32_t i = 0; i < samples; ++i)
        video.sizes[i] = 5 + (i * 13) % 17;
    video.samplesPerChunk = 5;
    video.sync = {1, 2, 9, 10, 11, 40, 77, 78, samples};
    video.duration = 100000;
    Mp4Parser parser;
    ASSERT_EQ(parseAll(parser, buildMovie({video})), 1);
    const std::vector<Mp4SampleRecord> records = allSamples(parser);
    const std::vector<Mp4SeekPoint>& points = parser.tracks[0].syncSamples;
    ASSERT_EQ(points.size(), video.sync.size());
    size_t point = 0;
    for (const Mp4SampleRecord& record : records) {
        if (record.kind != kMp4KindAvc || record.frameType != 1)
            continue;
        ASSERT_LT(point, points.size());
        // A timescale of 1000: the record's milliseconds are the ticks.
        EXPECT_EQ(record.time, points[point].decodeTime) << point;
        EXPECT_EQ(record.offset, points[point].fileOffset) << point;
        ++point;
    }
    EXPECT_EQ(point, points.size());
}

TEST(Mp4SampleIteratorTest, RecordsTakenTogetherAreThoseTakenOneByOne) {
    // Long enough to run past each track's lookahead, with times that tie
    // across tracks in either track order, three tracks, and a track whose
    // table runs out.
    TrackSpec longVideo = avcTrack();
    longVideo.sizes.assign(400, 0);
    for (size_t i = 0; i < longVideo.sizes.size(); ++i)
        longVideo.sizes[i] = uint32_t(20 + i % 7);
    longVideo.decodeTimes = {{400, 40}};
    longVideo.duration = 16000;
    longVideo.sync = {1, 100, 250};
    TrackSpec longAudio = aacTrack();
    longAudio.entry = audioEntry(".mp3", 2, 44100);
    longAudio.timescale = 1000;
    longAudio.sizes.assign(500, 9);
    longAudio.decodeTimes = {{500, 20}};
    longAudio.duration = 10000;
    TrackSpec data = aacTrack();
    data.entry = box("amf0", entryHeader());
    TrackSpec shortVideo = avcTrack();
    shortVideo.decodeTimes = {{1, 40}, {1, 40}};
    const std::vector<std::vector<TrackSpec>> movies = {
        {avcTrack(), aacTrack()},     {longVideo, longAudio},  {longAudio, longVideo},
        {avcTrack(), aacTrack(), data}, {shortVideo, aacTrack()}, {longVideo},
    };
    for (size_t m = 0; m < movies.size(); ++m) {
        const Bytes file = buildMovie(movies[m]);
        Mp4Parser single, batched, appended;
        ASSERT_EQ(parseAll(single, file), 1) << m;
        ASSERT_EQ(parseAll(batched, file), 1) << m;
        ASSERT_EQ(parseAll(appended, file), 1) << m;
        const std::vector<Mp4SampleRecord> expected = allSamples(single);
        std::vector<Mp4SampleRecord> inSevens(expected.size() + 7);
        size_t given = 0;
        while (size_t n = batched.nextSamples(inSevens.data() + given, std::min<size_t>(7, inSevens.size() - given)))
            given += n;
        inSevens.resize(given);
        std::vector<Mp4SampleRecord> all;
        appended.appendSamples(all);
        for (const std::vector<Mp4SampleRecord>* records : {&inSevens, &all}) {
            ASSERT_EQ(records->size(), expected.size()) << m;
            for (size_t i = 0; i < expected.size(); ++i) {
                const Mp4SampleRecord& a = (*records)[i];
                const Mp4SampleRecord& b = expected[i];
                EXPECT_TRUE(a.offset == b.offset && a.size == b.size && a.time == b.time &&
                            a.compositionOffset == b.compositionOffset && a.kind == b.kind && a.track == b.track &&
                            a.frameType == b.frameType)
                    << "movie " << m << " record " << i;
            }
        }
    }
}

}  // namespace
}  // namespace media_test

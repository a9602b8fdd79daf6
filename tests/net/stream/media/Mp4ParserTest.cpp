#include <gtest/gtest.h>

#include <algorithm>

#include "Mp4TestSupport.h"

namespace media_test {
namespace {

TEST(Mp4ParserTest, ReadsAnAvcAndAacMovie) {
    Mp4Parser parser;
    const Bytes file = buildMovie({avcTrack(), aacTrack()});
    ASSERT_EQ(parseAll(parser, file), 1);
    EXPECT_TRUE(parser.headerComplete);
    EXPECT_FALSE(parser.invalid);
    ASSERT_EQ(parser.tracks.size(), 2u);
    EXPECT_TRUE(parser.hasAvc);
    EXPECT_TRUE(parser.hasVideo);
    EXPECT_EQ(parser.audioCodec, Mp4Parser::kAudioAac);
    EXPECT_EQ(parser.videoTrack, 0);
    EXPECT_EQ(parser.audioTrack, 1);
    EXPECT_EQ(parser.movieTimescale, 1000u);
    EXPECT_EQ(parser.moovPosition, ftyp().size() + 8);
    const Mp4Track& video = parser.tracks[0];
    EXPECT_TRUE(video.counts());
    EXPECT_EQ(video.avcProfile, 66);
    EXPECT_EQ(video.avcLevel, 30);
    EXPECT_EQ(video.displayWidth, 320);
    EXPECT_EQ(video.displayHeight, 240);
    EXPECT_EQ(video.descriptions[0].configLength, 6u);
    ASSERT_EQ(video.syncSamples.size(), 2u);
    EXPECT_EQ(video.syncSamples[1].decodeTime, 80u);
    EXPECT_EQ(video.syncSamples[1].fileOffset, video.chunkOffsets[0] + 150);
    const Mp4Track& audio = parser.tracks[1];
    EXPECT_TRUE(audio.counts());
    EXPECT_EQ(audio.aacObjectType, 2);
    EXPECT_EQ(audio.descriptions[0].sampleRate, 44100);
    EXPECT_EQ(audio.descriptions[0].channels, 2u);
    // 7 samples, the AVC configuration and end of sequence, the AAC
    // configuration.
    EXPECT_EQ(parser.totalMessages, 10u);
}

Bytes moovWith(std::initializer_list<Bytes> children) {
    return cat({ftyp(), box("moov", children)});
}

Bytes nested(int depth) {
    Bytes inner = box("free", Bytes(4, 0));
    for (int i = 0; i < depth; ++i)
        inner = box("udta", inner);
    return inner;
}

TEST(Mp4ParserTest, BrokenStructuresMakeTheFileInvalid) {
    TrackSpec secondStsd = avcTrack();
    secondStsd.extraTables = stsd({avcEntry()});
    TrackSpec secondStsz = avcTrack();
    secondStsz.extraTables = stsz({1, 2, 3});
    TrackSpec badAvcConfig = avcTrack();
    badAvcConfig.entry = visualEntry("avc1", 320, 240, avcC(66, 30, 2));
    TrackSpec shortAvcConfig = avcTrack();
    shortAvcConfig.entry = visualEntry("avc1", 320, 240, box("avcC", Bytes{1, 66}));
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"second mvhd", buildMovie({avcTrack()}, mvhd(1000, 5))},
        {"table before any trak", moovWith({mvhd(1000, 1), rows("stts", {{1, 1}})})},
        {"second stsd", buildMovie({secondStsd})},
        {"second stsz", buildMovie({secondStsz})},
        {"avcC not version 1", buildMovie({badAvcConfig})},
        {"avcC shorter than its header", buildMovie({shortAvcConfig})},
        {"child past its parent", moovWith({mvhd(1000, 1), cat({be(64, 4), text("udta"), Bytes(8, 0)})})},
        {"boxes 40 deep", moovWith({mvhd(1000, 1), nested(40)})},
        {"64-bit size below 16", cat({ftyp(), be(1, 4), text("free"), be(12, 8)})},
        {"box size below 8", cat({ftyp(), be(5, 4), text("free")})},
        {"stsd without entries", moovWith({mvhd(1000, 1), box("trak", {fullBox("stsd", 0, be(0, 4))})})},
        {"stsc promising more samples per chunk than a file holds",
         moovWith({mvhd(1000, 1), box("trak", {fullBox("stsc", 0, cat({be(2, 4), be(1, 4), be(16777215, 4), be(1, 4),
                                                                       be(2, 4), be(1, 4), be(1, 4)}))})})},
        {"co64 offset past the signed range",
         moovWith({mvhd(1000, 1), box("trak", {fullBox("co64", 0, cat({be(2, 4), be(8, 8), be(uint64_t(1) << 63, 8)}))})})},
        {"no movie box at all", cat({ftyp(), box("mdat", Bytes(64, 1))})},
        {"movie box cut short", [] {
             Bytes file = buildMovie({avcTrack()});
             return Bytes(file.begin(), file.begin() + 200);
         }()},
    };
    for (const auto& c : cases) {
        Mp4Parser parser;
        EXPECT_EQ(parseAll(parser, c.file), 0) << c.name;
        EXPECT_TRUE(parser.invalid) << c.name;
        // Invalid for good: a later walk answers 0 at once.
        auto stream = streamOf(buildMovie({avcTrack()}));
        EXPECT_EQ(parser.parse(stream.get(), nullptr, -1, Mp4Parser::kFreshWalk), 0) << c.name;
    }
}

TEST(Mp4ParserTest, AGrowingFileAsksForMoreUntilItsMovieBoxIsWhole) {
    const Bytes file = buildMovie({avcTrack()});
    auto stream = std::make_unique<MemoryMediaStream>();
    stream->open();
    const Bytes mdat = text("mdat");
    const size_t moovEnd = size_t(std::search(file.begin(), file.end(), mdat.begin(), mdat.end()) - file.begin()) - 4;
    Mp4Parser parser;
    for (size_t cut : {size_t(4), size_t(30), size_t(200), moovEnd - 1}) {
        int64_t at = 0;
        stream->seek(0, MediaByteStream::kFromEnd, &at);
        stream->write(file.data() + at, int64_t(cut) - at);
        EXPECT_EQ(parser.parse(stream.get(), nullptr, int64_t(file.size()), Mp4Parser::kFreshWalk), 0) << cut;
        EXPECT_FALSE(parser.invalid) << cut;
    }
    // The movie box whole is enough: the media data need not have arrived.
    int64_t end = 0;
    stream->seek(0, MediaByteStream::kFromEnd, &end);
    stream->write(file.data() + moovEnd - 1, 1);
    EXPECT_EQ(parser.parse(stream.get(), nullptr, int64_t(file.size()), Mp4Parser::kFreshWalk), 1);
    // Without a known length a cut file only waits.
    Mp4Parser unknown;
    auto cutStream = streamOf(Bytes(file.begin(), file.begin() + 200));
    EXPECT_EQ(unknown.parse(cutStream.get(), nullptr, -1, Mp4Parser::kFreshWalk), 0);
    EXPECT_FALSE(unknown.invalid);
    std::atomic<bool> abort{true};
    Mp4Parser aborted;
    auto whole = streamOf(file);
    EXPECT_EQ(aborted.parse(whole.get(), &abort, int64_t(file.size()), Mp4Parser::kFreshWalk), 0);
    EXPECT_FALSE(aborted.invalid);
}

TEST(Mp4ParserTest, AWholeFileWithTooManyTracksIsInvalidOnce) {
    std::vector<TrackSpec> tracks(65, aacTrack());
    Mp4Parser parser;
    EXPECT_EQ(parseAll(parser, buildMovie(tracks)), 0);
    EXPECT_TRUE(parser.invalid);
}

TEST(Mp4ParserTest, ABoxOfSizeZeroEndsItsLevel) {
    // Inside udta a size-0 box takes the rest of the level; what follows
    // the udta is read.
    const Bytes udta = box("udta", cat({be(0, 4), text("free"), Bytes(12, 0xEE)}));
    Mp4Parser parser;
    ASSERT_EQ(parseAll(parser, buildMovie({avcTrack()}, udta)), 1);
    EXPECT_EQ(parser.tracks.size(), 1u);
    // At the top level it ends the file.
    Mp4Parser top;
    EXPECT_EQ(parseAll(top, cat({buildMovie({avcTrack()}), be(0, 4), text("free"), Bytes(3, 0)})), 1);
}

TEST(Mp4ParserTest, AnStszCountAboveItsEntriesReadsThosePresent) {
    const Bytes claim = fullBox("stsz", 0, cat({be(0, 4), be(5, 4), be(7, 4), be(9, 4)}));
    Mp4Parser parser;
    const Bytes file = moovWith({mvhd(1000, 1), box("trak", {mdhd(1000, 10), claim})});
    ASSERT_EQ(parseAll(parser, file), 1);
    ASSERT_EQ(parser.tracks.size(), 1u);
    EXPECT_EQ(parser.tracks[0].sampleCount, 2u);
    const Mp4SizeTable& sizes = parser.tracks[0].sampleSizes;
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], 7u);
    EXPECT_EQ(sizes[1], 9u);
}

TEST(Mp4ParserTest, TheMatrixScalesTheDisplaySize) {
    const struct {
        int32_t a, b, c, d;
        int32_t width, height;
    } cases[] = {
        {0x10000, 0, 0, 0x10000, 320, 240},
        {0x20000, 0, 0, 0x10000, 640, 240},
        {0, 0x10000, 0x10000, 0, 240, 320},  // rotated
        {0x7FFFFFFF, 0, 0, 0x10000, 10485760, 240},  // the product needs 64 bits
    };
    for (const auto& c : cases) {
        TrackSpec video = avcTrack();
        video.matrix = cat({be(uint32_t(c.a), 4), be(uint32_t(c.b), 4), be(0, 4), be(uint32_t(c.c), 4),
                            be(uint32_t(c.d), 4), be(0, 4), be(0, 4), be(0, 4), be(0x40000000, 4)});
        Mp4Parser parser;
        ASSERT_EQ(parseAll(parser, buildMovie({video})), 1);
        EXPECT_EQ(parser.tracks[0].displayWidth, c.width) << c.a;
        EXPECT_EQ(parser.tracks[0].displayHeight, c.height) << c.a;
    }
}

TEST(Mp4ParserTest, AudioConfigurationsChooseTheCodec) {
    const struct {
        Bytes entry;
        int codec;
        bool usable;
        double rate;
    } cases[] = {
        {audioEntry("mp4a", 2, 44100, esds(2, 3, 2)), Mp4Parser::kAudioAac, true, 48000},
        {audioEntry("mp4a", 2, 44100, esds(29, 4, 2)), 0, false, 44100},  // object type 29
        {audioEntry(".mp3", 2, 22050), Mp4Parser::kAudioMp3, true, 22050},
        // MP3 in an 'mp4a' entry: MPEG-1 and MPEG-2 audio object types.
        {audioEntry("mp4a", 2, 44100, esdsMpegAudio(0x6B)), Mp4Parser::kAudioMp3, true, 44100},
        {audioEntry("mp4a", 1, 22050, esdsMpegAudio(0x69)), Mp4Parser::kAudioMp3, true, 22050},
        {audioEntry("alac", 2, 44100), 0, false, 0},
    };
    for (const auto& c : cases) {
        TrackSpec audio = aacTrack();
        audio.entry = c.entry;
        Mp4Parser parser;
        ASSERT_EQ(parseAll(parser, buildMovie({audio})), 1);
        EXPECT_EQ(parser.audioCodec, c.codec);
        EXPECT_EQ(parser.tracks[0].usable, c.usable);
        EXPECT_EQ(parser.tracks[0].descriptions[0].sampleRate, c.rate);
        EXPECT_EQ(parser.totalMessages, c.usable ? 4u + (c.codec == Mp4Parser::kAudioAac) : 0u);
    }
}

TEST(Mp4ParserTest, ReadsTagsChaptersAndProgressiveDownloadEntries) {
    const Bytes titl = fullBox("titl", 0, cat({be(packLanguage("eng"), 2), text("Title")}));
    const Bytes item = box("\xA9nam", {box("data", cat({be(1, 4), be(0, 4), text("Song")}))});
    const Bytes trkn = box("trkn", {box("data", cat({be(0, 4), be(0, 4), be(0, 2), be(3, 2), be(12, 2)}))});
    const Bytes meta = fullBox("meta", 0, box("ilst", {item, trkn}));
    const Bytes chpl = fullBox("chpl", 0, cat({be(1, 1), be(5000, 8), be(5, 1), text("Intro")}));
    const Bytes pdin = fullBox("pdin", 0, cat({be(1000, 4), be(2, 4), be(2000, 4), be(1, 4)}));
    Mp4Parser parser;
    const Bytes file = buildMovie({avcTrack()}, box("udta", {titl, meta, chpl}), pdin);
    ASSERT_EQ(parseAll(parser, file), 1);
    ASSERT_EQ(parser.tags.size(), 3u);
    EXPECT_EQ(parser.tags[0].name, fourCCOf("titl"));
    EXPECT_EQ(parser.tags[0].language, packLanguage("eng"));
    EXPECT_EQ(parser.tags[0].text, "Title");
    EXPECT_EQ(parser.tags[1].language, 0);
    EXPECT_EQ(parser.tags[1].text, "Song");
    EXPECT_EQ(parser.tags[2].integers, (std::vector<int32_t>{3, 12}));
    ASSERT_EQ(parser.chapters.size(), 1u);
    EXPECT_EQ(parser.chapters[0].time, 5000u);
    EXPECT_EQ(parser.chapters[0].title, "Intro");
    ASSERT_EQ(parser.progressiveDownload.size(), 2u);
    EXPECT_EQ(parser.progressiveDownload[1].rate, 2000u);
}

TEST(Mp4ParserTest, ATextEntryWithAnEmptyFontTableHasNoFonts) {
    const Bytes fields = cat({be(0x20000000, 4), be(1, 1), be(0xFF, 1), be(0x11223344, 4), be(1, 2), be(2, 2),
                              be(3, 2), be(4, 2), be(0, 2), be(5, 2), be(1, 2), be(1, 1), be(18, 1),
                              be(0xFFFFFFFF, 4)});
    for (const Bytes& fonts : {box("ftab", be(0, 2)), box("ftab", cat({be(1, 2), be(1, 2), be(4, 1), text("Sans")}))}) {
        TrackSpec textTrack;
        textTrack.entry = box("tx3g", cat({entryHeader(), fields, fonts}));
        textTrack.sizes = {4};
        textTrack.decodeTimes = {{1, 1000}};
        Mp4Parser parser;
        ASSERT_EQ(parseAll(parser, buildMovie({textTrack})), 1);
        const Mp4SampleDescription& d = parser.tracks[0].descriptions[0];
        EXPECT_TRUE(parser.hasTextTrack);
        EXPECT_EQ(d.backgroundColor, 0x11223344u);
        EXPECT_EQ(d.defaultTextBox.right, 4);
        EXPECT_EQ(d.defaultStyle.fontSize, 18);
        EXPECT_EQ(d.fonts.size(), fonts.size() > 10 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace media_test

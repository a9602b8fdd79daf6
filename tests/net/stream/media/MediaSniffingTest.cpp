#include <gtest/gtest.h>

#include "Mp4TestSupport.h"
#include "net/stream/media/MediaMessageRing.h"
#include "net/stream/media/MediaProducer.h"

namespace media_test {
namespace {

TEST(MediaSniffingTest, TheFirstBytesTellTheContainer) {
    TrackSpec unsupported = aacTrack();
    unsupported.entry = audioEntry("alac", 2, 44100);
    const Bytes good = buildMovie({avcTrack()});
    const Bytes broken = cat({ftyp(), be(5, 4), text("free")});
    const Bytes header = flvHeader(true, false);
    const struct {
        const char* name;
        Bytes bytes;
        bool nativeTarget;
        uint32_t flags;
        int container;
        bool done;
        int64_t total = 0;  // 0: the bytes are the whole file
    } cases[] = {
        {"seven bytes", Bytes{'F', 'L', 'V', 1, 5, 0, 0}, false, 0, MediaProducer::kContainerUnknown, false},
        {"a text file", text("hello, world"), false, 0x20, MediaProducer::kContainerUnknown, true},
        {"a first box 'free'", cat({box("free", Bytes(8, 0)), good}), false, 0x20,
         MediaProducer::kContainerUnknown, true},
        {"FLV", cat({flvHeader(true, false), flvTag(8, 0, {0x2F})}), false, 0x8, MediaProducer::kContainerFlv,
         false},
        {"FLV header still arriving", Bytes(header.begin(), header.begin() + 10), false, 0,
         MediaProducer::kContainerUnknown, false, int64_t(header.size()) + 20},
        // A whole file that ends in its header plays nothing, to its end.
        {"FLV file cut in its header", Bytes(header.begin(), header.begin() + 10), false, 0x8,
         MediaProducer::kContainerFlv, false},
        {"FLV tags inside the header", cat({Bytes(header.begin(), header.begin() + 8), be(8, 1), be(0, 4)}),
         false, 0x100, MediaProducer::kContainerUnknown, true},
        {"MP4", good, false, 0x8, MediaProducer::kContainerMp4, false},
        {"MP4 with a native target", good, true, 0x400, MediaProducer::kContainerUnknown, false},
        {"MP4 without supported tracks", buildMovie({unsupported}), false, 0x200,
         MediaProducer::kContainerMp4, true},
        {"MP4 broken", broken, false, 0x100, MediaProducer::kContainerUnknown, true},
        {"M3U8", text("#EXTM3U\n#EXT-X-VERSION:3\n"), false, 0, MediaProducer::kContainerUnknown, false},
        {"M3U8 with a native target", text("#EXTM3U\n#EXT-X-VERSION:3\n"), true, 0x400,
         MediaProducer::kContainerUnknown, false},
    };
    for (const auto& c : cases) {
        auto stream = streamOf(c.bytes);
        MediaMessageRing ring;
        MediaProducer producer(&ring, 11, false);
        producer.stream = stream.get();
        producer.totalLength = c.total != 0 ? c.total : int64_t(c.bytes.size());
        std::atomic<bool> closing{false};
        const uint32_t flags = producer.sniff(0x4, c.nativeTarget, &closing);
        EXPECT_EQ(flags & ~0x4u, c.flags) << c.name;
        EXPECT_EQ(producer.containerKind, c.container) << c.name;
        EXPECT_EQ(producer.sniffDone, c.done) << c.name;
        EXPECT_EQ(closing.load(), c.flags == 0x400) << c.name;
        // What was reported is reported once.
        EXPECT_EQ(producer.sniff(0, c.nativeTarget, &closing) & 0x320, 0u) << c.name;
    }
}

TEST(MediaSniffingTest, AnFlvHeaderLeavesTheStreamAtItsFirstTagAndAnMp4ItsIndex) {
    const Bytes flv = cat({flvHeader(true, true, 17), flvTag(8, 0, {0x2F})});
    auto stream = streamOf(flv);
    MediaMessageRing ring;
    MediaProducer producer(&ring, 11, false);
    producer.stream = stream.get();
    std::atomic<bool> closing{false};
    producer.sniff(0, false, &closing);
    EXPECT_EQ(stream->savedPosition(), 21);

    auto movie = streamOf(buildMovie({avcTrack(), aacTrack()}));
    MediaProducer mp4(&ring, 11, false);
    mp4.stream = movie.get();
    // The seek request goes: the play starts at the beginning.
    EXPECT_EQ(mp4.sniff(0x4, false, &closing), 0x8u);
    ASSERT_NE(mp4.parser, nullptr);
    EXPECT_EQ(mp4.mp4Index.size(), 10u);
    EXPECT_EQ(mp4.mp4Index[0].kind, kMp4KindAvcConfig);
}

}  // namespace
}  // namespace media_test

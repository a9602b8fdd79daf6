#include <gtest/gtest.h>

#include "Mp4TestSupport.h"
#include "net/stream/media/ScriptDataWriter.h"
#include "net/stream/media/XmpScanner.h"

namespace media_test {
namespace {

TEST(ScriptDataWriterTest, PrimitivesWriteTheirBytes) {
    const struct {
        uint32_t value;
        Bytes bytes;
    } u29[] = {
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x200000, {0x80, 0xC0, 0x80, 0x00}},
        {0x3FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0x40000000, {0x00}},
    };
    for (const auto& c : u29) {
        ScriptDataWriter writer(nullptr, false);
        writer.begin();
        writer.putU29(c.value);
        EXPECT_EQ(writer.finish(), c.bytes) << c.value;
    }
    EXPECT_EQ(text(ScriptDataWriter::codeToText(0xA96E616D)), (Bytes{0xC2, 0xA9, 0x6E, 0x61, 0x6D}));
    EXPECT_EQ(ScriptDataWriter::languageToText(packLanguage("eng")), "eng");
    EXPECT_EQ(ScriptDataWriter::languageToText(0), "   ");

    const struct {
        Bytes in;
        bool typed;
        Bytes out;
    } strings[] = {
        {text("ab"), true, {2, 0, 2, 'a', 'b'}},
        {text("ab"), false, {0, 2, 'a', 'b'}},
        {{0xFE, 0xFF, 0x00, 0x41, 0x00, 0xE9, 0x20, 0xAC}, true, {2, 0, 6, 'A', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {{0xFF, 0xFF, 'x'}, true, {2, 0, 0}},
        {Bytes(70000, 'z'), false, cat({be(65535, 2), Bytes(65535, 'z')})},
        {Bytes(70000, 'z'), true, cat({be(12, 1), be(70000, 4), Bytes(70000, 'z')})},
    };
    for (const auto& c : strings) {
        ScriptDataWriter writer(nullptr, false);
        writer.begin();
        writer.putString(c.in.data(), c.in.size(), c.typed);
        EXPECT_EQ(writer.finish(), c.out);
    }
}

TEST(ScriptDataWriterTest, OnMetaDataOfAPlainMovie) {
    Mp4Parser parser;
    TrackSpec video = avcTrack();
    video.sync = {1, 3};
    ASSERT_EQ(parseAll(parser, buildMovie({video, aacTrack()})), 1);
    const Bytes payload = ScriptDataWriter(&parser, false).buildOnMetaData();
    const Bytes head = cat({be(2, 1), key("onMetaData"), be(8, 1), be(0, 4), key("duration")});
    ASSERT_TRUE(std::equal(head.begin(), head.end(), payload.begin()));
    for (const Bytes& part : {cat({key("duration"), number(0.12)}),
                              cat({key("moovposition"), number(double(parser.moovPosition))}),
                              cat({key("width"), number(320), key("height"), number(240), key("videocodecid"), be(2, 1),
                                   key("avc1")}),
                              cat({key("audiocodecid"), be(2, 1), key("mp4a")}),
                              cat({key("avcprofile"), number(66), key("avclevel"), number(30)}),
                              cat({key("aacaot"), number(2)}), cat({key("videoframerate"), number(25)}),
                              cat({key("seekpoints"), be(10, 1), be(2, 4), be(3, 1), key("time"), number(0)}),
                              cat({key("time"), number(0.08), key("offset")}),
                              cat({key("audiosamplerate"), number(44100), key("audiochannels"), number(2)}),
                              cat({key("trackinfo"), be(10, 1), be(2, 4), be(3, 1), key("length"), number(120)}),
                              cat({key("sampletype"), be(2, 1), key("mp4a"), be(0, 2), be(9, 1)})})
        EXPECT_TRUE(contains(payload, part)) << ::testing::PrintToString(part);
    for (const char* absent : {"tags", "chapters", "progressivedownloadinfo", "language"})
        EXPECT_FALSE(contains(payload, key(absent))) << absent;
    EXPECT_EQ(Bytes(payload.end() - 3, payload.end()), (Bytes{0, 0, 9}));

    // The script VM's streams get a leading 0.
    const Bytes amf3 = ScriptDataWriter(&parser, true).buildOnMetaData();
    EXPECT_EQ(Bytes(amf3.begin(), amf3.begin() + 4), (Bytes{0x00, 0x02, 0x00, 0x0A}));
    EXPECT_EQ(Bytes(amf3.begin() + 4, amf3.begin() + 14), text("onMetaData"));
}

TEST(ScriptDataWriterTest, OnMetaDataRoundsSeekPointsAndKeysTags) {
    TrackSpec video = avcTrack();
    video.timescale = 10000;
    video.duration = 30000;
    video.decodeTimes = {{2, 10004}, {1, 0}};
    video.sync = {2};
    video.language = packLanguage("eng");
    const Bytes titl = fullBox("titl", 0, cat({be(packLanguage("eng"), 2), text("Hi")}));
    const Bytes name = box("\xA9nam", {box("data", cat({be(1, 4), be(0, 4), text("Song")}))});
    const Bytes cover = box("covr", {box("data", cat({be(13, 4), be(0, 4), Bytes{0xFF, 0xD8}})),
                                     box("data", cat({be(13, 4), be(0, 4), Bytes{0xFF, 0xD9}}))});
    const Bytes udta = box("udta", {titl, fullBox("meta", 0, box("ilst", {name, cover}))});
    Mp4Parser parser;
    ASSERT_EQ(parseAll(parser, buildMovie({video}, udta)), 1);
    const Bytes plain = ScriptDataWriter(&parser, false).buildOnMetaData();
    EXPECT_TRUE(contains(plain, cat({key("time"), number(1)})));  // 1.0004 s
    EXPECT_TRUE(contains(plain, cat({key("titl-eng"), be(2, 1), key("Hi")})));
    EXPECT_TRUE(contains(plain, cat({be(5, 2), Bytes{0xC2, 0xA9, 0x6E, 0x61, 0x6D}, be(2, 1), key("Song")})));
    EXPECT_TRUE(contains(plain, cat({key("covr"), number(0), key("covr"), number(0)})));
    EXPECT_TRUE(contains(plain, cat({key("language"), be(2, 1), key("eng")})));
    // Script VM streams get the images, both in one array.
    const Bytes amf3 = ScriptDataWriter(&parser, true).buildOnMetaData();
    EXPECT_TRUE(contains(amf3, cat({key("covr"), be(10, 1), be(2, 4), Bytes{17, 12, 5, 0xFF, 0xD8, 17, 12, 5, 0xFF, 0xD9}})));
}

TEST(ScriptDataWriterTest, TextAndImageSamples) {
    TrackSpec textTrack;
    textTrack.entry = box("text", entryHeader());
    textTrack.sizes = {2};
    textTrack.decodeTimes = {{1, 1000}};
    Mp4Parser parser;
    ASSERT_EQ(parseAll(parser, buildMovie({textTrack}, {}, {}, {}, 600)), 1);
    ScriptDataWriter writer(&parser, false);
    const Bytes empty = {0, 0};
    EXPECT_EQ(writer.buildOnTextData(0, empty.data(), 2),
              cat({be(2, 1), key("onTextData"), be(8, 1), be(0, 4), key("trackid"), number(0), key("text"), be(2, 1),
                   be(0, 2), be(0, 2), be(9, 1)}));
    EXPECT_TRUE(writer.buildOnTextData(1, empty.data(), 2).empty());

    const Bytes sample = cat({be(5, 2), text("Hello"), box("styl", be(0, 2)), box("krok", cat({be(300, 4), be(1, 2),
                              be(600, 4), be(0, 2), be(5, 2)})), box("drpo", cat({be(0xFFFE, 2), be(3, 2)})),
                              box("hlit", be(1, 2)),
                              // A 64-bit size of 0 is smaller than its header: the list ends.
                              cat({be(1, 4), text("twrp"), be(0, 8)}), box("twrp", be(1, 1))});
    const Bytes payload = writer.buildOnTextData(0, sample.data(), uint32_t(sample.size()));
    EXPECT_TRUE(contains(payload, cat({key("text"), be(2, 1), key("Hello"), key("style"), be(10, 1), be(0, 4)})));
    EXPECT_TRUE(contains(payload, cat({key("starttime"), number(0.5), key("highlight"), be(10, 1), be(1, 4), be(3, 1),
                                       key("endtime"), number(1)})));
    EXPECT_TRUE(contains(payload, cat({key("dropshadowoffsetx"), number(-2), key("dropshadowoffsety"), number(3)})));
    // A field running past its box reads as far as the box goes.
    EXPECT_TRUE(contains(payload, cat({key("highlight"), be(3, 1), key("startchar"), number(1), key("endchar"), number(0)})));
    EXPECT_FALSE(contains(payload, key("wrapflag")));

    const Bytes image = {1, 2, 3};
    EXPECT_EQ(writer.buildOnImageData(0, image.data(), 3),
              cat({be(2, 1), key("onImageData"), be(8, 1), be(0, 4), key("trackid"), number(0), be(0, 2), be(9, 1)}));
    ScriptDataWriter vm(&parser, true);
    EXPECT_EQ(vm.buildOnImageData(0, image.data(), 3),
              cat({be(0, 1), be(2, 1), key("onImageData"), be(8, 1), be(0, 4), key("trackid"), number(0), key("data"),
                   Bytes{17, 12, 7, 1, 2, 3}, be(0, 2), be(9, 1)}));
}

Bytes xmpBox(const std::string& packet, uint8_t firstIdByte = 0xBE) {
    const Bytes id = {firstIdByte, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8, 0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};
    return box("uuid", cat({id, text(packet)}));
}

TEST(XmpScannerTest, FindsThePacketBeforeOrRightAfterTheMovieBox) {
    const Bytes moov = box("moov", {mvhd(1000, 1)});
    const Bytes mdat = box("mdat", Bytes(16, 0));
    const struct {
        const char* name;
        Bytes file;
        bool found;
    } cases[] = {
        {"before the movie box", cat({ftyp(), xmpBox("<x/>"), moov, mdat}), true},
        {"right after it", cat({ftyp(), moov, xmpBox("<x/>"), mdat}), true},
        {"after another uuid", cat({ftyp(), moov, xmpBox("no", 0x11), xmpBox("<x/>"), mdat}), true},
        {"after the media data", cat({ftyp(), moov, mdat, xmpBox("<x/>")}), false},
        {"another identifier", cat({ftyp(), xmpBox("<x/>", 0x11), moov, mdat}), false},
    };
    for (const auto& c : cases) {
        auto stream = streamOf(c.file);
        XmpScanner scanner;
        EXPECT_EQ(scanner.scan(stream.get(), nullptr, int64_t(c.file.size()), XmpScanner::kFreshScan), c.found ? 1 : 0)
            << c.name;
        EXPECT_EQ(scanner.found(), c.found) << c.name;
        if (c.found)
            EXPECT_EQ(scanner.packet(), text("<x/>"));
        else
            EXPECT_TRUE(scanner.done()) << c.name;
    }
    // The payload of the data message.
    const Bytes file = cat({ftyp(), xmpBox("<x/>"), moov});
    auto stream = streamOf(file);
    XmpScanner scanner;
    ASSERT_EQ(scanner.scan(stream.get(), nullptr, int64_t(file.size()), XmpScanner::kFreshScan), 1);
    EXPECT_EQ(ScriptDataWriter(nullptr, false).buildOnXMPData(scanner),
              cat({be(2, 1), key("onXMPData"), be(8, 1), be(0, 4), key("data"), be(2, 1), key("<x/>"), be(0, 2), be(9, 1)}));
    // A uuid box not yet whole waits.
    auto cut = streamOf(Bytes(file.begin(), file.end() - moov.size() - 2));
    XmpScanner waiting;
    EXPECT_EQ(waiting.scan(cut.get(), nullptr, int64_t(file.size()), XmpScanner::kFreshScan), 0);
    EXPECT_FALSE(waiting.done());
}

}  // namespace
}  // namespace media_test

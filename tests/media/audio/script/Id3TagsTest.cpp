// The ID3v2 reader on hand-made tags: byte-order marks, surrogates, URL
// frames, descriptions before values, unsynchronisation, skipped encrypted
// frames and compressed frames (inflated within a ceiling).
#include "media/audio/script/Id3Tags.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A version 3 frame (big-endian size) with its two flag bytes.
Bytes frame3(const char* id, const Bytes& body, uint8_t status = 0, uint8_t format = 0) {
    const uint32_t n = uint32_t(body.size());
    return text(id) + Bytes{uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), status, format} + body;
}

// A version 3 tag around the frames, with the header flags.
Bytes tag3(const Bytes& frames, uint8_t flags = 0) {
    const uint32_t n = uint32_t(frames.size());
    return text("ID3") + Bytes{3, 0, flags, uint8_t(n >> 21 & 0x7F), uint8_t(n >> 14 & 0x7F), uint8_t(n >> 7 & 0x7F),
                               uint8_t(n & 0x7F)} + frames;
}

std::vector<id3::Field> read(const Bytes& tag) {
    std::vector<id3::Field> fields;
    id3::readLeadingTag(tag.data(), int32_t(tag.size()), fields);
    return fields;
}

std::string only(const Bytes& tag) {
    const std::vector<id3::Field> fields = read(tag);
    return fields.size() == 1 ? fields[0].name + "=" + fields[0].text : "(" + std::to_string(fields.size()) + ")";
}

TEST(Id3Tags, FramesGiveTheirText) {
    const struct {
        const char* what;
        Bytes tag;
        std::string expected;
    } cases[] = {
        {"mark FE FF", tag3(frame3("TIT2", Bytes{1, 0xFE, 0xFF, 0, 'O', 0, 'k'})), "TIT2=Ok"},
        {"mark FF FE", tag3(frame3("TIT2", Bytes{1, 0xFF, 0xFE, 'O', 0, 'k', 0})), "TIT2=Ok"},
        {"mark FF FF is big-endian", tag3(frame3("TIT2", Bytes{1, 0xFF, 0xFF, 0, 'O', 0, 'k'})), "TIT2=Ok"},
        {"a surrogate pair", tag3(frame3("TIT2", Bytes{2, 0xD8, 0x3D, 0xDE, 0x00})), "TIT2=\xF0\x9F\x98\x80"},
        {"a high surrogate goes with the next unit", tag3(frame3("TIT2", Bytes{2, 0xD8, 0x3D, 0, 'x', 0, 'y'})),
         "TIT2=y"},
        {"a lone low surrogate", tag3(frame3("TIT2", Bytes{2, 0xDC, 0x00})), "TIT2=\xED\xB0\x80"},
        {"a URL frame", tag3(frame3("WOAR", text("http://a.b/c"))), "WOAR=http://a.b/c"},
        {"WXXX gives its value in Latin-1",
         tag3(frame3("WXXX", Bytes{1, 0xFF, 0xFE, 'd', 0, 0, 0} + text("http://x"))), "WXXX=http://x"},
        {"TXXX gives its value", tag3(frame3("TXXX", Bytes{0} + text("desc") + Bytes{0} + text("value"))),
         "TXXX=value"},
        {"COMM gives its value", tag3(frame3("COMM", Bytes{0} + text("eng") + text("d") + Bytes{0} + text("hi"))),
         "COMM=hi"},
        {"an unknown encoding is skipped", tag3(frame3("TIT2", Bytes{4, 'x'})), "(0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(only(c.tag), c.expected) << c.what;
}

TEST(Id3Tags, TheHeaderTellsATagItsSizeOrThatMoreIsNeeded) {
    Bytes versionFive = tag3(frame3("TIT2", Bytes{0, 'x'}));
    versionFive[3] = 5;
    EXPECT_EQ(id3::leadingTagSize(versionFive.data(), int32_t(versionFive.size())), 0) << "no tag";
    Bytes undefinedFlag = tag3(frame3("TIT2", Bytes{0, 'x'}), 0x20);
    EXPECT_EQ(id3::leadingTagSize(undefinedFlag.data(), int32_t(undefinedFlag.size())), 0) << "no tag";
    // A version 4 header declaring an end of 1000 over 600 bytes.
    Bytes partial = text("ID3") + Bytes{4, 0, 0, 0, 0, (990 >> 7) & 0x7F, 990 & 0x7F};
    partial.resize(600);
    EXPECT_EQ(id3::leadingTagSize(partial.data(), 600), -1) << "more needed";
    EXPECT_EQ(id3::declaredTagSize(partial.data(), 600), 1000);
    // Version 2 opens but yields no frames (its ids have three letters).
    Bytes versionTwo = tag3(frame3("TIT2", Bytes{0, 'x'}));
    versionTwo[3] = 2;
    EXPECT_GT(id3::leadingTagSize(versionTwo.data(), int32_t(versionTwo.size())), 0);
    EXPECT_TRUE(read(versionTwo).empty());
}

TEST(Id3Tags, UnsynchronisationDropsTheZeroAfterFF) {
    // Version 3 unsynchronises the whole tag: the frame's size counts the
    // bytes as read, and FF 00 E0 as written stands for FF E0.
    Bytes written = frame3("TIT2", Bytes{0, 'a', 0xFF, 0xE0});
    written.insert(written.end() - 1, 0x00);
    const std::vector<id3::Field> fields = read(tag3(written, 0x80));
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].text, "a\xC3\xBF\xC3\xA0");
}

TEST(Id3Tags, AnEncryptedFrameIsSkippedAndTheNextRead) {
    const Bytes tag = tag3(frame3("TIT2", Bytes{0, 1, 'x'}, 0, 0x40) + frame3("TALB", Bytes{0} + text("Album")));
    EXPECT_EQ(only(tag), "TALB=Album");
}

TEST(Id3Tags, ACompressedFrameIsInflatedWithinTheCeiling) {
    const Bytes plain = Bytes{0} + text("Compressed title");
    Bytes packed(compressBound(uLong(plain.size())));
    uLongf packedLength = uLongf(packed.size());
    ASSERT_EQ(compress(packed.data(), &packedLength, plain.data(), uLong(plain.size())), Z_OK);
    packed.resize(packedLength);
    auto withLength = [&](uint32_t n) {
        return tag3(frame3("TIT2", Bytes{uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)} + packed,
                           0, 0x80));
    };
    EXPECT_EQ(only(withLength(uint32_t(plain.size()))), "TIT2=Compressed title");
    EXPECT_EQ(only(withLength(uint32_t(plain.size()) + 1)), "(0)") << "a different length";
    EXPECT_EQ(only(withLength(0x7FFFFFFF)), "(0)") << "beyond the ceiling";
}

}  // namespace

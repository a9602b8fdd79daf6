// The block inflater against zlib's own uncompress: on whole streams and on
// streams damaged every way a record can be (flipped bytes, cut ends, a
// wrong check value, a preset-dictionary flag, a window past 32 KB, bytes
// after the end), the same answer, the same length and the same bytes in
// the destination, what a failure left there included.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "media/video/ZlibBlockInflater.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes zlibOf(const Bytes& in, int level) {
    uLongf size = compressBound(in.size());
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, in.data(), in.size(), level), Z_OK);
    out.resize(size);
    return out;
}

// Bytes that compress about as well as screen pictures: runs and repeats.
Bytes pictureLike(std::mt19937& random, size_t size) {
    Bytes out;
    while (out.size() < size) {
        const uint8_t value = static_cast<uint8_t>(random());
        out.insert(out.end(), 1 + random() % 40, value);
    }
    out.resize(size);
    return out;
}

struct Outcome {
    bool ok;
    size_t length;
    Bytes destination;
};

Outcome throughZlib(const Bytes& source, size_t room) {
    Outcome o{false, room, Bytes(room, 0xA5)};
    uLongf length = room;
    o.ok = uncompress(o.destination.data(), &length, source.data(), source.size()) == Z_OK;
    if (o.ok)
        o.length = length;
    return o;
}

Outcome throughInflater(ZlibBlockInflater& inflater, const Bytes& source, size_t room) {
    Outcome o{false, room, Bytes(room, 0xA5)};
    o.ok = inflater.inflate(o.destination.data(), o.length, source.data(), source.size());
    if (!o.ok)
        o.length = room;
    return o;
}

void expectSame(ZlibBlockInflater& inflater, const Bytes& source, size_t room, const char* what) {
    const Outcome zlib = throughZlib(source, room);
    const Outcome ours = throughInflater(inflater, source, room);
    ASSERT_EQ(ours.ok, zlib.ok) << what;
    ASSERT_EQ(ours.length, zlib.length) << what;
    ASSERT_EQ(ours.destination, zlib.destination) << what;
}

TEST(ZlibBlockInflater, AnswersAsUncompressDoes) {
    std::mt19937 random(20240607);
    // One inflater for every stream, as a decoder keeps it: a failed
    // stream leaves nothing behind for the next.
    ZlibBlockInflater inflater;
    for (int trial = 0; trial < 400; ++trial) {
        const Bytes plain = pictureLike(random, 1 + random() % 9000);
        const Bytes whole = zlibOf(plain, trial % 10);
        SCOPED_TRACE(trial);
        expectSame(inflater, whole, plain.size(), "whole, room exact");
        expectSame(inflater, whole, plain.size() + 64, "whole, room to spare");
        expectSame(inflater, whole, plain.size() - 1, "room one short");

        Bytes flipped = whole;
        flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        expectSame(inflater, flipped, plain.size() + 64, "a flipped byte");

        Bytes cut(whole.begin(), whole.end() - static_cast<ptrdiff_t>(1 + random() % 6));
        expectSame(inflater, cut, plain.size() + 64, "cut short");

        Bytes wrongCheck = whole;
        wrongCheck.back() ^= 0x01;
        expectSame(inflater, wrongCheck, plain.size() + 64, "wrong check value");

        Bytes trailing = whole;
        trailing.insert(trailing.end(), {1, 2, 3});
        expectSame(inflater, trailing, plain.size() + 64, "bytes after the end");
    }
}

TEST(ZlibBlockInflater, RefusesTheHeadersUncompressRefuses) {
    const Bytes plain(300, 7);
    const Bytes whole = zlibOf(plain, 6);
    struct Case {
        const char* name;
        uint8_t cmf;
        uint8_t flg;
    };
    // Each header keeps its check bits right unless the case is about them.
    auto checked = [](uint8_t cmf, uint8_t flg) {
        flg = static_cast<uint8_t>(flg & 0xE0);
        return static_cast<uint8_t>(flg + (31 - (cmf * 256 + flg) % 31) % 31);
    };
    const Case cases[] = {
        {"header check", whole[0], static_cast<uint8_t>(whole[1] ^ 1)},
        {"preset dictionary", 0x78, checked(0x78, 0x20)},
        {"window past 32 KB", 0x88, checked(0x88, 0x00)},
        {"not deflate", 0x77, checked(0x77, 0x00)},
        {"smaller window", 0x28, checked(0x28, 0x00)},
    };
    ZlibBlockInflater inflater;
    for (const Case& c : cases) {
        Bytes source = whole;
        source[0] = c.cmf;
        source[1] = c.flg;
        expectSame(inflater, source, plain.size(), c.name);
    }
    expectSame(inflater, Bytes{0x78}, 16, "a lone header byte");
    expectSame(inflater, Bytes{0x78, 0x9C}, 16, "a header alone");
}

}  // namespace

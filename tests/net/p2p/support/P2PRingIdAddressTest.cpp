// Ring identifiers and socket addresses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/p2p/support/P2PAddress.h"
#include "net/p2p/support/P2PList.h"
#include "net/p2p/support/P2PRingId.h"
#include "tests/net/p2p/support/P2PTestBytes.h"

namespace {

using p2ptest::hexOf;

TEST(P2PRingId, ArithmeticWrapsAroundTheRing) {
    P2PRingId zero, one, largest, half, out;
    one.setOne();
    largest.setMax();
    half.setHalf();
    P2PRingId::subtract(zero, one, out);
    EXPECT_TRUE(P2PRingId::equal(out, largest));
    P2PRingId::add(largest, one, out);
    EXPECT_TRUE(P2PRingId::isZero(out));
    P2PRingId::distance(one, largest, out);
    EXPECT_EQ(out.word(7), 2u);
    P2PRingId::distance(largest, one, out);
    EXPECT_EQ(out.word(7), 2u);
    EXPECT_EQ(out.word(0), 0u);
    P2PRingId::distance(zero, half, out);
    EXPECT_TRUE(P2PRingId::equal(out, half));
    P2PRingId::shiftRight1(half, out);
    EXPECT_EQ(out.word(0), 0x40000000u);
    EXPECT_TRUE(P2PRingId::less(one, largest));
    EXPECT_TRUE(P2PRingId::notEqual(one, zero));

    EXPECT_TRUE(P2PRingId::isWithinClockwise(one, half, one));
    EXPECT_TRUE(P2PRingId::isWithinClockwise(one, one, one));
    EXPECT_FALSE(P2PRingId::isWithinClockwise(one, one, half));
    EXPECT_TRUE(P2PRingId::isWithinClockwise(half, one, largest));  // wraps at the top
    EXPECT_FALSE(P2PRingId::isWithinClockwise(half, largest, one));
}

TEST(P2PRingId, FractionsAndBytes) {
    P2PRingId half;
    half.setHalf();
    EXPECT_EQ(P2PRingId::toFraction(half), 0.5);
    P2PRingId quarter;
    P2PRingId::fromFraction(quarter, 0.25);
    EXPECT_EQ(quarter.word(0), 0x40000000u);
    for (int i = 1; i < 8; i++)
        EXPECT_EQ(quarter.word(i), 0u);
    P2PRingId::fromFraction(quarter, 1.5);
    EXPECT_EQ(quarter.word(3), 0xFFFFFFFFu);
    P2PRingId::fromFraction(quarter, -1);
    EXPECT_TRUE(P2PRingId::isZero(quarter));

    uint8_t bytes[32];
    for (int i = 0; i < 32; i++)
        bytes[i] = uint8_t(i * 7 + 1);
    P2PRingId id;
    id.fromBytes(bytes);
    EXPECT_EQ(id.word(0), 0x01080F16u);
    uint8_t back[32];
    id.toBytes(back);
    EXPECT_EQ(std::memcmp(bytes, back, 32), 0);
    P2PRingId copy(id);
    EXPECT_TRUE(P2PRingId::equal(copy, id));
}

P2PAddress* addressOf(uint8_t family, const std::vector<uint8_t>& address, uint16_t port) {
    uint8_t raw[28] = {};
    raw[1] = family;
    raw[2] = uint8_t(port >> 8);
    raw[3] = uint8_t(port);
    std::memcpy(raw + (family == P2PAddress::kFamilyIPv4 ? 4 : 8), address.data(), address.size());
    auto* result = new P2PAddress;
    EXPECT_EQ(result->setSockaddr(raw), 1);
    return result;
}

std::string textOf(const P2PAddress& address, bool withoutPort = false) {
    char text[P2PAddress::kTextSize];
    const int length = address.toText(text, withoutPort);
    EXPECT_EQ(size_t(length), std::strlen(text));
    return text;
}

TEST(P2PAddress, TextAndWireForms) {
    P2PAddress* v4 = addressOf(P2PAddress::kFamilyIPv4, {192, 168, 0, 1}, 1935);
    EXPECT_EQ(textOf(*v4), "192.168.0.1:1935");
    EXPECT_EQ(textOf(*v4, true), "192.168.0.1");
    uint8_t wire[19];
    ASSERT_EQ(v4->toWire(wire), 7);
    EXPECT_EQ(hexOf(wire, 7), "00c0a80001078f");
    release(v4);

    struct Case {
        std::vector<uint8_t> address;
        const char* text;
    };
    const Case cases[] = {
        {std::vector<uint8_t>(16, 0), "[::]:80"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "[::1]:80"},
        {{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, "[2001:db8::1:0:0:1]:80"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 10, 0, 0, 1}, "[::ffff:10.0.0.1]:80"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 1}, "[::10.0.0.1]:80"},
        {{0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "[fe80::]:80"},
        {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}, "[1:2:3:4:5:6:7:8]:80"},
        {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 255, 255, 255, 255},
         "[ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff]:80"},
    };
    for (const Case& c : cases) {
        P2PAddress* v6 = addressOf(P2PAddress::kFamilyIPv6, c.address, 80);
        EXPECT_EQ(textOf(*v6), c.text);
        release(v6);
    }

    P2PAddress* mapped = addressOf(P2PAddress::kFamilyIPv6, cases[3].address, 443);
    ASSERT_EQ(mapped->setFamily(P2PAddress::kFamilyIPv4, 1), 1);
    EXPECT_EQ(textOf(*mapped), "10.0.0.1:443");
    ASSERT_EQ(mapped->setFamily(P2PAddress::kFamilyIPv6, 1), 1);
    EXPECT_EQ(textOf(*mapped), "[::ffff:10.0.0.1]:443");
    release(mapped);
    P2PAddress* plain = addressOf(P2PAddress::kFamilyIPv6, cases[1].address, 1);
    EXPECT_EQ(plain->canConvertTo(P2PAddress::kFamilyIPv4), 0);
    EXPECT_EQ(plain->setFamily(P2PAddress::kFamilyIPv4, 1), 0);
    EXPECT_EQ(plain->setFamily(7, 0), 0);
    release(plain);
}

TEST(P2PAddress, FromWireNeedsTheWholeField) {
    uint8_t wire[19] = {0x83};
    for (int i = 1; i < 17; i++)
        wire[i] = uint8_t(i);
    wire[17] = 0x07;
    wire[18] = 0x8f;
    P2PAddress address;
    EXPECT_EQ(address.fromWire(wire, wire + 18), 0);
    ASSERT_EQ(address.fromWire(wire, wire + 19), 19);
    EXPECT_EQ(address.origin(), 3);
    EXPECT_EQ(address.port(), 1935);
    uint8_t again[19];
    EXPECT_EQ(address.toWire(again), 19);
    EXPECT_EQ(hexOf(again, 19), hexOf(wire, 19));
    EXPECT_EQ(address.fromWire(wire, wire), 0);
    const uint8_t v4[] = {0x01, 10, 0, 0, 1, 0, 80};
    EXPECT_EQ(address.fromWire(v4, v4 + 6), 0);
    EXPECT_EQ(address.fromWire(v4, v4 + 7), 7);
    EXPECT_EQ(textOf(address), "10.0.0.1:80");

    P2PAddress empty;
    EXPECT_EQ(empty.toWire(again), 7);
    EXPECT_EQ(hexOf(again, 7), "00000000000000");
    EXPECT_EQ(empty.toText(reinterpret_cast<char*>(again), false), 0);
    EXPECT_EQ(empty.port(), 0);
    EXPECT_EQ(empty.hash(), 0u);
}

TEST(P2PAddress, OriginAndScopeEnterNeitherEqualNorHash) {
    const std::vector<uint8_t> bytes = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    P2PAddress* a = addressOf(P2PAddress::kFamilyIPv6, bytes, 5000);
    uint8_t raw[28];
    size_t length = sizeof raw;
    ASSERT_EQ(a->copySockaddr(raw, &length), 1);
    EXPECT_EQ(length, 28u);
    raw[24] = 7;  // scope
    raw[5] = 1;   // flow information
    auto* b = new P2PAddress;
    ASSERT_EQ(b->setSockaddr(raw), 1);
    b->setOrigin(2);
    EXPECT_TRUE(a->equal(b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_EQ(addressHashLess(a, b), 0);
    EXPECT_EQ(addressEqual(a, b), 1);
    b->setPort(5001);
    EXPECT_FALSE(a->equal(b));
    length = 16;
    EXPECT_EQ(a->copySockaddr(raw, &length), 0);

    const uint8_t v4raw[16] = {16, 2, 0, 80, 1, 2, 3, 4};
    const uint8_t other[16] = {16, 99};
    const uint8_t* entries[] = {v4raw, nullptr, other, raw};
    P2PList* list = P2PAddress::makeAddressList(entries, 4);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(P2PAddress::makeAddressList(nullptr, 1), nullptr);
    release(list);
    release(a);
    release(b);
}

}  // namespace

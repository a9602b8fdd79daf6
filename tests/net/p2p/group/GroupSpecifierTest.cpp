// Group specifier texts: which read, which options count after the marker,
// the identity of the group, and the authorization of publishing and
// posting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/p2p/group/GroupSpecifier.h"
#include "net/p2p/group/P2PMulticastAddress.h"
#include "net/p2p/support/P2PSha256.h"

namespace specifiertest {

std::string toHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 15]);
    }
    return text;
}

std::string sha256(const std::string& bytes) {
    uint8_t digest[32];
    P2PSha256::digest(bytes.data(), bytes.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), 32);
}

// One option: length (type and value, under 128), type, value.
std::string option(uint8_t type, const std::string& value = "") {
    return std::string(1, char(1 + value.size())) + char(type) + value;
}

std::string specifier(const std::string& options) { return "G:" + toHex(options); }

std::string passwordHash(const std::string& salt, const std::string& password) {
    return salt + sha256(salt + password);
}

std::string ipv4(uint8_t first, uint16_t port) {
    return std::string{char(first), 0, 0, 1, char(port >> 8), char(port & 255)};
}

TEST(GroupSpecifierTest, ReadsOnlyWellFormedTexts) {
    const std::string hash32(32, 'h');
    const struct {
        std::string text;
        bool reads;
    } cases[] = {
        {"G:0100", true},
        {"G:01", false},  // a lone length byte
        {"G:010", false},
        {"G:01zz", false},
        {"g:0100", false},
        {"0100", false},
        {"G:", true},
        {specifier(option(127, "\x02")), true},
        {specifier(option(127, "\x03")), false},
        {specifier(option(127)), false},
        {specifier(option(5, hash32)), true},
        {specifier(option(5, std::string(31, 'h'))), false},
        {specifier(option(7, std::string(31, 'h'))), false},
        {specifier(option(10, ipv4(239, 1024))), true},
        {specifier(option(10, ipv4(239, 80))), false},
        {specifier(option(10, ipv4(10, 30000))), false},  // not a multicast group
        {specifier(option(10, ipv4(239, 30000) + std::string("\x0a\x00\x00\x01", 4))), true},
        {specifier(option(10, std::string(1, '\xff') + std::string(15, '\x01') + "\x75\x30")), true},
        {specifier(option(10, std::string(1, '\xfe') + std::string(15, '\x01') + "\x75\x30")), false},
        {specifier(option(10, std::string(7, '\xef'))), false},
        // After the marker a short hash or a bad version no longer counts,
        // but an address is still read.
        {specifier(option(0) + std::string(1, '\0') + option(5, "x") + option(127, "\x09")), true},
        {specifier(option(0) + std::string(1, '\0') + option(10, ipv4(239, 80))), false},
    };
    for (const auto& c : cases) {
        GroupSpecifier read;
        EXPECT_EQ(read.read(c.text), c.reads) << c.text;
    }
}

TEST(GroupSpecifierTest, IdentityComesFromTheCanonicalPart) {
    const std::string canonical = specifier(option(0) + option(3));
    const std::string afterMarker = toHex(std::string(1, '\0') + option(21, "secret") + option(11, "peer"));
    GroupSpecifier one;
    ASSERT_TRUE(one.read(canonical + afterMarker));
    EXPECT_EQ(one.canonicalText(), canonical);
    EXPECT_EQ(one.groupIdText(), toHex(sha256(canonical)));
    EXPECT_TRUE(one.has(GroupSpecifier::kRouting));
    EXPECT_TRUE(one.has(GroupSpecifier::kPosting));
    EXPECT_EQ(one.bootstrapPeers().count("peer"), 1u);

    GroupSpecifier other;
    ASSERT_TRUE(other.read(canonical + toHex(std::string(1, '\0') + option(21, "other"))));
    EXPECT_EQ(other.groupIdText(), one.groupIdText());

    const std::string version2 = specifier(option(0) + option(127, "\x02"));
    GroupSpecifier two;
    ASSERT_TRUE(two.read(version2));
    EXPECT_EQ(two.version(), 2u);
    EXPECT_EQ(two.groupIdText(), toHex(sha256(sha256(version2))));

    // Options that count only before the marker set nothing after it.
    GroupSpecifier late;
    ASSERT_TRUE(late.read(specifier(std::string(1, '\0') + option(1) + option(33, "key"))));
    EXPECT_FALSE(late.has(GroupSpecifier::kMulticast));
    EXPECT_TRUE(late.streamKeys().empty());
    EXPECT_EQ(late.canonicalText(), "G:");
}

TEST(GroupSpecifierTest, PasswordsAuthorizeTheirService) {
    const std::string publish = passwordHash("salt", "right");
    const struct {
        std::string options;
        bool publishes;
        bool posts;
    } cases[] = {
        {option(1) + option(3), true, true},
        {"", false, false},
        {option(1) + option(5, publish) + std::string(1, '\0') + option(21, "right"), true, false},
        {option(1) + option(5, publish) + std::string(1, '\0') + option(21, "wrong"), false, false},
        {option(1) + option(5, publish), false, false},
        {option(3) + option(7, passwordHash("", "post")) + std::string(1, '\0') + option(23, "post"), false, true},
        {option(5, publish) + std::string(1, '\0') + option(21, "right"), false, false},
    };
    for (const auto& c : cases) {
        GroupSpecifier read;
        ASSERT_TRUE(read.read(specifier(c.options))) << toHex(c.options);
        EXPECT_EQ(read.authorizes(true), c.publishes) << toHex(c.options);
        EXPECT_EQ(read.authorizes(false), c.posts) << toHex(c.options);
    }
}

TEST(GroupSpecifierTest, KindTellsPeerToPeerFromServerOnly) {
    EXPECT_EQ(specifierKind("G:0100"), 1);
    EXPECT_EQ(specifierKind("G:01"), 0);
    EXPECT_EQ(specifierKind("rtmfp://server"), 0);
    EXPECT_EQ(specifierKind(specifier(option(0) + option(13))), 2);
    EXPECT_EQ(specifierKind(specifier(option(0) + std::string(1, '\0') + option(13))), 1);
    // What follows the marker is not looked at.
    EXPECT_EQ(specifierKind(specifier(option(0) + std::string(1, '\0') + "\x05\x05")), 1);
}

TEST(GroupSpecifierTest, MulticastAddressesOrderByGroupThenSource) {
    auto make = [](const std::string& value) {
        return P2PMulticastAddress::fromValue(reinterpret_cast<const uint8_t*>(value.data()),
                                              uint32_t(value.size()));
    };
    P2PMulticastAddress* plain = make(ipv4(239, 30000));
    P2PMulticastAddress* same = make(ipv4(239, 30000));
    P2PMulticastAddress* sourced = make(ipv4(239, 30000) + std::string("\x0a\x00\x00\x01", 4));
    P2PMulticastAddress* higher = make(ipv4(239, 30001));
    ASSERT_TRUE(plain && same && sourced && higher);
    EXPECT_TRUE(P2PMulticastAddress::equal(*plain, *same));
    EXPECT_LT(P2PMulticastAddress::compare(*plain, *sourced), 0);
    EXPECT_LT(P2PMulticastAddress::compare(*sourced, *higher), 0);
    EXPECT_EQ(sourced->sourceAddress()->port(), 0);
    EXPECT_EQ(plain->sourceAddress(), nullptr);
    for (P2PMulticastAddress* address : {plain, same, sourced, higher})
        release(address);
}

}  // namespace specifiertest

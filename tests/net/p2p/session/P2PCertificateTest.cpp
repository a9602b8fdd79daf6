// Certificates, endpoint discriminators and the Diffie-Hellman group table.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/sha.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "net/p2p/session/P2PCertificate.h"
#include "net/p2p/session/P2PDHGroups.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "net/p2p/support/Vlu.h"
#include "tests/net/p2p/support/P2PTestBytes.h"
#include "tests/net/p2p/support/P2PTestOracle.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An option list written with the library's own option writer.
struct CertificateBytes {
    P2PBuffer buffer;
    CertificateBytes& option(uint64_t type, Bytes value) {
        vluAppendOption(type, value.data(), uint32_t(value.size()), &buffer);
        return *this;
    }
    CertificateBytes& marker() {
        buffer.append("\0", 1);
        return *this;
    }
    const uint8_t* data() const { return buffer.data(); }
    uint32_t length() const { return buffer.length(); }
};

Bytes textBytes(const char* text) {
    return Bytes(text, text + strlen(text));
}

TEST(P2PCertificateTest, MarkerFirstGivesEmptyCanonicalPartAndIgnoresTheRest) {
    CertificateBytes bytes;
    bytes.marker().option(0, textBytes("host")).option(29, {2, 0x12, 0x34});
    P2PCertificate certificate;
    ASSERT_TRUE(certificate.parse(bytes.data(), bytes.length()));
    EXPECT_EQ(certificate.canonicalLength(), 0u);
    EXPECT_EQ(certificate.hostname(), nullptr);
    EXPECT_FALSE(certificate.holdsStaticKeys());

    P2PEndpointDiscriminator discriminator;
    ASSERT_TRUE(discriminator.setFromCertificate(&certificate));
    uint8_t empty[32];
    SHA256(nullptr, 0, empty);
    EXPECT_STREQ(discriminator.peerID(), p2ptest::hexOf(empty, 32).c_str());
}

TEST(P2PCertificateTest, CanonicalPartEndsAtTheFirstMarker) {
    CertificateBytes bytes;
    bytes.option(0, textBytes("a.example")).option(10, {}).marker().option(0, textBytes("later"));
    P2PCertificate certificate;
    ASSERT_TRUE(certificate.parse(bytes.data(), bytes.length()));
    EXPECT_EQ(certificate.canonicalLength(), 13u);
    EXPECT_STREQ(certificate.hostname(), "a.example");
    EXPECT_TRUE(certificate.acceptsAncillaryData());
}

TEST(P2PCertificateTest, StaticKeysDecideTheGroups) {
    CertificateBytes group2Only;
    group2Only.option(29, {2, 0xAB, 0xCD}).option(21, {14});
    P2PCertificate certificate;
    ASSERT_TRUE(certificate.parse(group2Only.data(), group2Only.length()));
    EXPECT_TRUE(certificate.supportsGroup(2));
    EXPECT_FALSE(certificate.supportsGroup(14));
    uint32_t length = 0;
    const uint8_t* key = certificate.staticKey(2, &length);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(p2ptest::hexOf(key, length), "abcd");

    CertificateBytes group7;
    group7.option(29, {7, 1, 2, 3}).option(21, {2}).option(21, {5});
    ASSERT_TRUE(certificate.parse(group7.data(), group7.length()));
    EXPECT_TRUE(certificate.holdsStaticKeys());
    for (int32_t group : {2, 5, 7, 14})
        EXPECT_FALSE(certificate.supportsGroup(group)) << group;
}

TEST(P2PCertificateTest, MalformedListsFail) {
    const std::vector<Bytes> cases = {
        {0x05, 0x00, 'a'},        // option longer than the list
        {0x81},                   // length VLU cut short
        {0x01, 0x95},             // type VLU runs past its option
        {0x01, 0x15},             // group option without a group id
        {0x02, 0x1D, 0x80},       // static key whose group VLU is cut
    };
    for (const Bytes& bytes : cases) {
        P2PCertificate certificate;
        EXPECT_FALSE(certificate.parse(bytes.data(), uint32_t(bytes.size()))) << p2ptest::hexOf(bytes);
    }
    P2PCertificate certificate;
    EXPECT_FALSE(certificate.parse(nullptr, 3));
}

TEST(P2PCertificateTest, ChooseGroupPrefersTheGivenGroupThenTheLargest) {
    CertificateBytes all;
    all.option(21, {2}).option(21, {5}).option(21, {14});
    P2PCertificate own, far;
    ASSERT_TRUE(own.parse(all.data(), all.length()));
    ASSERT_TRUE(far.parse(all.data(), all.length()));
    EXPECT_EQ(P2PCertificate::chooseGroup(&own, &far, 2), 2);
    EXPECT_EQ(P2PCertificate::chooseGroup(&own, &far, 7), 14);
    CertificateBytes only5;
    only5.option(21, {5});
    ASSERT_TRUE(far.parse(only5.data(), only5.length()));
    EXPECT_EQ(P2PCertificate::chooseGroup(&own, &far, 2), 5);
    CertificateBytes none;
    none.option(10, {});
    ASSERT_TRUE(far.parse(none.data(), none.length()));
    EXPECT_EQ(P2PCertificate::chooseGroup(&own, &far, 2), -1);
}

TEST(P2PCertificateTest, GroupPrimesAreTheRfcPrimes) {
    struct Case {
        int32_t group;
        BIGNUM* (*prime)(BIGNUM*);
        uint32_t privateKeyLength;
    };
    const Case cases[] = {{2, BN_get_rfc2409_prime_1024, 16}, {5, BN_get_rfc3526_prime_1536, 32},
                          {14, BN_get_rfc3526_prime_2048, 48}};
    for (const Case& c : cases) {
        const P2PDHGroup* group = findDHGroup(c.group);
        ASSERT_NE(group, nullptr);
        BIGNUM* prime = c.prime(nullptr);
        EXPECT_EQ(p2ptest::hexOf(group->prime, group->primeLength), p2ptest::hexOf(p2ptest::bytesOfBn(prime)));
        BN_free(prime);
        EXPECT_EQ(group->generator, 2);
        EXPECT_EQ(group->privateKeyLength, c.privateKeyLength);
    }
    EXPECT_EQ(findDHGroup(7), nullptr);
    EXPECT_EQ(findDHGroup(-1), nullptr);
}

const char kLowerID[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

TEST(P2PEndpointDiscriminatorTest, PeerIDDecodesEitherCaseAndAnswersLowerCase) {
    std::string upper = kLowerID;
    for (char& c : upper)
        c = char(toupper(c));
    P2PEndpointDiscriminator lower, capital;
    ASSERT_TRUE(lower.setPeerID(kLowerID));
    ASSERT_TRUE(capital.setPeerID(upper.c_str()));
    uint32_t lengthA = 0, lengthB = 0;
    const uint8_t* a = lower.fingerprint(&lengthA);
    const uint8_t* b = capital.fingerprint(&lengthB);
    ASSERT_EQ(lengthA, 32u);
    EXPECT_EQ(p2ptest::hexOf(a, lengthA), p2ptest::hexOf(b, lengthB));
    EXPECT_STREQ(capital.peerID(), kLowerID);
}

TEST(P2PEndpointDiscriminatorTest, BadPeerIDLeavesNoFingerprint) {
    for (const char* text : {"abc", "0g"}) {
        P2PEndpointDiscriminator discriminator;
        ASSERT_TRUE(discriminator.setPeerID(kLowerID));
        EXPECT_FALSE(discriminator.setPeerID(text)) << text;
        EXPECT_EQ(discriminator.fingerprint(nullptr), nullptr);
        EXPECT_EQ(discriminator.peerID(), nullptr);
    }
    P2PEndpointDiscriminator discriminator;
    EXPECT_TRUE(discriminator.setPeerID(nullptr));
    EXPECT_EQ(discriminator.fingerprint(nullptr), nullptr);
}

TEST(P2PEndpointDiscriminatorTest, SerializesAndParsesBack) {
    P2PEndpointDiscriminator empty;
    ASSERT_TRUE(empty.setAncillaryData(nullptr, 0));
    P2PBuffer out;
    ASSERT_TRUE(empty.serialize(&out));
    EXPECT_EQ(p2ptest::hexOf(out.data(), out.length()), "010a");

    P2PEndpointDiscriminator full;
    ASSERT_TRUE(full.setPeerID(kLowerID));
    ASSERT_TRUE(full.setHostname("h"));
    ASSERT_TRUE(full.setAncillaryData(reinterpret_cast<const uint8_t*>("xy"), 2));
    P2PBuffer bytes;
    ASSERT_TRUE(bytes.append("\x07\xEE", 2));  // a stranger's bytes stay in front
    ASSERT_TRUE(full.serialize(&bytes));
    EXPECT_EQ(p2ptest::hexOf(bytes.data(), bytes.length()),
              std::string("07ee210f") + kLowerID + "020068" + "030a7879");
    P2PEndpointDiscriminator read;
    ASSERT_TRUE(read.parse(bytes.data() + 2, int32_t(bytes.length() - 2)));
    EXPECT_STREQ(read.peerID(), kLowerID);
    EXPECT_STREQ(read.hostname(), "h");
    uint32_t length = 0;
    ASSERT_NE(read.ancillaryData(&length), nullptr);
    EXPECT_EQ(length, 2u);

    EXPECT_TRUE(read.parse(nullptr, 0));
    EXPECT_EQ(read.fingerprint(nullptr), nullptr);
    const uint8_t broken[] = {0x05, 0x0F, 1};
    EXPECT_FALSE(read.parse(broken, 3));
}

TEST(P2PEndpointDiscriminatorTest, MatchesCertificateTable) {
    CertificateBytes withHost, accepting, plain;
    withHost.option(0, textBytes("host")).option(21, {2});
    accepting.option(10, {}).option(21, {2});
    plain.option(21, {5});
    P2PCertificate hostCert, ancillaryCert, plainCert;
    ASSERT_TRUE(hostCert.parse(withHost.data(), withHost.length()));
    ASSERT_TRUE(ancillaryCert.parse(accepting.data(), accepting.length()));
    ASSERT_TRUE(plainCert.parse(plain.data(), plain.length()));
    P2PEndpointDiscriminator ofHost;
    ASSERT_TRUE(ofHost.setFromCertificate(&hostCert));
    uint32_t fingerprintLength = 0;
    const uint8_t* hostFingerprint = ofHost.fingerprint(&fingerprintLength);

    struct Case {
        const char* name;
        bool fingerprint;
        const char* hostname;
        bool ancillary;
        const P2PCertificate* certificate;
        bool matches;
    };
    const Case cases[] = {
        {"fingerprint of the certificate", true, nullptr, false, &hostCert, true},
        {"fingerprint of another", true, nullptr, false, &plainCert, false},
        {"fingerprint wins over a wrong hostname", true, "other", false, &hostCert, true},
        {"same hostname", false, "host", false, &hostCert, true},
        {"other hostname", false, "hosts", false, &hostCert, false},
        {"hostname, certificate without", false, "host", false, &plainCert, false},
        {"ancillary, certificate accepts", false, nullptr, true, &ancillaryCert, true},
        {"ancillary, certificate does not", false, nullptr, true, &plainCert, false},
        {"ancillary with matching hostname", false, "host", true, &hostCert, true},
        {"nothing at all", false, nullptr, false, &hostCert, false},
        {"no certificate", true, nullptr, false, nullptr, false},
    };
    for (const Case& c : cases) {
        P2PEndpointDiscriminator discriminator;
        if (c.fingerprint)
            discriminator.setFingerprint(hostFingerprint, fingerprintLength);
        if (c.hostname)
            discriminator.setHostname(c.hostname);
        if (c.ancillary)
            discriminator.setAncillaryData(nullptr, 0);
        EXPECT_EQ(discriminator.matches(c.certificate), c.matches) << c.name;
    }
}

}  // namespace

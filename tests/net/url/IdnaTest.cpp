// Host-name conversion: Punycode, labels and whole hosts with their result
// codes, and the entry's zero-filled output.
#include <gtest/gtest.h>

#include <string>

#include "net/url/IdnaCodes.h"
#include "net/url/IdnaToAscii.h"
#include "net/url/Punycode.h"

namespace {

struct Converted {
    int32_t code;
    std::string text;
};

Converted domain(const std::u16string& host) {
    char output[1024];
    int32_t length = sizeof output;
    const int32_t code = idna::idnaToAsciiDomain(host.data(), int32_t(host.size()), output, &length);
    return {code, code == idna::kOk ? std::string(output, size_t(length)) : ""};
}

TEST(Idna, HostsConvertLabelByLabel) {
    const struct {
        std::u16string host;
        int32_t code;
        std::string text;
    } kCases[] = {
        {u"b\u00FCcher", idna::kOk, "xn--bcher-kva"},
        {u"M\u00FCnchen", idna::kOk, "xn--Mnchen-3ya"},
        {u"www.b\u00FCcher.de", idna::kOk, "www.xn--bcher-kva.de"},
        {u"a\u3002b\uFF0Ec\uFF61d.", idna::kOk, "a.b.c.d."},
        {u"ex-ample..org", idna::kOk, "ex-ample..org"},
        {u"xn--abc", idna::kOk, "xn--abc"},
        {u"\u00FCA", idna::kOk, "xn--a-dha"},
        {u"my_host", idna::kNotHostCharacter, ""},
        {u"a b", idna::kNotHostCharacter, ""},
        {u"a@b", idna::kNotHostCharacter, ""},
        {u"-abc", idna::kHyphenAtEdge, ""},
        {u"abc-", idna::kHyphenAtEdge, ""},
        {u"xn--b\u00FCcher", idna::kAcePrefixed, ""},
        {std::u16string(64, u'a'), idna::kLabelLength, ""},
        {std::u16string(63, u'a'), idna::kOk, std::string(63, 'a')},
        {u"a\u00A0\u00FC", idna::kNotHostCharacter, ""},
        {u"a\u0085\u00FC", idna::kProhibited, ""},
        {u"a\xD800z\u00FC", idna::kUnpairedSurrogate, ""},
        {u"\u05BEB\u05BE", idna::kBidiMixed, ""},
        {u"\u05BE\u00FC", idna::kBidiEnds, ""},
        {std::u16string(1025, u'a'), idna::kTooLong, ""},
        {std::u16string(129, u'a'), idna::kTooLong, ""},
    };
    for (const auto& c : kCases) {
        const Converted result = domain(c.host);
        EXPECT_EQ(result.code, c.code) << c.text;
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(Idna, PunycodeEncodesAsTheStandardsSamplesSay) {
    const uint32_t sample[] = {0x33, 0x5E74, 0x42, 0x7D44, 0x91D1, 0x516B, 0x5148, 0x751F};
    char output[64] = {};
    int32_t length = sizeof output;
    ASSERT_EQ(idna::punycodeEncode(8, sample, &length, output), idna::kOk);
    EXPECT_EQ(std::string(output, size_t(length)), "3B-ww4c5e180e575a65lsy2b");
    length = 4;
    EXPECT_EQ(idna::punycodeEncode(8, sample, &length, output), idna::kBadArgument) << "no room";
}

TEST(Idna, TheEntryZeroFillsAndReportsTheDetail) {
    const std::u16string host = u"b\u00FCcher";
    char output[300];
    std::fill(std::begin(output), std::end(output), 'x');
    int32_t length = 300;
    int32_t detail = -1;
    EXPECT_EQ(idna::idnaDomainToAscii(host.data(), int32_t(host.size()), output, &length, &detail),
              idna::kFailed);
    EXPECT_EQ(detail, idna::kTooLong) << "a capacity below 1024";
    EXPECT_EQ(output[0], 0);
    length = 255;
    EXPECT_EQ(idna::idnaDomainToAscii(host.data(), int32_t(host.size()), output, &length, &detail),
              idna::kBadArgument);

    char wide[1100];
    std::fill(std::begin(wide), std::end(wide), 'x');
    length = 1100;
    EXPECT_EQ(idna::idnaDomainToAscii(host.data(), int32_t(host.size()), wide, &length, &detail), idna::kOk);
    EXPECT_EQ(detail, 0);
    EXPECT_STREQ(wide, "xn--bcher-kva") << "terminated by the fill";
    EXPECT_EQ(length, 13);
}

}  // namespace

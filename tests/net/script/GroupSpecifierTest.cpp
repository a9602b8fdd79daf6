// GroupSpecifier's groupspec texts: options in a fixed order whatever the
// order of the calls, the version option from SWF 18, passwords as salted
// digests, and IP multicast addresses of either family with their port.
#include <string>

#include "net/SecurityContext.h"
#include "net/p2p/script/GroupspecObject.h"
#include "net/p2p/script/GroupspecText.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class GroupSpecifierTest : public NetScriptTest {
protected:
    // body(core, toplevel) with the running content of SWF `version`.
    template <class Body>
    void withVersion(int32_t version, Body&& body) {
        withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            toplevel->getCurrentSecurityContext()->setSwfVersion(version);
            body(core, toplevel);
        });
    }
    static Nerith::TaggedValue specifier(PlayerAvmCore& core, PlayerToplevel* toplevel, const char* name) {
        return make(toplevel, Abc::GroupSpecifier::kClassId, {textValue(core, name)})->toValue();
    }
    static std::string groupspec(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue spec) {
        return textOf(core, call(toplevel, spec, "groupspecWithoutAuthorizations"));
    }
};

TEST_F(GroupSpecifierTest, TheVersionOptionComesWithSwf18) {
    for (const auto& [version, expected] :
         {std::pair{17, "G:040e61626300"}, std::pair{18, "G:027f02040e61626300"}}) {
        // A lambda cannot capture a structured binding under clang 14.
        const char* const text = expected;
        withVersion(version, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            const Raised error = raised(core, [&] {
                const Nerith::TaggedValue spec = specifier(core, toplevel, "abc");
                EXPECT_EQ(groupspec(core, toplevel, spec), text);
                EXPECT_EQ(textOf(core, call(toplevel, spec, "toString")), text);
                set(toplevel, spec, "minGroupspecVersion", core.intToValue(300));
                EXPECT_EQ(groupspec(core, toplevel, spec).substr(0, 10), "G:037f822c");
                set(toplevel, spec, "minGroupspecVersion", core.intToValue(0));
                EXPECT_EQ(core.valueToNumber(get(toplevel, spec, "minGroupspecVersion")), 1);
                EXPECT_EQ(groupspec(core, toplevel, spec), "G:040e61626300");
            });
            EXPECT_EQ(error.name, "") << error.id << " " << error.message;
        });
    }
}

TEST_F(GroupSpecifierTest, OptionsKeepTheirOrderWhateverTheOrderOfTheCalls) {
    withVersion(18, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            const char* flags[] = {"postingEnabled", "serverChannelEnabled",
                                   "ipMulticastMemberUpdatesEnabled"};
            for (int first = 0; first < 3; first++) {
                const Nerith::TaggedValue spec = specifier(core, toplevel, "abc");
                for (int i = 0; i < 3; i++)
                    set(toplevel, spec, flags[(first + i) % 3], Nerith::kTrueValue);
                EXPECT_EQ(groupspec(core, toplevel, spec), "G:027f020103010c040e616263011b00");
                EXPECT_TRUE(get(toplevel, spec, "postingEnabled") == Nerith::kTrueValue);
            }
            const Nerith::TaggedValue spec = specifier(core, toplevel, "abc");
            set(toplevel, spec, "multicastEnabled", Nerith::kTrueValue);
            set(toplevel, spec, "routingEnabled", Nerith::kTrueValue);
            EXPECT_EQ(groupspec(core, toplevel, spec), "G:027f0201000101040e61626300");
            call(toplevel, spec, "makeUnique");
            const std::string unique = groupspec(core, toplevel, spec);
            ASSERT_EQ(unique.size(), std::string("G:027f0201000101040e616263210e").size() + 64 + 2);
            EXPECT_EQ(unique.substr(0, 30), "G:027f0201000101040e616263210e");
            call(toplevel, spec, "makeUnique");
            EXPECT_NE(groupspec(core, toplevel, spec), unique) << "a second nonce replaces the first";
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
    });
}

TEST_F(GroupSpecifierTest, PasswordsGiveSaltedDigestsAndAuthorizations) {
    withVersion(17, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            const Nerith::TaggedValue spec = specifier(core, toplevel, "abc");
            call(toplevel, spec, "setPublishPassword", {textValue(core, "pw")});
            // Type 0x05 and the digest of "pw": length 33.
            const std::string publish =
                "2105"
                "30c952fab122c3f9759f02a6d95c3758b246b4fee239957b2d4fee46e26170c4";
            EXPECT_EQ(groupspec(core, toplevel, spec), "G:" + publish + "040e61626300");
            EXPECT_EQ(textOf(core, call(toplevel, spec, "authorizations")), "03157077");
            call(toplevel, spec, "setPostingPassword", {textValue(core, "pw"), textValue(core, "ab")});
            // Type 0x07, the salt's bytes, the digest of "abpw": length 35.
            const std::string posting =
                "2307"
                "6162"
                "4baddc36f254f7f11dbe0420cb9c2759e44898eb23dde704d3acca479c9bb702";
            EXPECT_EQ(groupspec(core, toplevel, spec), "G:" + publish + posting + "040e61626300");
            EXPECT_EQ(textOf(core, call(toplevel, spec, "authorizations")), "0315707703177077");
            call(toplevel, spec, "setPublishPassword", {textValue(core, "")});
            EXPECT_EQ(textOf(core, call(toplevel, spec, "authorizations")), "03177077");
            EXPECT_EQ(groupspec(core, toplevel, spec).substr(0, 10), "G:23076162");
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
        const Raised empty = raised(core, [&] { specifier(core, toplevel, ""); });
        EXPECT_EQ(empty.name, "ArgumentError");
        EXPECT_EQ(empty.message, "Name can not be empty");
    });
}

TEST_F(GroupSpecifierTest, MulticastAddressesOfEitherFamily) {
    withVersion(17, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue cls = toplevel->playerClass(Abc::GroupSpecifier::kClassId)->toValue();
        const auto encode = [&](const char* address, Nerith::TaggedValue port, std::string& text) {
            return raised(core, [&] {
                text = textOf(core, call(toplevel, cls, "encodeIPMulticastAddressSpec",
                                         {textValue(core, address), port}));
            });
        };
        const Nerith::TaggedValue none = Nerith::kNullObjectValue;
        const struct {
            const char* address;
            Nerith::TaggedValue port;
            const char* text;
            const char* error;
        } cases[] = {
            {"224.0.0.255:30000", none, "070ae00000ff7530", ""},
            {"224.0.0.255", core.intToValue(30000), "070ae00000ff7530", ""},
            {"[224.0.0.255]:1", none, "070ae00000ff0001", ""},
            {"[ff0e::1]:30000", none,
             "130aff0e"
             "000000000000000000000000"
             "0001"
             "7530",
             ""},
            {"ff0e::1", core.intToValue(30000),
             "130aff0e"
             "000000000000000000000000"
             "0001"
             "7530",
             ""},
            {"::ffff:1.2.3.4", core.intToValue(80), "130a00000000000000000000ffff010203040050", ""},
            {"[ff0e::1]:30000", core.intToValue(5), "", "ArgumentError"},
            {"224.0.0.256:1", none, "", "RangeError"},
            {"224.0.0.1:65536", none, "", "RangeError"},
            {"hello", none, "", "ArgumentError"},
        };
        for (const auto& c : cases) {
            std::string text;
            const Raised error = encode(c.address, c.port, text);
            EXPECT_EQ(error.name, c.error) << c.address << " " << error.message;
            if (error.name.empty()) {
                EXPECT_EQ(text, c.text) << c.address;
            }
        }
        const Raised invalid = raised(
            core, [&] { call(toplevel, cls, "encodeIPMulticastAddressSpec", {textValue(core, "nowhere")}); });
        EXPECT_EQ(invalid.message, "Invalid address");
        // A failed address leaves the list as it was.
        const Nerith::TaggedValue spec = specifier(core, toplevel, "abc");
        EXPECT_EQ(raised(core,
                         [&] {
                             call(toplevel, spec, "addIPMulticastAddress",
                                  {textValue(core, "224.0.0.255:30000")});
                         })
                      .name,
                  "");
        EXPECT_EQ(
            raised(core,
                   [&] { call(toplevel, spec, "addIPMulticastAddress", {textValue(core, "300.0.0.1:1")}); })
                .name,
            "RangeError");
        EXPECT_EQ(groupspec(core, toplevel, spec), "G:040e61626300070ae00000ff7530");
    });
}

TEST_F(GroupSpecifierTest, TheNativesDigestAllBytesAndCapTheRandomText) {
    withVersion(17, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* cls =
            static_cast<PlayerScript::GroupspecClass*>(toplevel->playerClass(Abc::GroupSpecifier::kClassId));
        EXPECT_EQ(text(cls->GetCryptoRandomString(33)), "(null)");
        EXPECT_EQ(text(cls->GetCryptoRandomString(0)), "");
        EXPECT_EQ(text(cls->GetCryptoRandomString(32)).size(), 64u);
        Nerith::ClassClosure* byteArrays =
            toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
        Nerith::ScriptInstance* bytes = byteArrays->constructNoArguments();
        EXPECT_EQ(text(cls->calcSHA256Digest(bytes)),
                  "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        call(toplevel, bytes->toValue(), "writeUTFBytes", {textValue(core, "abc")});
        EXPECT_EQ(text(cls->calcSHA256Digest(bytes)),
                  "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
            << "the position at the end still digests every byte";
    });
}

TEST(GroupspecTextTest, NumbersAndOptions) {
    EXPECT_EQ(groupspec::vlu(0), "00");
    EXPECT_EQ(groupspec::vlu(127), "7f");
    EXPECT_EQ(groupspec::vlu(128), "8100");
    EXPECT_EQ(groupspec::vlu(300), "822c");
    EXPECT_EQ(groupspec::toOption(0x0c, ""), "010c");
    EXPECT_THROW(groupspec::hexByte(256), groupspec::GroupspecError);
    EXPECT_THROW(groupspec::inetToHex6("1::2::3", groupspec::PortValue::of(1)), groupspec::GroupspecError);
    EXPECT_EQ(groupspec::inetToHex6("[ff0e::1]:30000", groupspec::PortValue::none()).size(), 36u);
}

}  // namespace
}  // namespace net_script_testing

// The server string and the legacy capabilities object made from one
// capability record.
#include <string>

#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "platform/ios/app/PlatformCapabilities.h"
#include "player/url/PlayerCapabilities.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using CapabilitiesTest = player_testing::PlayerTest;

std::string capabilityMember(ScriptObject* object, const char* name) {
    ScriptMember* member = object->findMemberByName(name);
    if (member == nullptr)
        return "<none>";
    const ScriptAtom value = member->value.atom();
    if (value.isBoolean())
        return value.booleanValue() ? "true" : "false";
    if (value.isNumber())
        return std::to_string(int(value.getNumber()));
    char* text = value.toUtf8Copy();
    std::string result = text != nullptr ? text : "?";
    TXgc::systemFree(text);
    return result;
}

TEST_F(CapabilitiesTest, TheServerStringEscapesTheVersionAndFollowsTheSettings) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const std::string dpi = std::to_string(getScreenDPI());
        PlayerCapabilities record;
        ZarvoString text;
        player.makeServerString(record, &text);
        const std::string server = text.text();
        EXPECT_EQ(
            server.rfind(
                "A=t&SA=t&SV=t&EV=t&MP3=t&AE=t&VE=t&ACC=f&PR=f&SP=f&SB=f&DEB=f&V=IOS%2012%2C0%2C0%2C62&M=",
                0),
            0u)
            << server;
        const std::string tail = "&PT=Desktop&AVD=f&LFD=f&WD=t&TLS=t&ML=5.1&DP=" + dpi;
        ASSERT_GE(server.size(), tail.size());
        EXPECT_EQ(server.substr(server.size() - tail.size()), tail);
        EXPECT_EQ(server.find(' '), std::string::npos) << "the platform part's spaces are escaped";

        globals.debuggerEnabled = true;
        globals.admin.localFileReadDisable = true;
        ScriptObject* object = player.newScriptObject(24);
        player.fillCapabilitiesObject(record, object);
        EXPECT_NE(std::string(player.serverString().text()).find("&DEB=t&"), std::string::npos);
        EXPECT_NE(std::string(player.serverString().text()).find("&LFD=t&"), std::string::npos);
        EXPECT_EQ(capabilityMember(object, "serverString"), player.serverString().text());
        EXPECT_EQ(capabilityMember(object, "version"), "IOS 12,0,0,62");
        EXPECT_EQ(capabilityMember(object, "isDebugger"), "true");
        EXPECT_EQ(capabilityMember(object, "hasPrinting"), "false");
        EXPECT_EQ(capabilityMember(object, "maxLevelIDC"), "5.1");
        EXPECT_EQ(capabilityMember(object, "screenDPI"), dpi);
        globals.debuggerEnabled = false;
        globals.admin.localFileReadDisable = false;
    }));
}

}  // namespace

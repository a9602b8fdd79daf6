// Security.loadPolicyFile as content code calls it: the file it names joins
// the player's policy files, once.
#include <string>

#include "net/PolicyFile.h"
#include "net/PolicyFileManager.h"
#include "player/CorePlayer.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

using SecurityPolicyFileTest = NetScriptTest;

TEST_F(SecurityPolicyFileTest, NamedFilesJoinThePolicyFilesOnce) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue security = toplevel->playerClass(Abc::Security::kClassId)->toValue();
        for (const char* url :
             {"www.example.com/data/policy.xml", "http://www.example.com/data/policy.xml", ""})
            call(toplevel, security, "loadPolicyFile", {textValue(core, url)});
        const PolicyFile* file = core.player()->policyFiles().firstFile();
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->url, "http://www.example.com/data/policy.xml");
        EXPECT_TRUE(file->isExplicit);
        EXPECT_EQ(file->next, nullptr);
        EXPECT_EQ(
            raised(core, [&] { call(toplevel, security, "loadPolicyFile", {Nerith::kNullObjectValue}); }).id,
            2007);
    });
}

}  // namespace
}  // namespace net_script_testing

// Security.sandboxType answers for the content whose code reads it.
#include "SecurityTestsConstants.h"
#include "SecurityTestsGlue.h"
#include "tests/player/script/PlayerScriptTestSupport.h"

namespace player_script_testing {
namespace {

namespace SecurityBlock = PlayerTests::SecurityReads;
namespace SecurityGlobals = SecurityBlock::Script_SecurityTest::Global::Name;

const Nerith::AotAbcDescriptor* const kSecurityTestBlocks[] = {&SecurityBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kSecurityTestBlockTable{kSecurityTestBlocks, 1};

using SecurityClassTest = PlayerScriptTest;

TEST_F(SecurityClassTest, SandboxTypeIsTheCallingContentsSandbox) {
    const char* const names[] = {"remote",       "localWithFile", "localWithNetwork",
                                 "localTrusted", "runtime",       "application"};
    for (int32_t type = 0; type < 6; type++) {
        withCore(Debugger::kNone, [&](CTPlayer& player, PlayerAvmCore& core) {
            ContentBlock loaded;
            ScriptPlayer* content = newContent(player, newSandboxDomain(player, type));
            const Raised loading = loadContentBlock(core, content, kSecurityTestBlockTable,
                                                    SecurityBlock::aotAbcDescriptor, loaded);
            ASSERT_EQ(loading.name, "") << loading.id << " " << loading.message;
            const Raised reading = raised(core, [&] {
                EXPECT_EQ(text(core.valueToString(loaded.call(SecurityGlobals::readSandboxType))),
                          names[type]);
                EXPECT_EQ(text(core.valueToString(loaded.call(SecurityGlobals::readApplication))),
                          "application");
            });
            EXPECT_EQ(reading.name, "") << reading.id << " " << reading.message;
            core.setCompiledBlocks(nullptr);
        });
    }
}

}  // namespace
}  // namespace player_script_testing

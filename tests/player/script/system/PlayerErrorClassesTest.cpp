// The player's error classes as content code sees them.
#include "PlayerCoreTestsConstants.h"
#include "PlayerCoreTestsGlue.h"
#include "tests/player/script/PlayerScriptTestSupport.h"

namespace player_script_testing {
namespace {

namespace ErrorsBlock = PlayerTests::Core;
namespace ErrorsGlobals = ErrorsBlock::Script_PlayerErrorsTest::Global::Name;

const Nerith::AotAbcDescriptor* const kErrorClassesBlocks[] = {&ErrorsBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kErrorClassesBlockTable{kErrorClassesBlocks, 1};

const char* const kPlayerErrorClassNames[] = {"StackOverflowError", "ScriptTimeoutError", "InvalidSWFError"};

class PlayerErrorClassesTest : public PlayerScriptTest {
protected:
    template <class Body>
    void withErrorsBlock(Body&& body) {
        withContentBlock(Debugger::kNone, kErrorClassesBlockTable, ErrorsBlock::aotAbcDescriptor, body);
    }
};

TEST_F(PlayerErrorClassesTest, ANewInstanceHasAnEmptyMessageIdZeroAndItsClassName) {
    withErrorsBlock([](CTPlayer&, PlayerAvmCore& core, ContentBlock& loaded) {
        for (int32_t which = 0; which < 3; which++) {
            const uint32_t makers[] = {ErrorsGlobals::newStackOverflowError,
                                       ErrorsGlobals::newScriptTimeoutError,
                                       ErrorsGlobals::newInvalidSWFError};
            Nerith::TaggedValue error = Nerith::kUndefinedValue;
            const Raised escaped = raised(core, [&] { error = loaded.call(makers[which]); });
            ASSERT_EQ(escaped.name, "") << escaped.message;
            const Raised made = raisedOf(core, error);
            EXPECT_EQ(made.name, kPlayerErrorClassNames[which]);
            EXPECT_EQ(made.message, "");
            EXPECT_EQ(made.id, 0);
        }
    });
}

TEST_F(PlayerErrorClassesTest, CatchingErrorCatchesEachOfThem) {
    withErrorsBlock([](CTPlayer&, PlayerAvmCore& core, ContentBlock& loaded) {
        for (int32_t which = 0; which < 3; which++) {
            Nerith::TaggedValue caught = Nerith::kUndefinedValue;
            const Raised escaped = raised(
                core, [&] { caught = loaded.call(ErrorsGlobals::catchAsError, {core.intToValue(which)}); });
            ASSERT_EQ(escaped.name, "") << escaped.message;
            EXPECT_EQ(raisedOf(core, caught).name, kPlayerErrorClassNames[which]);
        }
    });
}

}  // namespace
}  // namespace player_script_testing

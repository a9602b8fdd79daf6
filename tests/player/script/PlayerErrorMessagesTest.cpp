// The player's error messages: its table before the VM's, texts only with a
// debugger object, the formatter's rules and the raising of player errors.
#include "PlayerCoreTestsConstants.h"
#include "PlayerCoreTestsGlue.h"
#include "player/script/PlayerErrorIds.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace MessagesBlock = PlayerTests::Core;

const Nerith::AotAbcDescriptor* const kMessagesBlocks[] = {&MessagesBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kMessagesBlockTable{kMessagesBlocks, 1};

class PlayerErrorMessagesTest : public PlayerScriptTest {};

TEST_F(PlayerErrorMessagesTest, WithADebuggerTheTableGivesTextsAndTheVmAnswersTheRest) {
    withCore(Debugger::kAttached, [](CTPlayer&, PlayerAvmCore& core) {
        EXPECT_EQ(core.messageLanguage(), 0);
        EXPECT_EQ(text(core.getErrorMessage(2108)), "Error #2108: Scene %1 was not found.");
        EXPECT_EQ(text(core.getErrorMessage(2094)), "Error #2094: Event dispatch recursion overflow.");
        EXPECT_EQ(
            text(core.getErrorMessage(3768)),
            "Error #3768: The Stage3D API may not be used during background execution on this operating "
            "system.");
        // No player text: the VM's.
        EXPECT_EQ(text(core.getErrorMessage(2007)), "Error #2007: Parameter %1 must be non-null.");
        // In neither table.
        EXPECT_EQ(text(core.getErrorMessage(2400)), "Error #2400");
    });
}

TEST_F(PlayerErrorMessagesTest, WithoutADebuggerAMessageIsTheIdAlone) {
    withCore(Debugger::kNone, [](CTPlayer&, PlayerAvmCore& core) {
        EXPECT_EQ(text(core.getErrorMessage(2108)), "Error #2108");
        EXPECT_EQ(text(core.formatPlayerErrorMessage(2108, {core.internCString("intro")})), "Error #2108");
    });
}

TEST_F(PlayerErrorMessagesTest, TheFormatterReplacesOneToEightAndDropsOtherPercentPairs) {
    withCore(Debugger::kAttached, [](CTPlayer&, PlayerAvmCore& core) {
        Nerith::String* a = core.internCString("A");
        Nerith::String* b = core.internCString("B");
        const struct {
            const char* format;
            const char* expected;
        } cases[] = {
            {"%1 and %2", "A and B"},   {"100%% sure", "100 sure"}, {"%9 gone", " gone"}, {"%0%x", ""},
            {"ends in %", "ends in %"}, {"%3 missing", " missing"}, {"%2%1", "BA"},       {"%8.", "."},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(text(core.formatPlayerTemplate(core.internCString(c.format), {a, b})), c.expected)
                << c.format;
        }
        // A null argument leaves its place empty, not "null".
        EXPECT_EQ(text(core.formatPlayerTemplate(core.internCString("[%1][%2]"), {nullptr, b})), "[][B]");
        EXPECT_EQ(text(core.formatPlayerErrorMessage(2108, {core.internCString("intro")})),
                  "Error #2108: Scene intro was not found.");
    });
}

TEST_F(PlayerErrorMessagesTest, TheVmsOwn2108ReadsThePlayersText) {
    withContentBlock(Debugger::kAttached, kMessagesBlockTable, MessagesBlock::aotAbcDescriptor,
                     [](CTPlayer&, PlayerAvmCore& core, ContentBlock& loaded) {
                         const Raised error = raised(core, [&] {
                             loaded.call(MessagesBlock::Script_MessagesTest::Global::Name::newArray,
                                         {core.doubleToValue(1.5)});
                         });
                         EXPECT_EQ(error.name, "RangeError");
                         EXPECT_EQ(error.id, 2108);
                         EXPECT_EQ(error.message, "Error #2108: Scene 1.5 was not found.");
                     });
}

TEST_F(PlayerErrorMessagesTest, APlayerErrorIsAnInstanceOfItsClassWithTheFormattedMessage) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            core.throwPlayerError(toplevel->builtinClass(Nerith::kBuiltinClassArgumentError),
                                  PlayerScript::kErrorTooFewArguments,
                                  {core.internCString("1"), core.internCString("2")});
        });
        EXPECT_EQ(error.name, "ArgumentError");
        EXPECT_EQ(error.id, 2001);
        EXPECT_EQ(error.message, "Error #2001: Too few arguments were specified; got 1, 2 expected.");
    });
}

}  // namespace
}  // namespace player_script_testing

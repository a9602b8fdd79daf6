// Script errors that reach the player's own exception frames: their string
// form and stack trace on the console, what is never reported, and the
// VerifyError that halts script work.
#include "PlayerCoreTestsConstants.h"
#include "PlayerCoreTestsGlue.h"
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "player/script/UncaughtErrors.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/abc/PoolObject.h"
#include "vm/errors/Exception.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace UncaughtBlock = PlayerTests::Core;
namespace UncaughtGlobals = UncaughtBlock::Script_ContextTest::Global::Name;

const Nerith::AotAbcDescriptor* const kUncaughtBlocks[] = {&UncaughtBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kUncaughtBlockTable{kUncaughtBlocks, 1};

class UncaughtErrorsTest : public PlayerScriptTest {
protected:
    template <class Body>
    void withUncaughtBlock(Debugger debugger, Body&& body) {
        withContentBlock(debugger, kUncaughtBlockTable, UncaughtBlock::aotAbcDescriptor, body);
    }
};

// Runs body() as the player runs script on its own behalf: what escapes is
// reported as uncaught.
template <class Body>
void runAsPlayer(PlayerAvmCore& core, const ContentBlock& loaded, Body&& body) {
    Nerith::tryCatch(&core, Nerith::TryFrame::kCatchAll, body, [&](Nerith::Exception* exception) {
        PlayerScript::reportUncaughtException(&core, exception, loaded.content->securityContext(),
                                              loaded.toplevel);
    });
}

TEST_F(UncaughtErrorsTest, AnUncaughtErrorPrintsItsStringFormThenItsStack) {
    withUncaughtBlock(Debugger::kAttached, [](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        runAsPlayer(core, loaded, [&] { loaded.call(UncaughtGlobals::throwFromDeep); });
        // The string form, then one line for each of the two methods the
        // error came through.
        ASSERT_EQ(player.traceLog.size(), 3u);
        EXPECT_EQ(player.traceLog[0], "RangeError: thrown by script");
        for (size_t line = 1; line < 3; line++)
            EXPECT_EQ(player.traceLog[line].rfind("\tat ", 0), 0u) << player.traceLog[line];
    });
}

TEST_F(UncaughtErrorsTest, WithoutADebuggerOnlyTheStringFormIsPrinted) {
    withUncaughtBlock(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        runAsPlayer(core, loaded, [&] { loaded.call(UncaughtGlobals::throwFromDeep); });
        EXPECT_EQ(player.traceLog, (std::vector<std::string>{"RangeError: thrown by script"}));
    });
}

TEST_F(UncaughtErrorsTest, TheEndOfATerminatedScriptIsNeverReported) {
    withUncaughtBlock(Debugger::kAttached, [](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        // A termination request ends the next script uncatchably.
        core.requestInterrupt(Nerith::kTerminationInterrupt);
        runAsPlayer(core, loaded,
                    [&] { loaded.call(UncaughtBlock::Script_ScriptLimitsTest::Global::Name::spinTwice); });
        EXPECT_TRUE(core.isTerminated());
        EXPECT_TRUE(player.traceLog.empty());
        // Later time-out errors of the player are no news either; other
        // errors still are.
        Nerith::ClassClosure* timeoutClass =
            loaded.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::ScriptTimeoutError::kClassId);
        Nerith::TaggedValue argv[] = {timeoutClass->toValue()};
        Nerith::Exception* timeout = Nerith::Exception::create(&core, timeoutClass->construct(0, argv));
        PlayerScript::reportException(&core, timeout, nullptr, loaded.toplevel, nullptr);
        EXPECT_TRUE(player.traceLog.empty());
        runAsPlayer(core, loaded, [&] { loaded.call(UncaughtGlobals::throwFromDeep); });
        ASSERT_FALSE(player.traceLog.empty());
        EXPECT_EQ(player.traceLog[0], "RangeError: thrown by script");
    });
}

TEST_F(UncaughtErrorsTest, AnUnhandledVerifyErrorHaltsScriptWork) {
    withUncaughtBlock(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        EXPECT_FALSE(core.scriptsHalted());
        runAsPlayer(core, loaded, [&] { loaded.toplevel->throwVerifyError(1047); });
        EXPECT_TRUE(core.scriptsHalted());
        EXPECT_TRUE(player.isQuitRequested()) << "the content is marked erroneous";
        EXPECT_EQ(player.traceLog, (std::vector<std::string>{"VerifyError: Error #1047"}));
    });
}

TEST_F(UncaughtErrorsTest, AnApplicationMadeWithItsFlagKeepsItsContentAfterAVerifyError) {
    withUncaughtBlock(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        raised(core, [&] { core.createNativeApplication(loaded.toplevel, "4.0.0.1619", 1619, true); });
        runAsPlayer(core, loaded, [&] { loaded.toplevel->throwVerifyError(1047); });
        EXPECT_TRUE(core.scriptsHalted());
        EXPECT_FALSE(player.isQuitRequested());
    });
}

TEST_F(UncaughtErrorsTest, AFailureWhileWritingTheReportEndsItQuietly) {
    withUncaughtBlock(Debugger::kAttached, [](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        // An object whose toString throws.
        Nerith::ClassClosure* objectClass = loaded.toplevel->objectClass();
        Nerith::TaggedValue argv[] = {objectClass->toValue()};
        const Nerith::TaggedValue object = objectClass->construct(0, argv);
        Nerith::ScriptInstance* definer =
            loaded.main->findDefinition(&loaded.block->pool->buildNameTable()->at(UncaughtGlobals::throwNow));
        loaded.toplevel->setPublicProperty(
            object, core.internCString("toString"),
            loaded.toplevel->getPublicProperty(definer->toValue(), core.internCString("throwNow")));
        PlayerScript::reportException(&core, Nerith::Exception::create(&core, object), nullptr,
                                      loaded.toplevel, nullptr);
        EXPECT_TRUE(player.traceLog.empty());
        EXPECT_EQ(core.uncaughtReportDepth(), 0);
    });
}

TEST_F(UncaughtErrorsTest, AnUnhandledReportIsItsTextOnTheConsole) {
    withCore(Debugger::kAttached, [](CTPlayer& player, PlayerAvmCore& core) {
        PlayerScript::reportUnhandledErrorText(&core, core.internCString("Error #2044: Unhandled ioError:."));
        EXPECT_EQ(player.traceLog, (std::vector<std::string>{"Error #2044: Unhandled ioError:."}));
    });
}

}  // namespace
}  // namespace player_script_testing

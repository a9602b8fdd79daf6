// The player's script core: its libraries, player strings, console, the
// toplevel of each security domain, the current-core cell and the entry
// scope.
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCoreEntryScope.h"
#include "player/script/PlayerCompatibilityFlags.h"
#include "player/script/PlayerStrings.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {
namespace {

using PlayerScript::PlayerCompatibilityFlags;
namespace PlayerAbc = PlayerScript::PlayerLibraryAbc;

class PlayerAvmCoreTest : public PlayerScriptTest {};

TEST_F(PlayerAvmCoreTest, TheCoreLoadsThePlayerLibraryBesideTheCoreLibraryAndBecomesThePlayers) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        EXPECT_EQ(player.avmCore(), &core);
        EXPECT_EQ(PlayerAvmCore::current(), &core);
        ASSERT_NE(core.playerLibraryPool(), nullptr);
        EXPECT_EQ(core.playerLibraryPool()->classCount(), PlayerAbc::kClassCount);
        EXPECT_EQ(core.playerLibraryDomain()->base(), core.builtinDomain());
        EXPECT_FALSE(core.debuggerAttached());
    });
}

TEST_F(PlayerAvmCoreTest, TheCurrentCoreCellIsClearedWhenItsCoreIsDestroyed) {
    withCore(Debugger::kNone,
             [](CTPlayer&, PlayerAvmCore& core) { EXPECT_EQ(PlayerAvmCore::current(), &core); });
    EXPECT_EQ(PlayerAvmCore::current(), nullptr);
}

TEST_F(PlayerAvmCoreTest, PlayerStringsAreInternedInTableOrderAndComparedByIdentity) {
    withCore(Debugger::kNone, [](CTPlayer&, PlayerAvmCore& core) {
        EXPECT_EQ(core.playerString(PlayerScript::kPlayerStringEmpty), core.emptyString());
        EXPECT_EQ(core.playerString(PlayerScript::kPlayerStringEnterFrame), core.internCString("enterFrame"));
        EXPECT_EQ(text(core.playerString(PlayerScript::kPlayerStringManual)), "manual");
        // A text listed twice: two entries, one string.
        EXPECT_EQ(core.playerString(PlayerScript::kPlayerStringMouse),
                  core.playerString(PlayerScript::kPlayerStringMouseSecond));
        EXPECT_EQ(PlayerScript::kPlayerStringCount, 520);
    });
}

TEST_F(PlayerAvmCoreTest, ConsoleTextWaitsForItsNewlineAndAnEmptyLineIsPassedOn) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        core.console().writeCString("first ");
        core.console().writeCString("part");
        EXPECT_TRUE(player.traceLog.empty());
        core.console().writeCString("\n\nnext");
        EXPECT_EQ(player.traceLog, (std::vector<std::string>{"first part", ""}));
        core.console().writeCString("\n");
        EXPECT_EQ(player.traceLog.back(), "next");
    });
}

TEST_F(PlayerAvmCoreTest, PlayerCompatibilityFlagsGrowWithTheLevel) {
    const struct {
        int32_t level;
        uint32_t word;
        uint16_t extraWord;
    } cases[] = {
        {0, 0, 0},
        {1, 0, 0},
        {2, 0x3F, 0},
        {3, 0x7F, 0},
        {4, 0x7FFFF, 0},
        {5, 0x7FFFFFF, 0},
        {6, 0xFFFFFFFF, 0x1},
        {7, 0xFFFFFFFF, 0x1F},
        {8, 0xFFFFFFFF, 0x7F},
        {9, 0xFFFFFFFF, 0xFF},
        {10, 0xFFFFFFFF, 0x3FF},
        {11, 0xFFFFFFFF, 0x7FF},
        {12, 0xFFFFFFFF, 0x7FF},
        {13, 0xFFFFFFFF, 0xFFF},
        {14, 0xFFFFFFFF, 0xFFF},
    };
    for (const auto& c : cases) {
        const PlayerCompatibilityFlags flags = PlayerCompatibilityFlags::forLevel(c.level);
        EXPECT_EQ(flags.word, c.word) << "level " << c.level;
        EXPECT_EQ(flags.extraWord, c.extraWord) << "level " << c.level;
    }
    EXPECT_EQ(PlayerCompatibilityFlags::forLevel(12), PlayerCompatibilityFlags::forLevel(11));
}

TEST_F(PlayerAvmCoreTest, AContentOfTheSameDomainGetsTheSameToplevelAnotherDomainANewOne) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        SandboxDomain* domain = newSandboxDomain(player);
        ScriptPlayer* first = newContent(player, domain);
        ScriptPlayer* second = newContent(player, domain);
        ScriptPlayer* other = newContent(player, newSandboxDomain(player));
        PlayerToplevel* firstToplevel = nullptr;
        PlayerToplevel* secondToplevel = nullptr;
        PlayerToplevel* otherToplevel = nullptr;
        const Raised error = raised(core, [&] {
            firstToplevel = core.getToplevelForScriptPlayer(first);
            secondToplevel = core.getToplevelForScriptPlayer(second);
            otherToplevel = core.getToplevelForScriptPlayer(other);
        });
        ASSERT_EQ(error.name, "") << error.message;
        EXPECT_EQ(firstToplevel, secondToplevel);
        EXPECT_NE(otherToplevel, firstToplevel);
        EXPECT_EQ(firstToplevel->getRootContent(), first);
        // Both contents of the domain run in its one domain environment.
        ASSERT_NE(first->domainEnv(), nullptr);
        EXPECT_EQ(second->domainEnv(), first->domainEnv());
        EXPECT_NE(other->domainEnv(), first->domainEnv());
        // The new domain sits below the player library's, which sits below
        // the builtin one.
        Nerith::Domain* otherDomain = other->domainEnv()->domain();
        EXPECT_EQ(otherToplevel->getDomain(), otherDomain);
        ASSERT_NE(otherDomain->base(), nullptr);
        EXPECT_EQ(otherDomain->base(), core.playerLibraryDomain());
        EXPECT_EQ(otherDomain->base()->base(), core.builtinDomain());
        EXPECT_EQ(core.builtinDomain()->base(), nullptr);
        EXPECT_FALSE(core.isCreatingToplevel());
    });
}

TEST_F(PlayerAvmCoreTest, ADomainInsideAnotherBorrowsItsToplevel) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        SandboxDomain* outer = newSandboxDomain(player);
        ScriptPlayer* outerContent = newContent(player, outer);
        ScriptPlayer* innerContent = newContent(player, newSandboxDomain(player, 0, outer));
        PlayerToplevel* outerToplevel = nullptr;
        PlayerToplevel* innerToplevel = nullptr;
        raised(core, [&] {
            outerToplevel = core.getToplevelForScriptPlayer(outerContent);
            innerToplevel = core.getToplevelForScriptPlayer(innerContent);
        });
        EXPECT_NE(outerToplevel, nullptr);
        EXPECT_EQ(innerToplevel, outerToplevel);
    });
}

TEST_F(PlayerAvmCoreTest, TheFirstToplevelOfADomainThatIsNotPrivilegedMakesTheStage) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        ScriptPlayer* application = newContent(player, newSandboxDomain(player, kApplicationSandbox));
        ScriptPlayer* remote = newContent(player, newSandboxDomain(player));
        raised(core, [&] { core.getToplevelForScriptPlayer(application); });
        EXPECT_EQ(core.getStageObject(), nullptr) << "an application's stage comes from its host";
        raised(core, [&] { core.getToplevelForScriptPlayer(remote); });
        Nerith::ScriptInstance* stage = core.getStageObject();
        ASSERT_NE(stage, nullptr);
        DisplayList* list = player.displayList();
        EXPECT_EQ(list->stageObject(), stage);
        EXPECT_EQ(list->root()->scriptObject(), stage);
        EXPECT_EQ(core.nodeBeingBound(), nullptr);
        // One Stage: the next domain keeps it.
        raised(core, [&] { core.getToplevelForScriptPlayer(newContent(player, newSandboxDomain(player))); });
        EXPECT_EQ(core.getStageObject(), stage);
    });
}

TEST_F(PlayerAvmCoreTest, ResettingTheStageObjectUnlinksItAndTheNextDomainMakesAnother) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        player.resetStageScriptObject();
        EXPECT_EQ(core.getStageObject(), nullptr) << "nothing to reset";
        raised(core, [&] { core.getToplevelForScriptPlayer(newContent(player, newSandboxDomain(player))); });
        auto* stage = static_cast<PlayerScript::DisplayObject*>(core.getStageObject());
        ASSERT_NE(stage, nullptr);
        SObject* root = player.displayList()->root();
        ASSERT_EQ(stage->node(), root);

        player.resetStageScriptObject();
        EXPECT_EQ(core.getStageObject(), nullptr);
        EXPECT_EQ(stage->node(), nullptr);
        EXPECT_EQ(root->scriptObject(), nullptr);
        raised(core, [&] { core.getToplevelForScriptPlayer(newContent(player, newSandboxDomain(player))); });
        ASSERT_NE(core.getStageObject(), nullptr);
        EXPECT_NE(core.getStageObject(), stage);
        EXPECT_EQ(root->scriptObject(), core.getStageObject());
    });
}

TEST_F(PlayerAvmCoreTest, AQuitAskedWhileAnUncaughtErrorIsReportedActsAfterTheReport) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        ScriptPlayer* before = player.rootPlayer();
        core.enterUncaughtReport();
        player.setContentError();
        EXPECT_TRUE(player.isQuitting());
        EXPECT_EQ(player.rootPlayer(), before) << "the content stays while the report runs";
        core.leaveUncaughtReport();
        EXPECT_TRUE(player.isQuitting());
        EXPECT_NE(player.rootPlayer(), before);
    });
}

TEST_F(PlayerAvmCoreTest, TheApplicationObjectsAreMadeForTheRootContent) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        ScriptPlayer* content = newContent(player, newSandboxDomain(player, kApplicationSandbox));
        const Raised error = raised(core, [&] {
            PlayerToplevel* toplevel = core.getToplevelForScriptPlayer(content);
            core.createNativeApplication(toplevel, "4.0.0.1619", 1619, true);
            core.createApplicationObject(toplevel);
            EXPECT_NE(toplevel->playerClasses()->peekClass(PlayerAbc::Clipboard::kClassId), nullptr);
        });
        ASSERT_EQ(error.name, "") << error.message;
        auto* application = static_cast<PlayerScript::NativeApplicationObject*>(core.getApplicationObject());
        ASSERT_NE(application, nullptr);
        EXPECT_EQ(text(application->runtimeVersion()), "4.0.0.1619");
        EXPECT_EQ(application->runtimeVersionNumber(), 1619);
        EXPECT_TRUE(core.nativeApplicationFlag());
        EXPECT_NE(core.plainApplicationObject(), nullptr);
    });
}

TEST_F(PlayerAvmCoreTest, ScriptCannotConstructTheClassesOnlyTheEngineMakes) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (uint32_t classId : {PlayerAbc::NativeApplication::kClassId, PlayerAbc::LoaderInfo::kClassId}) {
            const Raised error = raised(core, [&] {
                Nerith::ClassClosure* cls = toplevel->playerClass(classId);
                Nerith::TaggedValue argv[] = {cls->toValue()};
                cls->construct(0, argv);
            });
            EXPECT_EQ(error.name, "ArgumentError") << "class " << classId;
            EXPECT_EQ(error.id, 2012);
        }
    });
}

TEST_F(PlayerAvmCoreTest, DestroyingTheCoreForgetsWhatTheDomainRecordsCached) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        SandboxDomain* domain = newSandboxDomain(player);
        ScriptPlayer* content = newContent(player, domain);
        raised(core, [&] { core.getToplevelForScriptPlayer(content); });
        EXPECT_NE(domain->getToplevel(), nullptr);
        delete &core;
        EXPECT_EQ(player.avmCore(), nullptr);
        EXPECT_EQ(domain->getToplevel(), nullptr);
        EXPECT_EQ(domain->domainEnv(), nullptr);
    });
}

TEST_F(PlayerAvmCoreTest, TheEntryScopePutsTheCallStackBackWhenAnAbortUnwindsThroughIt) {
    withCore(Debugger::kNone, [](CTPlayer&, PlayerAvmCore& core) {
        PlayerScript::PlayerAvmCoreEntryScope scope(&core);
        int storage = 0;
        core.setCallStackHead(reinterpret_cast<Nerith::CallStackRecord*>(&storage));
        scope.unwind();
        EXPECT_EQ(core.callStackHead(), nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing

// The player object: what construction leaves, destruction, the legacy
// property names, the action call depth and the render mode.
#include <cstring>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/LegacyHost.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/local/SignedLibraryCache.h"
#include "net/NetworkChangeMonitor.h"
#include "net/SecurityContext.h"
#include "player/ApplicationDescriptor.h"
#include "player/debugger/DebuggerHaltThread.h"
#include "player/util/StringRep16.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using CorePlayerTest = PlayerTest;

std::string textOf(ScriptAtom value) {
    char* text = value.toUtf8Copy();
    std::string copy = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return copy;
}

TEST_F(CorePlayerTest, ConstructionMakesTheRootMovieOnTheMainStage) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        // The player registers as the host of its legacy objects.
        EXPECT_EQ(gc.embedder(), static_cast<LegacyHost*>(&player));
        EXPECT_EQ(hostOf(player.newScriptObject(0)), static_cast<LegacyHost*>(&player));
        ScriptPlayer* root = player.rootPlayer();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(player.versionPlayer(), root);
        EXPECT_EQ(player.getContentVersion(), 23) << "a movie without a header";
        EXPECT_TRUE(root->isPlayersOwn());

        DisplayList* stage = player.displayList();
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(player.displayLists().count(), 1u);
        EXPECT_EQ(player.displayLists().at(0), stage);
        EXPECT_EQ(stage->rootPlayer(), root);
        EXPECT_EQ(root->displayList(), stage);
        SCharacter* character = stage->root()->character();
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->id(), 0xFFF5);
        EXPECT_EQ(character->kind(), 98);
        EXPECT_EQ(character->movie(), root);

        EXPECT_NE(player.settingsManager(), nullptr);
        EXPECT_NE(player.cameraManager(), nullptr);
        EXPECT_NE(player.microphoneManager(), nullptr);
        EXPECT_NE(player.sharedObjects(), nullptr);
        EXPECT_NE(player.netMonitor(), nullptr);
        ASSERT_NE(player.signedLibraryCache(), nullptr);
        ASSERT_NE(player.debuggerHaltThread(), nullptr);
        EXPECT_FALSE(player.debuggerHaltThread()->isRunning()) << "the debugger is off";
        EXPECT_EQ(globals.players.count(), 1);
        EXPECT_EQ(globals.players.slot(0), &player);
        EXPECT_TRUE(player.stageRect().isEmpty());
        EXPECT_EQ(player.maxActionCallDepth(), 256);
    }));
    EXPECT_EQ(globals.players.count(), 0) << "closing removes the player";
}

TEST_F(CorePlayerTest, TheRootMovieKnowsItsVersionText) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptObject* object = player.rootPlayer()->legacyObject();
        ASSERT_NE(object, nullptr);
        ScriptMember* version = object->findMemberByName("$version");
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(textOf(version->value), "IOS 12,0,0,62");
    }));
}

TEST_F(CorePlayerTest, TheLegacyGlobalsAndThePlaceholderAreEmptyObjects) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        for (int index = 0; index < 2; index++) {
            ScriptObject* global = player.legacyGlobal(index).objectValue();
            ASSERT_NE(global, nullptr);
            EXPECT_EQ(global->memberCount(), 0u);
            EXPECT_GT(global->refCount(), 0u) << "the player holds a count";
        }
        EXPECT_NE(player.legacyGlobal(0), player.legacyGlobal(1));
        ASSERT_NE(player.placeholderObject(), nullptr);
        EXPECT_GT(player.placeholderObject()->refCount(), 0u);
    }));
}

TEST_F(CorePlayerTest, TheInternedNamesAreTheNameTablesEntries) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const struct {
            InternedName name;
            const char* text;
        } cases[] = {{kNameEmpty, ""},           {kNameNull, "null"},  {kNameProto, "__proto__"},
                     {kNameVersion, "$version"}, {kNameRoot, "_root"}, {kNameCloseStream, "closeStream"}};
        for (const auto& c : cases) {
            const ScriptAtom name = player.internedName(c.name);
            EXPECT_EQ(name.tag(), ScriptAtom::kTagName) << c.text;
            EXPECT_EQ(textOf(name), c.text);
            EXPECT_EQ(player.internName(player.newStringAtom(c.text).stringRecord()), name) << c.text;
        }
        EXPECT_EQ(player.internedName(kNameEmpty).stringRecord(), player.emptyString());
        EXPECT_EQ(player.booleanName(true), player.internedName(kNameTrue));
        EXPECT_EQ(textOf(player.clipEventName(0)), "onLoad");
        EXPECT_EQ(player.clipEventName(17), player.internedName(kNameEmpty)) << "a bit without a handler";
        EXPECT_EQ(textOf(player.clipEventName(25)), "onLoadInit");
    }));
}

TEST_F(CorePlayerTest, LegacyPropertyNamesHoldTheirIndexes) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const char* const names[] = {
            "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
            "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
            "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
            "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
            "_xmouse",      "_ymouse"};
        for (int i = 0; i < 22; i++) {
            const ScriptAtom name = player.internName(player.newStringAtom(names[i]).stringRecord());
            EXPECT_EQ(player.propertyIndex(name), i + 1) << names[i];
        }
        EXPECT_EQ(player.propertyIndex(player.internedName(kNameLength)), 0);
    }));
}

TEST_F(CorePlayerTest, ACallDepthAtTheLimitIsRefusedAndRemembered) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        player.setActionCallDepth(255);
        EXPECT_EQ(player.actionCallDepth(), 255);
        EXPECT_FALSE(player.actionDepthExceeded());
        player.setActionCallDepth(256);
        EXPECT_EQ(player.actionCallDepth(), 255) << "not stored";
        EXPECT_TRUE(player.actionDepthExceeded());
    }));
}

TEST_F(CorePlayerTest, TheGlobalContextsReachBothLegacyGlobals) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* application = player.securityContexts().getApplicationContext(&gc);
        EXPECT_EQ(player.securityContexts().getApplicationContext(&gc), application) << "made once";
        EXPECT_TRUE(application->isApplicationContext());
        EXPECT_EQ(application->getSandboxType(), SecurityContext::kApplication);
        player.setGlobalSecurityContext(application);
        player.setGlobalOverrideContext(application);
        for (int index = 0; index < 2; index++) {
            ScriptObject* global = player.legacyGlobal(index).objectValue();
            EXPECT_EQ(global->ownSecurityContext(), application);
            EXPECT_EQ(global->overrideSecurityContext(), application);
        }
        player.setGlobalSecurityContext(nullptr);
        EXPECT_EQ(player.globalSecurityContext(), nullptr);
        EXPECT_EQ(player.legacyGlobal(1).objectValue()->ownSecurityContext(), nullptr);
        EXPECT_EQ(player.globalOverrideContext(), application);

        player.setCurrentSecurityContext(application);
        ScriptObject* made = player.newScriptObject(0);
        EXPECT_EQ(made->ownSecurityContext(), application) << "objects get the running code's context";
        EXPECT_EQ(player.canAccess(made, 1), 1);
        player.setCurrentSecurityContext(nullptr);
        EXPECT_EQ(player.canAccess(made, 1), 1) << "the system accesses everything";
    }));
}

// A native function that answers its arguments' difference.
void subtractArguments(NativeCallInfo* call) {
    call->result = ScriptAtom::integer(call->argument(0).integerValue() - call->argument(1).integerValue());
}

TEST_F(CorePlayerTest, NativeLegacyFunctionsAreCalledWithTheirArgumentsInOrder) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptObject* function = player.newScriptObject(0);
        function->setNativeFunction(&subtractArguments);
        ActionScriptStack& stack = player.legacyStack(0);
        stack.push(ScriptAtom::integer(3));   // second argument
        stack.push(ScriptAtom::integer(10));  // first argument, pushed last
        EXPECT_EQ(
            player.callFunction(nullptr, nullptr, ScriptAtom::undefined(), 2, false, function, 0, false), 0);
        ASSERT_EQ(stack.top(), 1u);
        EXPECT_EQ(stack.pop().integerValue(), 7);

        stack.push(ScriptAtom::integer(1));
        ScriptObject* target = player.newScriptObject(0);
        player.callFunction(target, nullptr, player.internedName(kNameLength), 1, false, nullptr, 0, false);
        ASSERT_EQ(stack.top(), 1u) << "no such method: the argument is popped, undefined pushed";
        EXPECT_TRUE(stack.pop().isUndefined());

        ScriptObject* array = player.newArray(5);
        EXPECT_EQ(array->kind(), kObjectKindArray);
        EXPECT_GE(array->memberCapacity(), 8u);
    }));
}

class FixedDescriptor : public ApplicationDescriptor {
public:
    const char* initialWindowValue(const char* name) const override {
        ++reads;
        if (std::strcmp(name, "renderMode") == 0)
            return renderMode;
        if (std::strcmp(name, "depthAndStencil") == 0)
            return depthAndStencil;
        return nullptr;
    }
    const char* renderMode = nullptr;
    const char* depthAndStencil = nullptr;
    mutable int reads = 0;
};

TEST_F(CorePlayerTest, TheRenderModeIsReadFromTheDescriptorOnce) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        EXPECT_FALSE(player.isRenderModeKnown());
        EXPECT_EQ(player.getRenderMode(), CorePlayer::kRenderModeAuto) << "no descriptor yet";
        EXPECT_TRUE(player.isRenderModeKnown());
        FixedDescriptor late;
        late.renderMode = "gpu";
        player.setApplicationDescriptor(&late);
        EXPECT_EQ(player.getRenderMode(), CorePlayer::kRenderModeAuto) << "a later descriptor is not read";
        EXPECT_EQ(late.reads, 0);
        player.setApplicationDescriptor(nullptr);
    }));
}

TEST_F(CorePlayerTest, TheDescriptorsRenderModeNamesChooseTheMode) {
    const struct {
        const char* text;
        const char* depthAndStencil;
        uint32_t mode;
        bool depthAndStencilKnown;
        bool depthAndStencilValue;
    } cases[] = {
        {"auto", nullptr, CorePlayer::kRenderModeAuto, false, false},
        {"cpu", nullptr, CorePlayer::kRenderModeCpu, false, false},
        {"gpu", "true", CorePlayer::kRenderModeGpu, false, false},
        {"direct", "true", CorePlayer::kRenderModeDirect, true, true},
        {"direct", "yes", CorePlayer::kRenderModeDirect, true, false},
        {"GPU", nullptr, CorePlayer::kRenderModeAuto, false, false},
        {"bogus", nullptr, CorePlayer::kRenderModeAuto, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            FixedDescriptor descriptor;
            descriptor.renderMode = c.text;
            descriptor.depthAndStencil = c.depthAndStencil;
            player.setApplicationDescriptor(&descriptor);
            EXPECT_EQ(player.getRenderMode(), c.mode);
            EXPECT_EQ(player.isDepthAndStencilKnown(), c.depthAndStencilKnown);
            EXPECT_EQ(player.depthAndStencil(), c.depthAndStencilValue);
            player.setApplicationDescriptor(nullptr);
        }));
    }
}

TEST_F(CorePlayerTest, TheBaseOperationsAnswerTheirDefaults) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        EXPECT_EQ(player.getScriptTimeoutMs(), 15000);
        EXPECT_EQ(player.getPlatformPlayer(), &player);
        EXPECT_TRUE(player.startPlatformTimer(1, 400)) << "the platform paces frames itself";
        player.stopPlatformTimer();
        const int32_t before = player.getTimeMs();
        EXPECT_GE(player.getTimeMs(), before);
        EXPECT_LE(player.startTimeMs(), double(player.getTimeMs()));
    }));
}

// The network change monitor is made once, started; the draw nesting
// counts passes in and out and never goes below 0.
TEST_F(CorePlayerTest, TheNetworkMonitorIsMadeOnceStartedAndTheDrawNestingStaysAtOrAboveZero) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        NetworkChangeMonitor* monitor = player.getNetworkChangeMonitor();
        ASSERT_NE(monitor, nullptr);
        EXPECT_TRUE(monitor->isStarted());
        EXPECT_EQ(player.getNetworkChangeMonitor(), monitor);
        player.changeDrawNesting(true);
        EXPECT_EQ(player.drawNesting(), 0) << "leaving at 0 stays at 0";
        player.changeDrawNesting(false);
        player.changeDrawNesting(false);
        player.changeDrawNesting(true);
        EXPECT_EQ(player.drawNesting(), 1);
    }));
}

}  // namespace
}  // namespace player_testing

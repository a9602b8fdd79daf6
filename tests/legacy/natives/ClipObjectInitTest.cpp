// A placed button's clip object constructed by its kind's class, a sprite
// without a registered class made a MovieClip that hears its initialize
// clip event, one of a registered class that hears it after its
// constructor, and the arguments object of a running function.
#include <gtest/gtest.h>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "legacy/NativeCallInfo.h"
#include "player/ActionContext.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::memberValue;
using legacy_testing::newKeptObject;
using ClipObjectInitTest = NativeTest;

struct ConstructionSeen {
    ScriptThread* self = nullptr;
    bool construct = false;
    int32_t calls = 0;
};
ConstructionSeen* g_constructionSeen = nullptr;

void recordConstruction(NativeCallInfo* call) {
    g_constructionSeen->calls++;
    g_constructionSeen->self = call->thisAtom.getScriptThread();
    const ActionContext* context = call->player->actionContext();
    g_constructionSeen->construct = context != nullptr && context->callKind == ActionContext::kConstructCall;
}

TEST_F(ClipObjectInitTest, APlacedButtonIsConstructedByItsKindsClass) {
    withNatives(8, [](CorePlayer& player) {
        ConstructionSeen seen;
        g_constructionSeen = &seen;
        ScriptPlayer* root = player.rootPlayer();
        SObject* node = SObject::create(player.gc());
        node->setCharacter(SCharacter::create(root, 3, SCharacter::kButton, 34));
        root->rootNode()->addChild(node);
        ScriptThread* timeline = ScriptThread::create(&player, root);
        timeline->setRootNode(node);
        node->setThread(timeline);

        ScriptAtom buttonClass, buttonPrototype;
        player.makeNativeClass(&recordConstruction, 0, &buttonClass, &buttonPrototype);
        player.getGlobalObject(true)->setMemberByName("Button", buttonClass, 0);
        player.initClipObject(timeline);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.self, timeline);
        EXPECT_TRUE(seen.construct);
        EXPECT_EQ(player.clipObjectOf(timeline)->prototypeCache(), buttonPrototype.objectValue());
        EXPECT_EQ(player.actionContext(), nullptr);
        g_constructionSeen = nullptr;
    });
}

TEST_F(ClipObjectInitTest, ASpriteWithoutAClassIsAMovieClipThatHearsItsInitializeEvent) {
    constexpr uint32_t kInitQueue = 1;
    withNatives(8, [](CorePlayer& player) {
        ScriptPlayer* root = player.rootPlayer();
        SObject* node = SObject::create(player.gc());
        node->setCharacter(SCharacter::create(root, 4, SCharacter::kSprite, 39));
        root->rootNode()->addChild(node);
        ScriptThread* timeline = ScriptThread::create(&player, root);
        timeline->setRootNode(node);
        node->setThread(timeline);
        ScriptObject* clip = player.clipObjectOf(timeline);
        clip->setMemberByName("onInitialize", ScriptAtom::ofObject(newKeptObject(player)), 0);
        player.actionQueue(kInitQueue)->clear();

        ScriptAtom movieClipClass, movieClipPrototype;
        player.makeNativeClass(&recordConstruction, 0, &movieClipClass, &movieClipPrototype);
        player.getGlobalObject(true)->setMemberByName("MovieClip", movieClipClass, 0);

        player.initClipObject(timeline);
        EXPECT_EQ(clip->prototypeCache(), movieClipPrototype.objectValue());
        EXPECT_FALSE(player.actionQueue(kInitQueue)->isEmpty());
        // Heard once per frame.
        player.actionQueue(kInitQueue)->clear();
        player.initClipObject(timeline);
        EXPECT_TRUE(player.actionQueue(kInitQueue)->isEmpty());
    });
}

TEST_F(ClipObjectInitTest, ASpriteOfARegisteredClassHearsItsInitializeEventAfterTheConstructor) {
    constexpr uint32_t kInitQueue = 1;
    withNatives(8, [](CorePlayer& player) {
        ConstructionSeen seen;
        g_constructionSeen = &seen;
        ScriptPlayer* root = player.rootPlayer();
        SObject* node = SObject::create(player.gc());
        SCharacter* symbol = SCharacter::create(root, 5, SCharacter::kSprite, 39);
        symbol->setExportName("Ball");
        node->setCharacter(symbol);
        root->rootNode()->addChild(node);
        ScriptThread* timeline = ScriptThread::create(&player, root);
        timeline->setRootNode(node);
        node->setThread(timeline);
        ScriptObject* clip = player.clipObjectOf(timeline);
        clip->setMemberByName("onInitialize", ScriptAtom::ofObject(newKeptObject(player)), 0);
        ScriptAtom ballClass, ballPrototype;
        player.makeNativeClass(&recordConstruction, 0, &ballClass, &ballPrototype);
        ASSERT_NE(player.registerClass("Ball", ballClass.objectValue()), 0);
        player.actionQueue(kInitQueue)->clear();

        player.initClipObject(timeline);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_TRUE(seen.construct);
        EXPECT_EQ(clip->prototypeCache(), ballPrototype.objectValue());
        EXPECT_FALSE(player.actionQueue(kInitQueue)->isEmpty()) << "queued after the constructor";
        g_constructionSeen = nullptr;
    });
}

TEST_F(ClipObjectInitTest, TheArgumentsObjectNamesCalleeAndCaller) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* outerFunction = newKeptObject(player);
        ScriptObject* innerFunction = newKeptObject(player);
        const ScriptAtom passed[] = {ScriptAtom::integer(4), ScriptAtom::integer(5)};
        ActionContext outer;
        outer.function = outerFunction;
        ActionContext inner;
        inner.function = innerFunction;
        inner.arguments = passed;
        inner.argumentCount = 2;
        player.pushActionContext(&outer);
        player.pushActionContext(&inner);
        ScriptAtom arguments;
        player.makeArgumentsArray(player.actionContext(), &arguments);
        player.popActionContext(&inner);
        player.popActionContext(&outer);
        ScriptObject* array = arguments.objectValue();
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->getArrayLength(), 2);
        ScriptAtom first;
        array->getElement(0, &first);
        EXPECT_EQ(first, ScriptAtom::integer(4));
        EXPECT_EQ(memberValue(array, player, "callee").objectValue(), innerFunction);
        EXPECT_EQ(memberValue(array, player, "caller").objectValue(), outerFunction);
    });
}

}  // namespace
}  // namespace natives_testing

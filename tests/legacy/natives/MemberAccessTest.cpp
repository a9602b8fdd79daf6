// Target paths, member reads with their getters and prototype limits, and
// variables written through the scope list.
#include <gtest/gtest.h>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "legacy/NativeCallInfo.h"
#include "player/ActionContext.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::memberValue;
using legacy_testing::nameOf;
using legacy_testing::newKeptObject;
using MemberAccessTest = NativeTest;

// A sprite node named `name` under `parent`, with its timeline.
ScriptThread* memberTestClip(CorePlayer& player, SObject* parent, const char* name) {
    ScriptPlayer* root = player.rootPlayer();
    SObject* node = SObject::create(player.gc());
    node->setCharacter(SCharacter::create(root, 1, SCharacter::kSprite, 39));
    node->setName(name);
    parent->addChild(node);
    ScriptThread* timeline = ScriptThread::create(&player, root);
    timeline->setRootNode(node);
    node->setThread(timeline);
    return timeline;
}

int32_t g_getterCalls = 0;

// A getter that reads its own member again.
void selfReadingGetter(NativeCallInfo* call) {
    g_getterCalls++;
    ScriptAtom value;
    call->player->getMemberByName(call->thisAtom.objectValue(), "x", &value, 0, nullptr);
    call->result = value;
}

TEST_F(MemberAccessTest, TargetPathsFromTheRootTimeline) {
    withNatives(8, [](CorePlayer& player) {
        ScriptPlayer* root = player.rootPlayer();
        ScriptThread* a = memberTestClip(player, root->rootNode(), "a");
        ScriptThread* dotted = memberTestClip(player, a->rootNode(), "b.c");
        ScriptThread* b = memberTestClip(player, a->rootNode(), "b");
        ScriptThread* sibling = memberTestClip(player, root->rootNode(), "_parent");
        ScriptObject* rootObject = player.clipObjectOf(root);
        ScriptObject* aObject = player.clipObjectOf(a);
        ScriptObject* bObject = player.clipObjectOf(b);
        const struct {
            ScriptObject* start;
            const char* path;
            bool slashSyntax;
            ScriptThread* expected;
        } cases[] = {
            {bObject, "_level0", false, root},
            {bObject, "_zarvo0", false, root},
            {bObject, "_level7", false, nullptr},
            {rootObject, "a/b.c", false, dotted},
            {rootObject, "a.b", false, b},
            {bObject, "../b", false, b},
            {rootObject, "..", false, nullptr},
            {bObject, "/", false, root},
            {bObject, "/a/b", false, b},
            {aObject, "_parent", false, root},
            {rootObject, "_parent", true, sibling},
            {aObject, "_root.a", false, a},
            {rootObject, "missing", false, nullptr},
        };
        for (const auto& c : cases) {
            ActionContext context;
            context.swfVersion = 8;
            context.slashSyntax = c.slashSyntax ? 1 : 0;
            player.pushActionContext(&context);
            ScriptObject* found = player.resolveTargetPath(c.start, c.path, c.slashSyntax ? 1 : 0, nullptr);
            player.popActionContext(&context);
            EXPECT_EQ(found != nullptr ? found->getScriptThread() : nullptr, c.expected) << c.path;
        }
        ScriptObject* holder = newKeptObject(player);
        ScriptObject* inner = newKeptObject(player);
        holder->setMemberByName("inner", ScriptAtom::ofObject(inner), 0);
        EXPECT_EQ(player.resolveTargetPath(holder, "inner", 0, nullptr), inner);
        EXPECT_EQ(player.resolveTargetPath(holder, "inner", 2, nullptr), nullptr) << "flag 2 enters no object";
    });
}

TEST_F(MemberAccessTest, ClipNamesAnswerWhereMembersDoNot) {
    withNatives(8, [](CorePlayer& player) {
        ScriptPlayer* root = player.rootPlayer();
        ScriptThread* a = memberTestClip(player, root->rootNode(), "a");
        ScriptObject* aObject = player.clipObjectOf(a);
        ScriptAtom value;
        EXPECT_EQ(player.getMemberByName(player.clipObjectOf(root), "a", &value, 0, nullptr), 1);
        EXPECT_EQ(value.getScriptThread(), a);
        EXPECT_EQ(player.getMemberByName(aObject, "_parent", &value, 0, nullptr), 1);
        EXPECT_EQ(value.getScriptThread(), root);
        EXPECT_EQ(player.getMemberByName(aObject, "_global", &value, 0, nullptr), 1);
        EXPECT_EQ(value.objectValue(), player.getGlobalObject(false));
        EXPECT_EQ(player.getMemberByName(aObject, "_name", &value, 0, nullptr), 1);
        EXPECT_EQ(textOf(value), "a");
        EXPECT_EQ(player.getMemberByName(aObject, "nothing", &value, 0, nullptr), 0);
        EXPECT_TRUE(value.isUndefined());

        // Code whose context hides the levels finds none, by path or by name.
        player.currentSecurityContext()->setHidesLevels(true);
        EXPECT_EQ(player.resolveTargetPath(aObject, "_level0", 0, nullptr), nullptr);
        EXPECT_EQ(player.getMemberByName(aObject, "_level0", &value, 0, nullptr), 0);
        player.currentSecurityContext()->setHidesLevels(false);
        EXPECT_EQ(player.resolveTargetPath(aObject, "_level0", 0, nullptr), player.clipObjectOf(root));
    });
}

TEST_F(MemberAccessTest, GettersAndPrototypeWalksAreBounded) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* object = newKeptObject(player);
        ScriptObject* getter = newKeptObject(player);
        getter->setNativeFunction(&selfReadingGetter);
        object->addProperty(nameOf(player, "x"), ScriptAtom::ofObject(getter), ScriptAtom::null(), 0);
        g_getterCalls = 0;
        ScriptAtom value;
        EXPECT_EQ(player.getMemberByName(object, "x", &value, 0, nullptr), 1);
        EXPECT_EQ(g_getterCalls, 64);

        ScriptObject* chain = newKeptObject(player);
        for (int32_t length = 0; length < 300; length++) {
            ScriptObject* next = newKeptObject(player);
            next->setProto(ScriptAtom::ofObject(chain), 0);
            chain = next;
        }
        player.setAbortScripts(false);
        EXPECT_EQ(player.getMemberByName(chain, "absent", &value, 0, nullptr), 0);
        EXPECT_TRUE(player.abortScripts()) << "the 257th step stops the scripts";
        player.setAbortScripts(false);

        ScriptObject* parent = newKeptObject(player);
        ScriptObject* child = newKeptObject(player);
        child->setProto(ScriptAtom::ofObject(parent), 0);
        EXPECT_EQ(player.getMemberByName(child, "__proto__", &value, 0, nullptr), 1);
        EXPECT_EQ(value.objectValue(), parent);
        parent->setMemberByName("late", ScriptAtom::integer(3), kMemberSwf8);
        EXPECT_EQ(player.getMemberByName(child, "late", &value, 0, nullptr), 1);
        ActionContext old;
        old.swfVersion = 7;
        player.pushActionContext(&old);
        EXPECT_EQ(player.getMemberByName(child, "late", &value, 0, nullptr), 0) << "hidden from SWF 7 code";
        player.popActionContext(&old);
    });
}

TEST_F(MemberAccessTest, ANewVariableLandsOnTheTimelinesObject) {
    withNatives(8, [](CorePlayer& player) {
        ScriptPlayer* root = player.rootPlayer();
        ScriptThread* a = memberTestClip(player, root->rootNode(), "a");
        ScriptObject* inner = newKeptObject(player);
        ScriptObject* outer = newKeptObject(player);
        ScriptObject* global = player.getGlobalObject(true);
        ScriptObject* scope[] = {inner, outer, global};
        ActionContext context;
        context.swfVersion = 8;
        context.scopeChain = scope;
        context.scopeDepth = 3;
        player.pushActionContext(&context);
        player.setVariable(a, "fresh", ScriptAtom::integer(5));
        inner->setMemberByName("known", ScriptAtom::integer(1), 0);
        player.setVariable(a, "known", ScriptAtom::integer(2));
        ScriptAtom value;
        EXPECT_EQ(player.getVariable(a, "fresh", &value, nullptr, 0), 1);
        EXPECT_EQ(value, ScriptAtom::integer(5));
        player.setVariable(root, "a:_x", ScriptAtom::integer(7));
        player.popActionContext(&context);
        EXPECT_EQ(memberValue(player.clipObjectOf(a), player, "fresh"), ScriptAtom::integer(5));
        EXPECT_EQ(inner->findMemberByName("fresh"), nullptr);
        EXPECT_EQ(memberValue(inner, player, "known"), ScriptAtom::integer(2));
        EXPECT_EQ(a->rootNode()->matrix().tx, 140) << "a property through a path";

        int32_t frame = -1;
        EXPECT_EQ(player.resolveFrameReference("3", a, &frame), a);
        EXPECT_EQ(frame, 2);
        EXPECT_EQ(player.resolveFrameReference("/a:2", root, &frame), a);
        EXPECT_EQ(frame, 1);
        EXPECT_EQ(player.resolveFrameReference("0", a, &frame), nullptr);
    });
}

}  // namespace
}  // namespace natives_testing

// What a Loader refuses and what load makes of its context: its child list
// is the loaded content's alone, a context without an image decoding
// policy is refused by load, and the parameters handed on are a copy.
#include <string>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/exec/CallFrameRecord.h"

namespace player_script_testing {
namespace {

namespace LoaderAbc = PlayerScript::PlayerLibraryAbc;
namespace LoaderGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

class LoaderChildListTest : public EventTest {};

TEST_F(LoaderChildListTest, ChildListMethodsRaise2069) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        // As the block's content code: a Loader needs its security context.
        ScriptPlayer* content = scene.block.content;
        Nerith::CallFrameScope asContent(&scene.core, PlayerScript::PlayerCodeContext::create(
                                                          &scene.core, content->domainEnv(), kTestContentLevel,
                                                          content, content->securityContext()));
        const Nerith::TaggedValue loader = scene.construct(LoaderAbc::Loader::kClassId, {})->toValue();
        const Nerith::TaggedValue child = scene.construct(LoaderAbc::Sprite::kClassId, {})->toValue();
        const Nerith::TaggedValue zero = Nerith::integerValue(0);
        const Raised raisedBy[] = {
            scene.raisedBy(LoaderGlobals::invoke1, {loader, scene.string("addChild"), child}),
            scene.raisedBy(LoaderGlobals::invoke2, {loader, scene.string("addChildAt"), child, zero}),
            scene.raisedBy(LoaderGlobals::invoke1, {loader, scene.string("removeChild"), child}),
            scene.raisedBy(LoaderGlobals::invoke1, {loader, scene.string("removeChildAt"), zero}),
            scene.raisedBy(LoaderGlobals::invoke2, {loader, scene.string("setChildIndex"), child, zero}),
        };
        for (const Raised& r : raisedBy)
            EXPECT_EQ(r.id, 2069);
        EXPECT_EQ(scene.core.valueToNumber(scene.toplevel->getPublicProperty(
                      loader, scene.core.internCString("numChildren"))),
                  0);
    });
}

TEST_F(LoaderChildListTest, LoadRefusesAContextWithoutAnImageDecodingPolicy) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        // As the block's content code: a Loader needs its security context.
        ScriptPlayer* content = scene.block.content;
        Nerith::CallFrameScope asContent(&scene.core, PlayerScript::PlayerCodeContext::create(
                                                          &scene.core, content->domainEnv(), kTestContentLevel,
                                                          content, content->securityContext()));
        const Nerith::TaggedValue loader = scene.construct(LoaderAbc::Loader::kClassId, {})->toValue();
        const Nerith::TaggedValue context = scene.construct(LoaderAbc::LoaderContext::kClassId, {})->toValue();
        scene.block.call(LoaderGlobals::assign,
                         {context, scene.string("imageDecodingPolicy"), Nerith::kNullObjectValue});
        const Nerith::TaggedValue request =
            scene.construct(LoaderAbc::URLRequest::kClassId, {scene.string("missing.swf")})->toValue();
        const Raised refused = scene.raisedBy(LoaderGlobals::invoke2, {loader, scene.string("load"), request, context});
        EXPECT_EQ(refused.name, "ArgumentError");
        EXPECT_EQ(refused.id, 0);
    });
}

TEST_F(LoaderChildListTest, LoadingCopiesTheParameters) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        // As the block's content code: a Loader needs its security context.
        ScriptPlayer* content = scene.block.content;
        Nerith::CallFrameScope asContent(&scene.core, PlayerScript::PlayerCodeContext::create(
                                                          &scene.core, content->domainEnv(), kTestContentLevel,
                                                          content, content->securityContext()));
        const Nerith::TaggedValue loader = scene.construct(LoaderAbc::Loader::kClassId, {})->toValue();
        const Nerith::TaggedValue context = scene.construct(LoaderAbc::LoaderContext::kClassId, {})->toValue();
        const Nerith::TaggedValue parameters = scene.toplevel->objectClass()->constructNoArguments()->toValue();
        scene.toplevel->setPublicProperty(parameters, scene.core.internCString("level"), Nerith::integerValue(3));
        scene.block.call(LoaderGlobals::assign, {context, scene.string("parameters"), parameters});
        const Nerith::TaggedValue bytes =
            scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments()->toValue();
        // Empty bytes fail later, on their own; the context is read first.
        scene.raisedBy(LoaderGlobals::invoke2, {loader, scene.string("loadBytes"), bytes, context});
        const Nerith::TaggedValue copied =
            scene.toplevel->getPublicProperty(context, scene.core.internCString("parameters"));
        EXPECT_NE(copied, parameters);
        EXPECT_EQ(scene.core.valueToNumber(
                      scene.toplevel->getPublicProperty(copied, scene.core.internCString("level"))),
                  3);
    });
}

}  // namespace
}  // namespace player_script_testing

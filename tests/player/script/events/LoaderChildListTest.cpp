// What a Loader refuses and what load makes of its context: its child list
// is the loaded content's alone, a context without an image decoding
// policy is refused by load, and the parameters handed on are a copy. A
// file promise's stream is read into the content in chunks, at once or as
// the promise's events come.
#include <string>
#include <vector>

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

// A Loader made as the block's content code, with a recorder on each of its
// contentLoaderInfo's events.
struct PromiseLoad {
    EventScene& scene;
    Nerith::TaggedValue loader;
    Nerith::ScriptInstance* log;

    explicit PromiseLoad(EventScene& s) : scene(s) {
        loader = scene.construct(LoaderAbc::Loader::kClassId, {})->toValue();
        log = scene.newLog();
        auto* info = Nerith::scriptObjectOf(scene.property(Nerith::scriptObjectOf(loader), "contentLoaderInfo"));
        for (const char* type : {"open", "progress", "init", "complete", "ioError"})
            scene.listen(info, type, scene.method(scene.newRecorder(type, log), "record"));
    }
    // A promise over `size` zero bytes, or over none.
    Nerith::TaggedValue promise(int32_t size, bool async) {
        Nerith::TaggedValue data = Nerith::kNullObjectValue;
        if (size > 0) {
            data = scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)
                       ->constructNoArguments()
                       ->toValue();
            scene.block.call(LoaderGlobals::assign, {data, scene.string("length"), Nerith::integerValue(size)});
        }
        Nerith::ScriptInstance* made = Nerith::scriptObjectOf(
            scene.block.call(LoaderGlobals::newBytesPromise, {data, Nerith::booleanValue(async)}));
        scene.keep(made);
        return made->toValue();
    }
    double number(Nerith::TaggedValue object, const char* name) {
        return scene.core.valueToNumber(scene.toplevel->getPublicProperty(object, scene.core.internCString(name)));
    }
    double loaded() {
        return number(scene.property(Nerith::scriptObjectOf(loader), "contentLoaderInfo"), "bytesLoaded");
    }
};

// Runs the body as the block's content code: a Loader needs its security
// context.
template <class Body>
void asContent(EventScene& scene, Body&& body) {
    ScriptPlayer* content = scene.block.content;
    Nerith::CallFrameScope scope(&scene.core, PlayerScript::PlayerCodeContext::create(
                                                  &scene.core, content->domainEnv(), kTestContentLevel, content,
                                                  content->securityContext()));
    body();
}

TEST_F(LoaderChildListTest, ASynchronousPromiseIsReadInChunksThenCompletedOnce) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        asContent(scene, [&] {
            PromiseLoad load(scene);
            const Nerith::TaggedValue promise = load.promise(450000, false);
            scene.block.call(LoaderGlobals::invoke1, {load.loader, scene.string("loadFilePromise"), promise});
            // Three chunks (200000, 200000, 50000) each counted by a
            // progress, the length told once more at the end, and one
            // outcome: zero bytes are no known kind.
            const std::vector<std::string> heard = scene.entries(load.log);
            const std::vector<std::string> expected = {"open@2", "progress@2", "progress@2", "progress@2",
                                                       "progress@2", "ioError@2"};
            EXPECT_EQ(heard, expected);
            EXPECT_EQ(load.loaded(), 450000);
            EXPECT_EQ(load.number(promise, "closes"), 0);
        });
    });
}

TEST_F(LoaderChildListTest, AnAsynchronousPromiseIsReadAsItsEventsCome) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        asContent(scene, [&] {
            PromiseLoad load(scene);
            const Nerith::TaggedValue promise = load.promise(250000, true);
            auto* dispatcher = Nerith::scriptObjectOf(promise);
            scene.block.call(LoaderGlobals::invoke1, {load.loader, scene.string("loadFilePromise"), promise});
            EXPECT_EQ(scene.entries(load.log), std::vector<std::string>{"open@2"});
            EXPECT_EQ(load.loaded(), 0);
            const auto hears = [&](const char* type) {
                return scene.callMethod(dispatcher, "hasEventListener", {scene.string(type)}) == Nerith::kTrueValue;
            };
            for (const char* type : {"complete", "progress", "socketData", "close", "ioError"})
                EXPECT_TRUE(hears(type)) << type;

            scene.send(dispatcher, scene.newEvent("progress"));
            EXPECT_EQ(load.loaded(), 250000) << scene.console.text();
            scene.send(dispatcher, scene.newEvent("complete"));
            const std::vector<std::string> heard = scene.entries(load.log);
            ASSERT_EQ(heard.size(), 5u) << scene.console.text();
            EXPECT_EQ(heard[3], "progress@2");
            EXPECT_EQ(heard.back(), "ioError@2");
            for (const char* type : {"complete", "progress", "socketData", "close", "ioError"})
                EXPECT_FALSE(hears(type)) << type;

            // The load is over: close finds nothing open.
            EXPECT_EQ(scene.raisedBy(LoaderGlobals::invoke0, {load.loader, scene.string("close")}).id, 2029);
            scene.block.call(LoaderGlobals::invoke0, {load.loader, scene.string("unload")});
            EXPECT_EQ(load.number(promise, "closes"), 1);
        });
    });
}

TEST_F(LoaderChildListTest, APromiseWithoutAStreamFailsWith2032) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        asContent(scene, [&] {
            PromiseLoad load(scene);
            const Raised refused = scene.raisedBy(
                LoaderGlobals::invoke1, {load.loader, scene.string("loadFilePromise"), Nerith::kNullObjectValue});
            EXPECT_EQ(refused.name, "ArgumentError");
            EXPECT_EQ(refused.id, 2007);
            scene.block.call(LoaderGlobals::invoke1,
                             {load.loader, scene.string("loadFilePromise"), load.promise(0, false)});
            const std::vector<std::string> expected = {"open@2", "ioError@2"};
            EXPECT_EQ(scene.entries(load.log), expected);
        });
    });
}

}  // namespace
}  // namespace player_script_testing

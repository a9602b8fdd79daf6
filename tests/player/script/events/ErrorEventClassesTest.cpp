// The error and status event classes as content code makes, reads, clones
// and prints them.
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class ErrorEventClassesTest : public EventTest {
protected:
    static std::string textOf(EventScene& scene, TaggedValue value) {
        return text(scene.core.valueToString(value));
    }

    static TaggedValue callMethod(EventScene& scene, ScriptInstance* object, const char* name,
                                  TaggedValue argument = Nerith::kUndefinedValue) {
        TaggedValue argv[] = {object->toValue(), argument};
        const uint32_t argc = argument == Nerith::kUndefinedValue ? 0 : 1;
        return scene.toplevel->callValue(scene.property(object, name), argc, argv);
    }

    // new Error(message, id), kept.
    static ScriptInstance* newError(EventScene& scene, const char* message, int32_t id) {
        Nerith::ClassClosure* cls = scene.toplevel->builtinClass(Nerith::kBuiltinClassError);
        TaggedValue argv[] = {cls->toValue(), scene.string(message), scene.core.intToValue(id)};
        ScriptInstance* error = Nerith::scriptObjectOf(cls->construct(2, argv));
        scene.keep(error);
        return error;
    }

    // A plain object, kept.
    static ScriptInstance* newObject(EventScene& scene) {
        Nerith::ClassClosure* cls = scene.toplevel->objectClass();
        TaggedValue argv[] = {cls->toValue()};
        ScriptInstance* object = Nerith::scriptObjectOf(cls->construct(0, argv));
        scene.keep(object);
        return object;
    }
};

TEST_F(ErrorEventClassesTest, EachClassPrintsItsNameAndItsProperties) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const TaggedValue type = scene.string("t");
        const struct {
            uint32_t classId;
            const char* expected;
        } cases[] = {
            {Abc::TextEvent::kClassId,
             "[TextEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 text=\"\"]"},
            {Abc::ErrorEvent::kClassId,
             "[ErrorEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 text=\"\" errorID=0]"},
            {Abc::IOErrorEvent::kClassId,
             "[IOErrorEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 text=\"\" errorID=0]"},
            {Abc::SecurityErrorEvent::kClassId,
             "[SecurityErrorEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 text=\"\" "
             "errorID=0]"},
            {Abc::AsyncErrorEvent::kClassId,
             "[AsyncErrorEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 text=\"\" error=null "
             "errorID=0]"},
            {Abc::UncaughtErrorEvent::kClassId,
             "[UncaughtErrorEvent type=\"t\" bubbles=true cancelable=true eventPhase=2]"},
            {Abc::StatusEvent::kClassId,
             "[StatusEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 code=\"\" level=\"\"]"},
            {Abc::NetStatusEvent::kClassId,
             "[NetStatusEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 info=null]"},
            {Abc::SyncEvent::kClassId,
             "[SyncEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 changeList=null]"},
        };
        for (const auto& entry : cases)
            EXPECT_EQ(scene.describe(scene.construct(entry.classId, {type})), entry.expected);
    });
}

TEST_F(ErrorEventClassesTest, AnAsyncErrorEventTakesTheIdOfItsErrorWhenMade) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ScriptInstance* error = newError(scene, "lost", 2044);
        ScriptInstance* event = scene.construct(Abc::AsyncErrorEvent::kClassId,
                                                {scene.string("asyncError"), Nerith::kFalseValue,
                                                 Nerith::kFalseValue, scene.string("x"), error->toValue()});
        EXPECT_EQ(textOf(scene, scene.property(event, "errorID")), "2044");
        EXPECT_EQ(scene.property(event, "error"), error->toValue());
        scene.toplevel->setPublicProperty(event->toValue(), scene.core.internCString("error"),
                                          newError(scene, "other", 7)->toValue());
        EXPECT_EQ(textOf(scene, scene.property(event, "errorID")), "2044");
        ScriptInstance* withoutError =
            scene.construct(Abc::AsyncErrorEvent::kClassId, {scene.string("asyncError")});
        EXPECT_EQ(textOf(scene, scene.property(withoutError, "errorID")), "0");
    });
}

TEST_F(ErrorEventClassesTest, AnUncaughtErrorEventIsCancelableBubblingAndCarriesItsErrorOnly) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ScriptInstance* plain = scene.construct(Abc::UncaughtErrorEvent::kClassId, {});
        EXPECT_EQ(textOf(scene, scene.property(plain, "type")), "uncaughtError");
        EXPECT_TRUE(Nerith::isNull(scene.property(plain, "error")));
        EXPECT_EQ(textOf(scene, scene.property(plain, "text")), "");
        ScriptInstance* error = newError(scene, "null", 1009);
        ScriptInstance* event = scene.construct(
            Abc::UncaughtErrorEvent::kClassId,
            {scene.string("uncaughtError"), Nerith::kTrueValue, Nerith::kTrueValue, error->toValue()});
        EXPECT_EQ(textOf(scene, scene.property(event, "errorID")), "0");
        EXPECT_EQ(scene.property(event, "error"), error->toValue());
    });
}

// A clone is of the same class and refers to the same error or info
// object.
TEST_F(ErrorEventClassesTest, ClonesShareTheObjectsTheyCarry) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ScriptInstance* error = newError(scene, "e", 5);
        ScriptInstance* info = newObject(scene);
        const struct {
            uint32_t classId;
            TaggedValue carried;
            const char* property;
        } cases[] = {
            {Abc::UncaughtErrorEvent::kClassId, error->toValue(), "error"},
            {Abc::AsyncErrorEvent::kClassId, error->toValue(), "error"},
            {Abc::NetStatusEvent::kClassId, info->toValue(), "info"},
        };
        for (const auto& entry : cases) {
            const TaggedValue carried = entry.carried;
            ScriptInstance* event =
                entry.classId == Abc::AsyncErrorEvent::kClassId
                    ? scene.construct(entry.classId, {scene.string("t"), Nerith::kFalseValue,
                                                      Nerith::kFalseValue, scene.string(""), carried})
                    : scene.construct(entry.classId,
                                      {scene.string("t"), Nerith::kFalseValue, Nerith::kFalseValue, carried});
            ScriptInstance* copy = Nerith::scriptObjectOf(callMethod(scene, event, "clone"));
            EXPECT_NE(copy, event);
            EXPECT_EQ(copy->traits(), event->traits());
            EXPECT_EQ(scene.property(copy, entry.property), carried) << entry.property;
        }
    });
}

TEST_F(ErrorEventClassesTest, AnHtmlExceptionEventCopiesTheExceptionsTraceOnFirstRead) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ClassClosure* cls =
            scene.toplevel->playerClass(Abc::HTMLUncaughtScriptExceptionEvent::kClassId);
        auto make = [&](TaggedValue exception) {
            TaggedValue argv[] = {cls->toValue(), exception};
            return raised(scene.core, [&] { scene.keep(Nerith::scriptObjectOf(cls->construct(1, argv))); });
        };
        EXPECT_EQ(make(Nerith::kNullObjectValue).id, 1009);
        EXPECT_EQ(make(Nerith::kUndefinedValue).id, 1010);

        ScriptInstance* exception = newObject(scene);
        ScriptInstance* trace = scene.newLog();
        for (int i = 0; i < 2; i++) {
            const TaggedValue frame = newObject(scene)->toValue();
            callMethod(scene, trace, "push", frame);
        }
        scene.toplevel->setPublicProperty(exception->toValue(), scene.core.internCString("stackTrace"),
                                          trace->toValue());
        TaggedValue argv[] = {cls->toValue(), exception->toValue()};
        ScriptInstance* event = Nerith::scriptObjectOf(cls->construct(1, argv));
        scene.keep(event);
        const TaggedValue first = scene.property(event, "stackTrace");
        EXPECT_NE(first, trace->toValue());
        EXPECT_EQ(scene.entries(Nerith::scriptObjectOf(first)), scene.entries(trace));
        EXPECT_EQ(scene.property(event, "stackTrace"), first);
        EXPECT_EQ(textOf(scene, scene.property(event, "cancelable")), "true");
        EXPECT_EQ(textOf(scene, scene.property(event, "bubbles")), "false");
        EXPECT_EQ(scene.describe(event).rfind("[Event type=\"uncaughtScriptException\"", 0), 0u)
            << scene.describe(event);

        scene.toplevel->setPublicProperty(event->toValue(), scene.core.internCString("stackTrace"),
                                          trace->toValue());
        EXPECT_EQ(scene.property(event, "stackTrace"), trace->toValue());

        TaggedValue fromString[] = {cls->toValue(), scene.string("thrown text")};
        ScriptInstance* textEvent = Nerith::scriptObjectOf(cls->construct(1, fromString));
        scene.keep(textEvent);
        EXPECT_TRUE(Nerith::isNull(scene.property(textEvent, "stackTrace")));
    });
}

}  // namespace
}  // namespace player_script_testing

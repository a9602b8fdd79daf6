// The media event classes as content code makes, clones and prints them:
// the render-state events keep Event's clone and text, and their
// engine-only fields read null and refuse writes.
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace MediaAbc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class MediaEventClassesTest : public EventTest {
protected:
    static ScriptInstance* copyOf(EventScene& scene, ScriptInstance* event) {
        return Nerith::scriptObjectOf(scene.callMethod(event, "clone"));
    }
};

TEST_F(MediaEventClassesTest, EachClassPrintsItsDefaultsAndRenderStateCopiesArePlainEvents) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const char* const kPlain = "[Event type=\"t\" bubbles=false cancelable=false eventPhase=2]";
        const struct {
            uint32_t classId;
            const char* printed;
            const char* copied;  // null: printed
        } cases[] = {
            {MediaAbc::SampleDataEvent::kClassId,
             "[SampleDataEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 position=0 data=null]",
             nullptr},
            {MediaAbc::ShaderEvent::kClassId,
             "[ShaderEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 bitmapData=null "
             "byteArray=null "
             "vector=null]",
             nullptr},
            {MediaAbc::MediaEvent::kClassId,
             "[MediaEvent type=\"t\" bubbles=false cancelable=false data=null]", nullptr},
            {MediaAbc::StageVideoEvent::kClassId, kPlain, kPlain},
            {MediaAbc::StageVideoAvailabilityEvent::kClassId, kPlain, kPlain},
            {MediaAbc::VideoEvent::kClassId, kPlain, kPlain},
        };
        for (const auto& c : cases) {
            ScriptInstance* event = scene.construct(c.classId, {scene.string("t")});
            EXPECT_EQ(scene.describe(event), c.printed);
            ScriptInstance* copy = copyOf(scene, event);
            EXPECT_EQ(scene.describe(copy), c.copied != nullptr ? c.copied : c.printed);
            const bool sameClass = copy->traits() == event->traits();
            EXPECT_EQ(sameClass, c.copied == nullptr) << c.printed;
        }
    });
}

TEST_F(MediaEventClassesTest, EngineOnlyFieldsReadNullAndRefuseWrites) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const struct {
            uint32_t classId;
            const char* name;
        } cases[] = {
            {MediaAbc::StageVideoEvent::kClassId, "codecInfo"},
            {MediaAbc::VideoEvent::kClassId, "codecInfo"},
            {MediaAbc::StageVideoAvailabilityEvent::kClassId, "reason"},
            {MediaAbc::MediaEvent::kClassId, "data"},
        };
        for (const auto& c : cases) {
            ScriptInstance* event = scene.construct(c.classId, {scene.string("t")});
            EXPECT_TRUE(Nerith::isNull(scene.property(event, c.name))) << c.name;
            const Raised write = raised(scene.core, [&] {
                scene.toplevel->setPublicProperty(event->toValue(), scene.core.internCString(c.name),
                                                  scene.string("x"));
            });
            EXPECT_EQ(write.id, 1074) << c.name;
        }
        ScriptInstance* video = scene.construct(MediaAbc::StageVideoEvent::kClassId,
                                                {scene.string("renderState"), Nerith::kFalseValue,
                                                 Nerith::kFalseValue, scene.string("accelerated")});
        EXPECT_EQ(text(scene.core.valueToString(scene.property(video, "status"))), "accelerated");
        EXPECT_TRUE(Nerith::isNull(scene.property(video, "colorSpace")));
        // Only the engine makes promises.
        EXPECT_EQ(raised(scene.core, [&] { scene.construct(MediaAbc::MediaPromise::kClassId, {}); }).id,
                  2012);
    });
}

TEST_F(MediaEventClassesTest, CopiesShareTheObjectsTheyCarry) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ScriptInstance* bytes =
            scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments();
        scene.keep(bytes);
        ScriptInstance* samples =
            scene.construct(MediaAbc::SampleDataEvent::kClassId,
                            {scene.string("sampleData"), Nerith::kFalseValue, Nerith::kFalseValue,
                             scene.core.doubleToValue(-2.5), bytes->toValue()});
        ScriptInstance* samplesCopy = copyOf(scene, samples);
        EXPECT_EQ(scene.property(samplesCopy, "data"), bytes->toValue());
        EXPECT_EQ(scene.core.valueToNumber(scene.property(samplesCopy, "position")), -2.5);

        ScriptInstance* shader =
            scene.construct(MediaAbc::ShaderEvent::kClassId,
                            {scene.string("complete"), Nerith::kFalseValue, Nerith::kFalseValue,
                             Nerith::kNullObjectValue, bytes->toValue()});
        EXPECT_EQ(scene.property(copyOf(scene, shader), "byteArray"), bytes->toValue());
    });
}

}  // namespace
}  // namespace player_script_testing

// The application runtime's event classes as content code makes, clones
// and prints them.
#include <cmath>
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace ApplicationAbc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class ApplicationEventClassesTest : public EventTest {
protected:
    static ScriptInstance* copyOf(EventScene& scene, ScriptInstance* event) {
        return Nerith::scriptObjectOf(scene.callMethod(event, "clone"));
    }
};

// Made with the type alone: only the display-state event bubbles; the
// notification and file-list events copy as plain Events.
TEST_F(ApplicationEventClassesTest, EachClassPrintsItsDefaultsAndCopiesAsItsClassSays) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const char* const kPlain = "[Event type=\"t\" bubbles=false cancelable=false eventPhase=2]";
        const struct {
            uint32_t classId;
            const char* printed;
            bool copiesPlain;
        } cases[] = {
            {ApplicationAbc::NativeWindowBoundsEvent::kClassId,
             "[NativeWindowBoundsEvent type=\"t\" bubbles=false cancelable=false beforeBounds=null "
             "afterBounds=null]",
             false},
            {ApplicationAbc::NativeWindowDisplayStateEvent::kClassId,
             "[NativeWindowDisplayStateEvent type=\"t\" bubbles=true cancelable=false "
             "beforeDisplayState=\"\" "
             "afterDisplayState=\"\"]",
             false},
            {ApplicationAbc::NativeProcessExitEvent::kClassId,
             "[NativeProcessExitEvent type=\"t\" bubbles=false cancelable=false exitCode=NaN]", false},
            {ApplicationAbc::StorageVolumeChangeEvent::kClassId,
             "[StorageVolumeChangeEvent type=\"t\" bubbles=false cancelable=false rootDirectory=null "
             "storageVolume=null]",
             false},
            {ApplicationAbc::InvokeEvent::kClassId, kPlain, false},
            {ApplicationAbc::RemoteNotificationEvent::kClassId, kPlain, true},
            {ApplicationAbc::FileListEvent::kClassId, kPlain, true},
        };
        for (const auto& c : cases) {
            ScriptInstance* event = scene.construct(c.classId, {scene.string("t")});
            EXPECT_EQ(scene.describe(event), c.printed);
            ScriptInstance* copy = copyOf(scene, event);
            EXPECT_EQ(scene.describe(copy), c.printed);
            EXPECT_EQ(copy->traits() != event->traits(), c.copiesPlain) << c.printed;
        }
    });
}

TEST_F(ApplicationEventClassesTest, ConstructorValuesAndTheirCopies) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ScriptInstance* invoke =
            scene.construct(ApplicationAbc::InvokeEvent::kClassId, {scene.string("invoke")});
        EXPECT_EQ(text(scene.core.valueToString(scene.property(invoke, "reason"))), "standard");
        EXPECT_TRUE(Nerith::isNull(scene.property(invoke, "arguments")));
        EXPECT_TRUE(Nerith::isNull(scene.property(invoke, "currentDirectory")));

        ScriptInstance* exit = scene.construct(
            ApplicationAbc::NativeProcessExitEvent::kClassId,
            {scene.string("exit"), Nerith::kFalseValue, Nerith::kFalseValue, scene.core.doubleToValue(3)});
        EXPECT_EQ(scene.core.valueToNumber(scene.property(copyOf(scene, exit), "exitCode")), 3);
        ScriptInstance* unknownExit =
            scene.construct(ApplicationAbc::NativeProcessExitEvent::kClassId, {scene.string("exit")});
        EXPECT_TRUE(
            std::isnan(scene.core.valueToNumber(scene.property(copyOf(scene, unknownExit), "exitCode"))));

        ScriptInstance* before = scene.construct(ApplicationAbc::Rectangle::kClassId, {});
        ScriptInstance* after = scene.construct(ApplicationAbc::Rectangle::kClassId, {});
        ScriptInstance* bounds = scene.construct(ApplicationAbc::NativeWindowBoundsEvent::kClassId,
                                                 {scene.string("move"), Nerith::kFalseValue,
                                                  Nerith::kFalseValue, before->toValue(), after->toValue()});
        ScriptInstance* boundsCopy = copyOf(scene, bounds);
        EXPECT_EQ(scene.property(boundsCopy, "beforeBounds"), before->toValue())
            << "the same Rectangle, no copy";
        EXPECT_EQ(scene.property(boundsCopy, "afterBounds"), after->toValue());

        ScriptInstance* browser =
            scene.construct(ApplicationAbc::BrowserInvokeEvent::kClassId,
                            {scene.string("browserInvoke"), Nerith::kFalseValue, Nerith::kFalseValue,
                             Nerith::kNullObjectValue, scene.string("remote"), scene.string("example.com"),
                             Nerith::kTrueValue, Nerith::kFalseValue});
        ScriptInstance* browserCopy = copyOf(scene, browser);
        EXPECT_EQ(text(scene.core.valueToString(scene.property(browserCopy, "securityDomain"))),
                  "example.com");
        EXPECT_EQ(scene.property(browserCopy, "isHTTPS"), Nerith::kTrueValue);
        EXPECT_EQ(scene.property(browserCopy, "isUserEvent"), Nerith::kFalseValue);

        // The volume the event names keeps what it was made with, nulls
        // too; the phone offers no volume service.
        ScriptInstance* volume =
            scene.construct(ApplicationAbc::StorageVolume::kClassId,
                            {Nerith::kNullObjectValue, Nerith::kNullObjectValue, Nerith::kFalseValue,
                             Nerith::kTrueValue, scene.string("apfs"), Nerith::kNullObjectValue});
        for (const char* name : {"rootDirectory", "name", "drive"})
            EXPECT_TRUE(Nerith::isNullOrUndefined(scene.property(volume, name))) << name;
        EXPECT_EQ(scene.property(volume, "isWritable"), Nerith::kFalseValue);
        EXPECT_EQ(scene.property(volume, "isRemovable"), Nerith::kTrueValue);
        EXPECT_EQ(text(scene.core.valueToString(scene.property(volume, "fileSystemType"))), "apfs");
        ScriptInstance* service = scene.toplevel->playerClass(ApplicationAbc::StorageVolumeInfo::kClassId);
        EXPECT_EQ(scene.property(service, "isSupported"), Nerith::kFalseValue);
        EXPECT_EQ(scene.property(service, "storageVolumeInfo"), Nerith::kNullObjectValue);
        ScriptInstance* info = scene.construct(ApplicationAbc::StorageVolumeInfo::kClassId, {});
        EXPECT_EQ(scene.callMethod(info, "getStorageVolumes", {}), Nerith::kNullObjectValue);
    });
}

}  // namespace
}  // namespace player_script_testing

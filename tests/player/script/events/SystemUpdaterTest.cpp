// SystemUpdater over its product manager: every update is refused, each
// outcome the product manager reports cancels the update, failures arrive
// as "ioError" and the rest as copies, and content's cancel is told apart.
#include <string>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/events/EventObject.h"
#include "player/script/system/SystemUpdaterObjects.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledBodySlots.h"

namespace player_script_testing {
namespace {

namespace UpdaterAbc = PlayerScript::PlayerLibraryAbc;
using Cancelled = PlayerScript::SystemUpdaterObject::Cancelled;
using Nerith::ScriptInstance;
using PlayerScript::SystemUpdaterObject;

namespace UpdaterSlots = UpdaterAbc::SystemUpdater::Instance;
constexpr auto kUpdaterProductManager =
    Nerith::slotField<ScriptInstance*, SystemUpdaterObject>(UpdaterSlots::kAnchor, UpdaterSlots::Offset::_pm);

class SystemUpdaterTest : public EventTest {
protected:
    struct Heard {
        SystemUpdaterObject* updater;
        ScriptInstance* recorder;
        ScriptInstance* log;
    };
    // An updater, made as the block's content code makes one (its listeners
    // need that code's security context), whose listener keeps what it
    // hears of `type`.
    static Heard listening(EventScene& scene, const char* type) {
        ScriptPlayer* content = scene.block.content;
        PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
            &scene.core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
        Nerith::CallFrameScope asContent(&scene.core, context);
        auto* updater =
            static_cast<SystemUpdaterObject*>(scene.construct(UpdaterAbc::SystemUpdater::kClassId, {}));
        ScriptInstance* log = scene.newLog();
        ScriptInstance* recorder = scene.newRecorder(type, log);
        scene.listen(updater, type, scene.method(recorder, "recordAndKeep"));
        return {updater, recorder, log};
    }
};

TEST_F(SystemUpdaterTest, AnUpdateIsRefusedQuietlyAndContentsCancelIsItsOwn) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Heard heard = listening(scene, "ioError");
        scene.callMethod(heard.updater, "update", {scene.string("system")});
        EXPECT_EQ(heard.updater->lastCancel(), Cancelled::kNever) << "a refused update raises nothing";
        EXPECT_TRUE(scene.entries(heard.log).empty());
        scene.callMethod(heard.updater, "cancel");
        EXPECT_EQ(heard.updater->lastCancel(), Cancelled::kByContent);
        EXPECT_EQ(text(scene.core.valueToString(scene.property(
                      scene.toplevel->playerClass(UpdaterAbc::SystemUpdaterType::kClassId), "SYSTEM"))),
                  "system");
    });
}

// What the product manager reports ends the update (a cancel by the
// updater) and reaches the updater's listeners in the updater's words.
TEST_F(SystemUpdaterTest, ProductManagerEventsBecomeTheUpdatersOwn) {
    const struct {
        const char* heard;   // on the product manager
        const char* listen;  // on the updater
        const char* described;
    } cases[] = {
        {"verifyError", "ioError",
         "[IOErrorEvent type=\"ioError\" bubbles=false cancelable=false eventPhase=2 text=null errorID=0]"},
        {"networkError", "ioError",
         "[IOErrorEvent type=\"ioError\" bubbles=false cancelable=false eventPhase=2 text=null errorID=0]"},
        {"complete", "complete", "[Event type=\"complete\" bubbles=false cancelable=true eventPhase=2]"},
        {"cancel", "cancel", "[Event type=\"cancel\" bubbles=false cancelable=true eventPhase=2]"},
    };
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        for (const auto& c : cases) {
            Heard heard = listening(scene, c.listen);
            ScriptInstance* productManager = kUpdaterProductManager.get(heard.updater);
            ScriptInstance* sent = scene.newEvent(c.heard, false, true);
            scene.send(productManager, sent);
            ASSERT_EQ(scene.entries(heard.log).size(), 1u) << c.heard;
            ScriptInstance* last = Nerith::scriptObjectOf(scene.property(heard.recorder, "last"));
            EXPECT_EQ(scene.describe(last), c.described);
            EXPECT_NE(last, sent) << "the updater sends its own event";
            EXPECT_EQ(scene.property(last, "target"), heard.updater->toValue());
            EXPECT_EQ(heard.updater->lastCancel(), Cancelled::kByUpdater) << c.heard;
        }
    });
}

}  // namespace
}  // namespace player_script_testing

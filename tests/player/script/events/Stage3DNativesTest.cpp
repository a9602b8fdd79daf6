// Stage3D as content code reaches it: `stage.stage3Ds` is one vector of one
// layer on every read; the layer's
// context is null until a request succeeds, and a request this player
// cannot serve (no direct-mode view, "software") answers with an "error"
// event; bad mode and profile strings raise ArgumentError 2008.
#include <string>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "render/3d/core/Context3DEmptyDevice.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/Stage3DObject.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/library/collections/VectorObject.h"

namespace player_script_testing {
namespace {

namespace StageGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

class Stage3DNativesTest : public EventTest {};

TEST_F(Stage3DNativesTest, OneLayerForGoodWithoutAContextUntilARequestSucceeds) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        const Nerith::TaggedValue stage = scene.stage()->toValue();
        const Nerith::TaggedValue first = scene.block.call(StageGlobals::read, {stage, scene.string("stage3Ds")});
        const Nerith::TaggedValue again = scene.block.call(StageGlobals::read, {stage, scene.string("stage3Ds")});
        ASSERT_EQ(first, again);
        auto* layers = static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(first));
        ASSERT_EQ(layers->getLength(), 1u);
        auto* layer = static_cast<PlayerScript::Stage3DObject*>(Nerith::scriptObjectOf(layers->elementAt(0)));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->stage(), scene.stage());
        EXPECT_TRUE(Nerith::isNull(scene.property(layer, "context3D")));

        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* errors = scene.newRecorder("error", log);
        scene.listen(layer, "error", scene.method(errors, "recordAndKeep"));
        scene.listen(layer, "context3DCreate", scene.method(scene.newRecorder("created", log), "record"));
        // No view shows the stage: no device, so the request says so.
        scene.callMethod(layer, "requestContext3D", {scene.string("auto"), scene.string("baseline")});
        scene.callMethod(layer, "requestContext3D", {scene.string("software"), scene.string("baseline")});
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"error@2", "error@2"}));
        Nerith::ScriptInstance* heard = Nerith::scriptObjectOf(scene.property(errors, "last"));
        EXPECT_EQ(scene.describe(heard),
                  "[ErrorEvent type=\"error\" bubbles=false cancelable=false eventPhase=2 "
                  "text=\"Error #3702: Context3D not available.\" errorID=3702]");
        EXPECT_TRUE(Nerith::isNull(scene.property(layer, "context3D")));

        const Raised mode = raised(scene.core, [&] {
            scene.callMethod(layer, "requestContext3D", {scene.string("hardware"), scene.string("baseline")});
        });
        EXPECT_EQ(mode.message, "Error #2008: Parameter context3DRenderMode must be one of the accepted values.");
        const Raised profile = raised(scene.core, [&] {
            scene.callMethod(layer, "requestContext3D", {scene.string("auto"), scene.string("standard")});
        });
        EXPECT_EQ(profile.message, "Error #2008: Parameter profile must be one of the accepted values.");
    });
}

TEST_F(Stage3DNativesTest, CodeOfAnotherDomainMayNotReachTheLayers) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        scene.core.player()->rootPlayer()->setSecurityContext(scene.block.content->securityContext());
        ContentBlock remote;
        ScriptPlayer* content = newContent(scene.player, newSandboxDomain(scene.player));
        ASSERT_EQ(loadContentBlock(scene.core, content, blocks(), EventsBlock::aotAbcDescriptor, remote).name, "");
        const Raised stranger = raised(scene.core, [&] {
            remote.call(StageGlobals::read, {scene.stage()->toValue(), scene.string("stage3Ds")});
        });
        EXPECT_EQ(stranger.name, "SecurityError");
        EXPECT_EQ(stranger.id, 2070);
    });
}

TEST_F(Stage3DNativesTest, AContextOfALayerScalesItsBackBufferAndAsksAgainWhenDisposed) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        const Nerith::TaggedValue layers =
            scene.block.call(StageGlobals::read, {scene.stage()->toValue(), scene.string("stage3Ds")});
        auto* layer = static_cast<PlayerScript::Stage3DObject*>(Nerith::scriptObjectOf(
            static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(layers))->elementAt(0)));
        // A context as the layer makes one, over an empty device.
        PlayerToplevel* toplevel = PlayerToplevel::of(scene.stage());
        auto* cls = static_cast<PlayerScript::Context3DClass*>(
            toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Context3D::kClassId));
        PlayerScript::Context3DObject* context = cls->makeInstance();
        context->attachDevice(std::make_unique<Context3DEmptyDevice>(false, kBaselineExtended), nullptr);
        context->setStage3D(layer);
        // No view shows the stage: the cpu kind embeds the layer.
        EXPECT_EQ(text(context->get_driverInfo()), "Empty (Embedded)");

        scene.core.player()->displayList()->camera().stageScale = 2.0f;
        context->configureBackBuffer(320, 480, 12, true, true);
        EXPECT_EQ(context->device()->backBufferWidth(), 640);
        EXPECT_EQ(context->device()->backBufferHeight(), 960);
        EXPECT_EQ(context->backBufferScale(), 2.0f);
        context->configureBackBuffer(320, 480, 0, true, false);
        EXPECT_EQ(context->device()->backBufferWidth(), 320);

        // Disposed with recreate, the layer asks again for a listener of
        // "context3DCreate": here it gets no device and says so.
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(layer, "error", scene.method(scene.newRecorder("error", log), "record"));
        context->dispose(false);
        EXPECT_EQ(scene.entries(log), std::vector<std::string>{}) << "no listener, no new request";
        scene.listen(layer, "context3DCreate", scene.method(scene.newRecorder("created", log), "record"));
        PlayerScript::Context3DObject* second = cls->makeInstance();
        second->attachDevice(std::make_unique<Context3DEmptyDevice>(false, kBaseline), nullptr);
        second->setStage3D(layer);
        second->dispose(true);
        EXPECT_EQ(scene.entries(log), std::vector<std::string>{"error@2"});
        EXPECT_EQ(second->stage3D(), nullptr);
        EXPECT_EQ(text(second->get_driverInfo()), "Disposed");
    });
}

}  // namespace
}  // namespace player_script_testing

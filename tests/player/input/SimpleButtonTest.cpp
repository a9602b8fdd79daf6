// SimpleButtons placed from DefineButton2 records: their states built in
// depth order, records cut short, the shared sound transform, the states
// shown through a press dragged off, and the hit-test state as the
// pointer's target.
#include <vector>

#include "content/ButtonRecordReader.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/SimpleButtonObject.h"
#include "display/StageObject.h"
#include "media/audio/script/SoundTransformObject.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventObject.h"
#include "tests/player/input/PointerSceneSupport.h"
#include "tools/swfgen/SwfBuffer.h"

namespace player_script_testing {
namespace {

using PlayerScript::SimpleButtonObject;

struct ButtonRecordOf {
    uint8_t flags;
    uint16_t id;
    uint16_t depth;
};

// DefineButton2 data: the track-as-menu byte is the tag's, not the data's.
std::vector<uint8_t> buttonRecords(const std::vector<ButtonRecordOf>& records, bool terminated) {
    SwfGen::SwfBuffer b;
    b.ui16(0);
    for (const ButtonRecordOf& r : records) {
        b.ui8(r.flags);
        b.ui16(r.id);
        b.ui16(r.depth);
        MATRIX identity;
        identity.setIdentity(MatrixForm::Fixed);
        b.matrix(identity);
        b.colorTransform(ColorTransform{}, true);
    }
    if (terminated)
        b.ui8(0);
    return b.bytes();
}

class SimpleButtonTest : public EventTest {
protected:
    // A button of the records placed at the depth on the stage, its object
    // constructed; null when construction failed.
    static SimpleButtonObject* placeButton(PointerScene& pointer, const std::vector<ButtonRecordOf>& records,
                                           bool terminated = true, int32_t depth = 10) {
        SCharacter* character =
            pointer.define(SCharacter::kButton, SwfTag::kDefineButton2, buttonRecords(records, terminated));
        PlaceInfo info;
        info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
        info.character = character;
        info.depth = depth;
        SObject* node = pointer.list->placeObject(pointer.stage->node(), info);
        node->setThread(pointer.content());
        auto* object = static_cast<SimpleButtonObject*>(
            PlayerScript::createScriptObjectForNode(&pointer.scene.core, node, false));
        if (object != nullptr)
            pointer.scene.keep(object);
        return object;
    }
    static SObject* nodeOf(Nerith::ScriptInstance* object) {
        return object != nullptr ? static_cast<PlayerScript::DisplayObject*>(object)->node() : nullptr;
    }
};

TEST_F(SimpleButtonTest, AStateOfTwoRecordsIsASpriteOfThemInDepthOrderAndOneOfOneRecordIsThatObject) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* big = pointer.square(400);
        SCharacter* small = pointer.square(100);
        SimpleButtonObject* button =
            placeButton(pointer, {{ButtonRecord::kUp, big->id(), 3},
                                  {ButtonRecord::kUp | ButtonRecord::kOver, small->id(), 1},
                                  {ButtonRecord::kHitTest, big->id(), 1}});
        ASSERT_NE(button, nullptr);
        SObject* up = nodeOf(button->get_upState());
        ASSERT_NE(up, nullptr);
        EXPECT_EQ(up->characterKind(), SCharacter::kSprite);
        ASSERT_NE(up->firstChild(), nullptr);
        EXPECT_EQ(up->firstChild()->character(), small);
        ASSERT_NE(up->firstChild()->nextSibling(), nullptr);
        EXPECT_EQ(up->firstChild()->nextSibling()->character(), big);
        EXPECT_EQ(nodeOf(button->get_overState())->character(), small);
        // No record for the down state: an empty Sprite.
        EXPECT_EQ(nodeOf(button->get_downState())->firstChild(), nullptr);
        // The up state is shown.
        EXPECT_EQ(button->node()->buttonState(), 1);
        EXPECT_EQ(button->node()->firstChild(), up);
    });
}

TEST_F(SimpleButtonTest, RecordsCutBeforeTheirEndRaiseVerifyError1107) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* shape = pointer.square(100);
        EXPECT_EQ(placeButton(pointer, {{ButtonRecord::kUp, shape->id(), 1}}, false), nullptr);
        EXPECT_NE(scene.console.text().find("1107"), std::string::npos) << scene.console.text();
    });
}

TEST_F(SimpleButtonTest, TheSoundTransformIsThePlayersOneForEveryButton) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* shape = pointer.square(100);
        SimpleButtonObject* first = placeButton(pointer, {{ButtonRecord::kUp, shape->id(), 1}});
        SimpleButtonObject* second = placeButton(pointer, {{ButtonRecord::kUp, shape->id(), 1}}, true, 11);
        ASSERT_NE(second, nullptr);
        auto* transform = static_cast<PlayerScript::SoundTransformObject*>(first->get_soundTransform());
        transform->set_volume(0.505);
        first->set_soundTransform(transform);
        EXPECT_EQ(pointer.player.soundState().transform().volume, 50);
        auto* read = static_cast<PlayerScript::SoundTransformObject*>(second->get_soundTransform());
        EXPECT_EQ(read->get_volume(), 0.5);
    });
}

TEST_F(SimpleButtonTest, APressDraggedOffShowsOverAndTheHitStateMakesTheButtonTheTarget) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* up = pointer.square(100);
        SCharacter* over = pointer.square(101);
        SCharacter* down = pointer.square(102);
        SCharacter* hit = pointer.square(500);
        SimpleButtonObject* button = placeButton(pointer, {{ButtonRecord::kUp, up->id(), 1},
                                                           {ButtonRecord::kOver, over->id(), 1},
                                                           {ButtonRecord::kDown, down->id(), 1},
                                                           {ButtonRecord::kHitTest, hit->id(), 1}});
        ASSERT_NE(button, nullptr);
        SObject* node = button->node();
        // The hit state, not the 100-twip up state, is what the pointer hits.
        pointer.list->invalidateHitCache();
        EXPECT_EQ(pointer.list->findPointerTarget({7400, 7400}, 0), nullptr);
        MATRIX at;
        at.setTranslation(7000, 7000, MatrixForm::Fixed);
        node->setMatrix(at);
        pointer.list->invalidateHitCache();
        EXPECT_EQ(pointer.list->findPointerTarget({7400, 7400}, 0), node);
        const struct {
            SObject* under;
            bool pressed;
            SCharacter* shown;
        } steps[] = {{node, false, over}, {node, true, down}, {nullptr, true, over}, {nullptr, false, up}};
        for (const auto& step : steps) {
            pointer.list->trackButton(step.under, step.pressed, false);
            ASSERT_NE(node->firstChild(), nullptr);
            EXPECT_EQ(node->firstChild()->character(), step.shown);
        }
    });
}

TEST_F(SimpleButtonTest, AButtonListensForContextMenuEventsAndAContainerDoesNot) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* shape = pointer.square(100);
        SimpleButtonObject* button = placeButton(pointer, {{ButtonRecord::kUp, shape->id(), 1}});
        ASSERT_NE(button, nullptr);
        Nerith::String* type = scene.core.internCString("contextMenu");
        EXPECT_TRUE(button->hasEventListener(type));
        EXPECT_FALSE(static_cast<PlayerScript::EventDispatcherObject*>(pointer.c)->hasEventListener(type));
        // With no menu set, the event runs the listener and nothing follows.
        EXPECT_TRUE(scene.send(button, scene.newEvent("contextMenu")));
        EXPECT_EQ(scene.console.text(), "");
    });
}

TEST_F(SimpleButtonTest, APressGivesTheButtonTheFocusUnlessTheHolderRefusesAndAPressOnNothingClearsIt) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* shape = pointer.square(400);
        SimpleButtonObject* first =
            placeButton(pointer, {{ButtonRecord::kUp | ButtonRecord::kHitTest, shape->id(), 1}});
        SimpleButtonObject* second =
            placeButton(pointer, {{ButtonRecord::kUp | ButtonRecord::kHitTest, shape->id(), 1}}, true, 11);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first->node()->setTranslation(7000, 7000);
        second->node()->setTranslation(5000, 7000);
        pointer.list->invalidateHitCache();
        auto press = [&](SPOINT at) {
            pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseDown, at.x, at.y, 1);
            pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseUp, at.x, at.y, 1);
        };
        Nerith::ScriptInstance* log = scene.newLog();
        for (const char* type : {"focusIn", "focusOut", "mouseFocusChange"})
            scene.listen(first, type, scene.method(scene.newRecorder(type, log), "recordAndKeep"));
        press({7200, 7200});
        EXPECT_EQ(pointer.list->focusNode(), first->node());

        // The focus holder is asked; a refusal keeps the focus.
        Nerith::ScriptInstance* prevent =
            scene.method(scene.newRecorder("refuser", scene.newLog()), "recordAndPrevent");
        scene.listen(first, "mouseFocusChange", prevent);
        press({5200, 7200});
        EXPECT_EQ(pointer.list->focusNode(), first->node());
        scene.unlisten(first, "mouseFocusChange", prevent);
        press({5200, 7200});
        EXPECT_EQ(pointer.list->focusNode(), second->node());
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"focusIn@2", "mouseFocusChange@2",
                                                                "mouseFocusChange@2", "focusOut@2"}));
        // A press on nothing takes the focus away.
        press(kPointOnNothing);
        EXPECT_EQ(pointer.list->focusNode(), nullptr);
    });
}

TEST_F(SimpleButtonTest, ANewHitTestStateIsWhatTheNextSearchAtTheSamePointHits) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* up = pointer.square(100);
        SCharacter* hit = pointer.square(500);
        SimpleButtonObject* button =
            placeButton(pointer, {{ButtonRecord::kUp, up->id(), 1}, {ButtonRecord::kHitTest, hit->id(), 1}});
        ASSERT_NE(button, nullptr);
        const SPOINT onHitState{400, 400};
        pointer.list->render();
        EXPECT_EQ(pointer.list->findPointerTarget(onHitState, 0), button->node());
        // An empty sprite as the hit state: nothing takes the pointer there.
        button->set_hitTestState(scene.newContainer(nullptr));
        pointer.list->render();
        EXPECT_EQ(pointer.list->findPointerTarget(onHitState, 0), nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing

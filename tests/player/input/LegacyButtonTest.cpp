// Legacy buttons (no script object): the records shown in each state as the
// pointer's tracker moves, the condition actions queued on the transitions
// and on a key, DefineButton's actions on a release, the hit-test records as
// the pointer's target, the button sounds started in the mixer, and a
// sprite used as a button queuing its clip actions.
#include <string>
#include <vector>

#include "content/ButtonRecordReader.h"
#include "content/PlaceRecordReader.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "content/SwfTagCodes.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundMix.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "player/input/PointerTargets.h"
#include "tests/player/input/PointerSceneSupport.h"
#include "tools/swfgen/SwfBuffer.h"

namespace player_script_testing {
namespace {

struct LegacyRecord {
    uint8_t flags;
    SCharacter* shape;
    uint16_t depth;
};

struct LegacyCondition {
    uint16_t conditions;
    uint8_t action;  // one action byte before the end byte
};

// Legacy action codes: each queued list is told apart by its first byte.
constexpr uint8_t kActionStop = 0x07, kActionPlay = 0x06, kActionNextFrame = 0x04;
constexpr uint16_t kIdleToOverCondition = 1 << 0;
constexpr uint16_t kPressAndReleaseConditions = 1 << 2 | 1 << 3;
constexpr uint16_t keyCondition(char key) {
    return uint16_t(uint16_t(key) << 9);
}
constexpr int32_t kLegacyButtonDepth = 10;
constexpr SPOINT kLegacyButtonAt{5000, 5000};

void writeRecords(SwfGen::SwfBuffer& b, const std::vector<LegacyRecord>& records, bool withColour) {
    for (const LegacyRecord& r : records) {
        b.ui8(r.flags);
        b.ui16(r.shape->id());
        b.ui16(r.depth);
        MATRIX identity;
        identity.setIdentity(MatrixForm::Fixed);
        b.matrix(identity);
        if (withColour)
            b.colorTransform(ColorTransform{}, true);
    }
    b.ui8(0);
}

// DefineButton2 data (after the tag's track-as-menu byte): the offset of
// the condition records, the records, then each condition record.
std::vector<uint8_t> button2Data(const std::vector<LegacyRecord>& records,
                                 const std::vector<LegacyCondition>& conditions) {
    SwfGen::SwfBuffer recordBytes;
    writeRecords(recordBytes, records, true);
    SwfGen::SwfBuffer b;
    b.ui16(conditions.empty() ? 0 : uint32_t(2 + recordBytes.size()));
    b.append(recordBytes);
    for (size_t i = 0; i < conditions.size(); i++) {
        b.ui16(i + 1 < conditions.size() ? 6 : 0);
        b.ui16(conditions[i].conditions);
        b.ui8(conditions[i].action);
        b.ui8(0);
    }
    return b.bytes();
}

class LegacyButtonTest : public EventTest {
protected:
    // The button of the data placed on the stage as the timeline places
    // one: its up state shown.
    static SObject* placeLegacyButton(PointerScene& pointer, uint16_t tag, const std::vector<uint8_t>& data) {
        SCharacter* character = pointer.define(SCharacter::kButton, tag, data);
        PlaceInfo info;
        info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
        info.character = character;
        info.depth = kLegacyButtonDepth;
        info.matrix.tx = kLegacyButtonAt.x;
        info.matrix.ty = kLegacyButtonAt.y;
        SObject* node = pointer.list->placeObject(pointer.stage->node(), info);
        node->setThread(pointer.content());
        pointer.list->setButtonState(node, 1, false);
        return node;
    }
    // The shapes shown as the button's children, by name, in order.
    static std::string shownOf(SObject* button, const std::vector<std::pair<SCharacter*, char>>& names) {
        std::string shown;
        for (SObject* child = button->firstChild(); child != nullptr; child = child->nextSibling()) {
            for (const auto& [character, name] : names) {
                if (child->character() == character)
                    shown += name;
            }
        }
        return shown;
    }
    // The first action byte of every list queued since the last call.
    static std::string takeQueued(CorePlayer& player) {
        ActionList* queue = player.actionQueue(CorePlayer::kButtonActionQueue);
        std::string queued;
        for (ActionRecord* record = queue->head(); record != nullptr; record = record->next)
            queued += char(record->code[record->codeOffset]);
        queue->clear();
        return queued;
    }
};

TEST_F(LegacyButtonTest, RecordsFollowTheTrackerAndTransitionsQueueTheirConditionsActions) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* up = pointer.square(1000);
        SCharacter* over = pointer.square(800);
        SCharacter* down = pointer.square(600);
        SCharacter* badge = pointer.square(100);
        SObject* button = placeLegacyButton(pointer, SwfTag::kDefineButton2,
                                            button2Data({{ButtonRecord::kUp, up, 1},
                                                         {ButtonRecord::kOver, over, 1},
                                                         {ButtonRecord::kDown, down, 2},
                                                         {ButtonRecord::kUp | ButtonRecord::kOver, badge, 3},
                                                         {ButtonRecord::kHitTest, up, 1}},
                                                        {{kIdleToOverCondition, kActionStop},
                                                         {kPressAndReleaseConditions, kActionPlay},
                                                         {keyCondition('a'), kActionNextFrame}}));
        const std::vector<std::pair<SCharacter*, char>> names = {
            {up, 'U'}, {over, 'O'}, {down, 'D'}, {badge, 'b'}};
        EXPECT_EQ(shownOf(button, names), "Ub");
        const struct {
            bool under, pressed;
            const char* shown;
            std::string queued;
        } steps[] = {
            {true, false, "Ob", {char(kActionStop)}},  // idle to over
            {true, true, "D", {char(kActionPlay)}},    // over to down
            {false, true, "Ob", ""},                   // dragged off: over shows
            {true, true, "D", ""},                     // back over, still down
            {true, false, "Ob", {char(kActionPlay)}},  // released over it
            {false, false, "Ub", ""},                  // over to idle
        };
        for (const auto& step : steps) {
            pointer.list->trackButton(step.under ? button : nullptr, step.pressed, false);
            EXPECT_EQ(shownOf(button, names), step.shown);
            EXPECT_EQ(takeQueued(pointer.player), step.queued) << step.shown;
        }
        // Depths follow the button's own.
        EXPECT_EQ(button->firstChild()->depth(), kLegacyButtonDepth + 1);

        // A key press runs the list waiting for that key, of an enabled
        // button only.
        EXPECT_TRUE(pointer.list->runButtonKeyPress('a'));
        EXPECT_EQ(takeQueued(pointer.player), std::string{char(kActionNextFrame)});
        EXPECT_FALSE(pointer.list->runButtonKeyPress('b'));
        button->setLegacyFlag(SObject::kEnabled, false);
        EXPECT_FALSE(pointer.list->runButtonKeyPress('a'));
        EXPECT_EQ(takeQueued(pointer.player), "");
    });
}

TEST_F(LegacyButtonTest, DefineButtonActionsRunOnAReleaseOverTheButtonOnly) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* up = pointer.square(1000);
        SwfGen::SwfBuffer b;
        writeRecords(b, {{ButtonRecord::kUp | ButtonRecord::kHitTest, up, 1}}, false);
        b.ui8(kActionStop);
        b.ui8(0);
        SObject* button = placeLegacyButton(pointer, SwfTag::kDefineButton, b.bytes());
        // Over, pressed, released over it, left.
        const std::pair<SObject*, bool> steps[] = {
            {button, false}, {button, true}, {button, false}, {nullptr, false}};
        std::string queued;
        for (const auto& [under, pressed] : steps) {
            pointer.list->trackButton(under, pressed, false);
            queued += takeQueued(pointer.player) + "|";
        }
        EXPECT_EQ(queued, std::string("||") + char(kActionStop) + "||");
    });
}

TEST_F(LegacyButtonTest, TheHitTestRecordsMakeTheButtonThePointersTarget) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* shown = pointer.square(1000);
        SCharacter* hitArea = pointer.square(400);
        SObject* button = placeLegacyButton(
            pointer, SwfTag::kDefineButton2,
            button2Data({{ButtonRecord::kUp, shown, 1}, {ButtonRecord::kHitTest, hitArea, 1}}, {}));
        const struct {
            SPOINT offset;
            bool target;
        } points[] = {{{200, 200}, true}, {{700, 700}, false}, {{-100, 200}, false}};
        for (const auto& at : points) {
            const SPOINT point{kLegacyButtonAt.x + at.offset.x, kLegacyButtonAt.y + at.offset.y};
            EXPECT_EQ(pointerinput::findTarget(pointer.list, point).hit == button, at.target)
                << at.offset.x << ", " << at.offset.y;
        }
    });
}

TEST_F(LegacyButtonTest, ATransitionStartsItsButtonSoundAndTheWalkStaysInsideTheSoundData) {
    // DefineButtonSound: entries for over-to-idle, idle-to-over, over-to-down
    // and down-to-over; only idle-to-over has a sound, with a start record
    // of flags 0, or one that claims an envelope its data does not hold.
    const struct {
        std::vector<uint8_t> soundInfo;
        int started;
    } cases[] = {{{0x00}, 1}, {{0x08, 3}, 0}};
    for (const auto& entry : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            SCharacter* up = pointer.square(1000);
            // A tenth of a second of silence: 16-bit mono PCM at 44.1 kHz.
            SwfGen::SwfBuffer pcm;
            pcm.ui8(soundformat::kPcmLittleEndian | soundformat::kRate44100 << 2 | 0x2);
            pcm.ui32(4410);
            for (int i = 0; i < 4410; i++)
                pcm.ui16(0);
            SCharacter* sound = pointer.define(SCharacter::kSound, SwfTag::kDefineSound, pcm.bytes());
            SObject* button =
                placeLegacyButton(pointer, SwfTag::kDefineButton2,
                                  button2Data({{ButtonRecord::kUp | ButtonRecord::kHitTest, up, 1}}, {}));
            SwfGen::SwfBuffer sounds;
            sounds.ui16(0);
            sounds.ui16(sound->id());
            for (uint8_t byte : entry.soundInfo)
                sounds.ui8(byte);
            SCharacter* soundData = pointer.define(0, 0, sounds.bytes());
            // The range ends with the entry: nothing past it is read.
            button->character()->buttonSounds = {soundData->dataPosition(), soundData->dataLength()};
            SoundMix* mix = pointer.player.globals()->getSoundMix();
            auto listed = [&] {
                int count = 0;
                for (CSoundChannel* channel = mix->firstChannel(); channel != nullptr;
                     channel = channel->next)
                    count += channel->stopping ? 0 : 1;
                return count;
            };
            const int before = listed();
            pointer.list->trackButton(button, false, false);
            EXPECT_EQ(listed() - before, entry.started);
            mix->stopChannelsOfPlayer(&pointer.player);
        });
    }
}

TEST_F(LegacyButtonTest, ASpriteUsedAsAButtonQueuesTheClipActionsOfEachTransition) {
    // Clip events of SWF 6 and later content, 32 bits each.
    constexpr uint32_t kPress = 0x400, kRelease = 0x800, kRollOver = 0x2000, kRollOut = 0x4000,
                       kDragOut = 0x10000, kReleaseOutside = 0x1000, kKeyPress = 0x20000;
    const struct {
        uint32_t events;
        uint8_t action;
    } handlers[] = {{kRollOver, kActionStop},
                    {kPress | kRelease, kActionPlay},
                    // A key-press record names its key before its actions.
                    {kKeyPress | kDragOut, kActionNextFrame},
                    {kRollOut | kReleaseOutside, kActionStop}};
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.content()->setSwfVersion(8);
        SCharacter* sprite = pointer.define(SCharacter::kSprite, SwfTag::kDefineSprite, {});
        // A PlaceObject2 body: flags (clip actions, character), depth, id,
        // then the reserved word, every event, the records and their end.
        SwfGen::SwfBuffer b;
        b.ui8(PlaceInfo::kHasClipActions | PlaceInfo::kHasCharacter);
        b.ui16(kLegacyButtonDepth);
        b.ui16(sprite->id());
        b.ui16(0);
        uint32_t every = 0;
        for (const auto& h : handlers)
            every |= h.events;
        b.ui32(every);
        for (const auto& h : handlers) {
            b.ui32(h.events);
            const bool keyed = (h.events & kKeyPress) != 0;
            b.ui32(keyed ? 3 : 2);
            if (keyed)
                b.ui8('k');
            b.ui8(h.action);
            b.ui8(0);
        }
        b.ui32(0);
        SCharacter* tag = pointer.define(SCharacter::kSprite, SwfTag::kPlaceObject2, b.bytes());
        SwfStreamParser in;
        in.attachShared(pointer.content()->parser(), tag->dataPosition(),
                        tag->dataPosition() + tag->dataLength());
        in.position = tag->dataPosition();
        in.end = tag->dataPosition() + tag->dataLength();
        PlaceInfo info;
        ASSERT_TRUE(readPlaceObject2(in, pointer.content(), &pointer.player, 2, info));
        EXPECT_EQ(info.clipEvents, every);
        SObject* node = pointer.list->placeObject(pointer.stage->node(), info);
        ASSERT_NE(node, nullptr);
        node->setThread(pointer.content());
        EXPECT_TRUE(node->hasMouseHandlers());

        // Over, pressed, released over it, pressed, dragged off, released
        // outside.
        const struct {
            bool under, pressed;
            std::string queued;
        } steps[] = {{true, false, {char(kActionStop)}},      {true, true, {char(kActionPlay)}},
                     {true, false, {char(kActionPlay)}},      {true, true, {char(kActionPlay)}},
                     {false, true, {char(kActionNextFrame)}}, {false, false, {char(kActionStop)}}};
        for (const auto& step : steps) {
            pointer.list->trackButton(step.under ? node : nullptr, step.pressed, false);
            EXPECT_EQ(takeQueued(pointer.player), step.queued) << step.under << step.pressed;
        }
    });
}

TEST_F(LegacyButtonTest, EveryTransitionQueuesTheConditionOfItsOwnBit) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SCharacter* up = pointer.square(1000);
        // One condition record for each transition type, its action byte
        // 'a' + type.
        std::vector<LegacyCondition> conditions;
        for (uint16_t type = 0; type <= 8; type++)
            conditions.push_back({uint16_t(1u << type), uint8_t('a' + type)});
        SObject* button =
            placeLegacyButton(pointer, SwfTag::kDefineButton2,
                              button2Data({{ButtonRecord::kUp | ButtonRecord::kHitTest, up, 1}}, conditions));
        const struct {
            bool menu, under, pressed;
            char type;
        } steps[] = {
            {false, true, false, 'a'},   // idle to over, on a move
            {false, true, true, 'c'},    // over to down
            {false, false, true, 'e'},   // dragged off: out-down
            {false, true, true, 'f'},    // dragged back: down
            {false, true, false, 'd'},   // released over: over
            {false, false, false, 'b'},  // moved off: idle
            {false, true, false, 'a'},  {false, true, true, 'c'},
            {false, false, true, 'e'},  {false, false, false, 'g'},  // released outside
            {true, true, true, 'h'},                                 // a menu button entered pressed: down
            {true, false, true, 'i'},                                // and left pressed: idle
        };
        for (const auto& step : steps) {
            button->setTrackAsMenu(step.menu);
            pointer.list->trackButton(step.under ? button : nullptr, step.pressed, false);
            EXPECT_EQ(takeQueued(pointer.player), std::string(1, step.type));
        }
    });
}

}  // namespace
}  // namespace player_script_testing

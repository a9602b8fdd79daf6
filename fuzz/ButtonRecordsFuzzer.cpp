// libFuzzer target: DefineButton and DefineButton2 records, with the
// button's DefineButtonCxform and DefineButtonSound data, from outside. The
// records are walked as the state builder walks them, each record's
// character placed under the button for every state it names; the button
// is then driven through every transition of the pointer's state machine
// (the shown records change, the condition actions are walked and queued
// and the sound walk runs for each), a key press looks for its key among
// the conditions, and the pointer's search runs over it (the hit-test
// records of a button without script object). A sprite used as a button
// then takes the sounds' data as its clip action records and runs the same
// transitions, walking and queuing them.
// The first byte sets it up (bit 0 DefineButton2, bit 1 SWF 6 instead of
// 10, bit 2 track-as-menu); two 16-bit lengths follow, of the records and
// of the colour transforms; the sounds' data is the rest. Ids 1 to 3 name
// a sprite, a shape without records and another button.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it, most of what an input costs.
#include <cstddef>
#include <cstdint>

#include "PlayerFuzzEnvironment.h"
#include "content/ButtonRecordReader.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "content/SwfTagCodes.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"

namespace {

constexpr uint16_t kButtonId = 9;

void walkButton(CorePlayer& player, const uint8_t* data, int32_t length) {
    const uint8_t setup = data[0];
    SwfStreamParser head;
    head.attach(data, 1, length);
    const int32_t recordsLength = head.getUI16();
    const int32_t cxformLength = head.getUI16();
    if (head.overrun)
        return;
    const int32_t records = head.position;
    const int32_t cxforms = records + recordsLength;
    const int32_t sounds = cxforms + cxformLength;
    if (int64_t(sounds) > length)
        return;

    ScriptPlayer* content = ScriptPlayer::create(&player);
    content->setSwfVersion(setup & 0x02 ? 6 : 10);
    content->parser().attach(data, 0, length);
    const uint8_t kinds[] = {SCharacter::kSprite, SCharacter::kShape, SCharacter::kButton};
    for (uint16_t id = 1; id <= 3; id++) {
        SCharacter* character = content->createCharacter(id);
        character->setKind(kinds[id - 1]);
        character->setData(0, 0, 0);
    }
    SCharacter* button = content->createCharacter(kButtonId);
    button->setKind(SCharacter::kButton);
    button->setTagCode(setup & 0x01 ? SwfTag::kDefineButton2 : SwfTag::kDefineButton);
    button->trackAsMenu = (setup >> 2) & 1;
    button->setData(records, recordsLength, 0);
    button->buttonCxform = {cxforms, cxformLength};
    button->buttonSounds = {sounds, length - sounds};

    DisplayList& list = *player.displayList();
    SObject* node = list.placeObject(list.root(), button, 1, nullptr);
    if (node == nullptr)
        return;
    node->setThread(content);
    ButtonRecordReader reader(*button, content->getSwfVersion());
    ButtonRecord record;
    int placed = 0;
    while (reader.next(record) == ButtonRecordReader::kRecord && placed < 64) {
        SCharacter* shown = content->findCharacter(record.characterId);
        if (shown == nullptr)
            continue;
        if (SObject* child = list.placeObject(node, placeInfoOf(record, shown, 1))) {
            child->setThread(content);
            placed++;
        }
    }
    // Every transition: over, down, out-down, back, up, and the menu forms.
    const struct {
        bool over;
        bool pressed;
    } steps[] = {{true, false},  {true, true}, {false, true}, {true, true},  {true, false},
                 {false, false}, {true, true}, {false, true}, {false, false}};
    for (const auto& step : steps)
        list.trackButton(step.over ? node : nullptr, step.pressed, false);
    if (SObject* sprite = list.placeObject(list.root(), content->findCharacter(1), 2, nullptr)) {
        sprite->setThread(content);
        sprite->setClipEvents(0xFFFFFFFF);
        sprite->setClipActions(sounds, length);
        for (const auto& step : steps)
            list.trackButton(step.over ? sprite : nullptr, step.pressed, false);
    }
    list.runButtonKeyPress(data[length - 1]);
    list.invalidateHitCache();
    list.findPointerTarget({20, 20}, 0);
    player.clearActionQueues();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5)
        return 0;
    playerfuzz::runOnPlayer(data, size, walkButton);
    return 0;
}

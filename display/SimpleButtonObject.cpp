#include "display/SimpleButtonObject.h"

#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ButtonRecordReader.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "media/audio/SoundXform.h"
#include "media/audio/script/SoundTransformObject.h"
#include "memory/GCBase.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

namespace {

// The character of buttons script makes without one of their own.
constexpr uint16_t kScriptButtonId = 65526;
constexpr int32_t kStateUp = 1, kStateOver = 2, kStateDown = 3, kStateOutDown = 4;

// A state's record nodes in depth order, equal depths in record order.
struct StateList {
    std::vector<int32_t> depths;
    // The nodes, parallel to depths; on the stack, seen by the scan.
    SObject* nodes[256];
    size_t count = 0;

    void insert(SObject* node, int32_t depth) {
        if (count == std::size(nodes))
            return;
        size_t at = count;
        for (size_t i = 0; i < count; i++) {
            if (depths[i] > depth) {
                at = i;
                break;
            }
        }
        depths.insert(depths.begin() + std::ptrdiff_t(at), depth);
        for (size_t i = count; i > at; i--)
            nodes[i] = nodes[i - 1];
        nodes[at] = node;
        count++;
    }
};

}  // namespace

SimpleButtonClass::SimpleButtonClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SimpleButtonObject>) {}

Nerith::ClassClosure* SimpleButtonClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SimpleButtonClass>(classTable);
}

bool SimpleButtonObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = InteractiveObject::traceExact(gc, cursor);
    if (cursor == 0) {
        for (const auto& state : m_states)
            gc->markReachable(state.value());
    }
    return more;
}

SimpleButtonObject* SimpleButtonObject::of(SObject* node) {
    // Button nodes are bound to SimpleButtons only (anything else is
    // refused when it is constructed).
    if (node == nullptr || node->characterKind() != SCharacter::kButton)
        return nullptr;
    return static_cast<SimpleButtonObject*>(node->scriptObject());
}

SObject* SimpleButtonObject::hitStateNode() const {
    auto* object = static_cast<DisplayObject*>(m_states[kHitTestState].value());
    return object != nullptr ? object->node() : nullptr;
}

}  // namespace PlayerScript

namespace PlayerScript {

void SimpleButtonObject::constructButton() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerAvmCore* core = playerCore();
    if (SObject* placed = node()) {
        if (placed->characterKind() != SCharacter::kButton) {
            if (SCharacter* character = placed->character())
                character->setKind(SCharacter::kButton);
            placed->setCharacter(placed->character());
            toplevel->throwClassKindMismatch();
        }
    } else {
        SCharacter* character = toplevel->findCharacterForTraits(traits(), SCharacter::kButton);
        if (character == nullptr) {
            PlayerCodeContext* running = toplevel->currentPlayerContext();
            ScriptPlayer* content = running != nullptr && running->content() != nullptr
                                        ? running->content()
                                        : toplevel->getRootContent();
            character = content->findCharacter(kScriptButtonId);
            if (character == nullptr) {
                character = content->createCharacter(kScriptButtonId);
                character->setKind(SCharacter::kButton);
                character->setData(0, 0, 0);
            }
        }
        createDisplayNode(core, this, character, nullptr, toplevel);
    }
    buildButtonStates();
}

void SimpleButtonObject::buildButtonStates() {
    SObject* button = node();
    SCharacter* character = button != nullptr ? button->character() : nullptr;
    if (character == nullptr || character->dataLength() <= 0 || character->movie() == nullptr)
        return;
    ScriptPlayer* content = character->movie();
    DisplayList* list = button->getDisplayList();
    if (list == nullptr)
        list = playerCore()->player()->displayList();
    PlayerAvmCore* core = playerCore();
    StateList lists[kStateCount];
    ButtonRecordReader reader(*character, content->cachedSwfVersion());
    ButtonRecord record;
    ButtonRecordReader::Result result;
    while ((result = reader.next(record)) == ButtonRecordReader::kRecord) {
        SCharacter* shown = content->findCharacter(record.characterId);
        if (shown == nullptr)
            continue;
        for (uint32_t state = 0; state < kStateCount; state++) {
            if ((record.flags & (1u << state)) == 0)
                continue;
            const PlaceInfo info = placeInfoOf(record, shown, button->depth());
            SObject* placed = list->placeObject(nullptr, info);
            if (placed == nullptr)
                continue;
            placed->setThread(button->thread());
            createScriptObjectForNode(core, placed, false);
            lists[state].insert(placed, info.depth);
        }
    }
    if (result == ButtonRecordReader::kTruncated)
        PlayerToplevel::of(this)->throwVerifyError(Nerith::kErrorCorruptAbc);
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    for (uint32_t state = 0; state < kStateCount; state++) {
        StateList& entries = lists[state];
        if (entries.count == 1) {
            m_states[state] = entries.nodes[0]->scriptObject();
            continue;
        }
        Nerith::ClassClosure* spriteClass = toplevel->playerClass(PlayerLibraryAbc::Sprite::kClassId);
        Nerith::TaggedValue argv[] = {spriteClass->toValue()};
        Nerith::ScriptInstance* sprite = Nerith::scriptObjectOf(spriteClass->construct(0, argv));
        SObject* holder = static_cast<DisplayObject*>(sprite)->node();
        for (size_t i = 0; i < entries.count; i++)
            list->insertChildAt(entries.nodes[i], holder, int32_t(i), true);
        m_states[state] = sprite;
    }
    refresh(kStateUp, false);
}

void SimpleButtonObject::refresh(int32_t state, bool force) {
    SObject* button = node();
    if (button == nullptr)
        return;
    DisplayList* list = button->getDisplayList();
    if (list == nullptr)
        list = playerCore()->player()->displayList();
    list->setButtonState(button, state, force);
}

void SimpleButtonObject::setState(State which, Nerith::ScriptInstance* object) {
    m_states[which] = object;
    SObject* button = node();
    if (button == nullptr)
        return;
    const int32_t shown = button->buttonState();
    const bool showing = (which == kUpState && shown == kStateUp) ||
                         (which == kOverState && (shown == kStateOver || shown == kStateOutDown)) ||
                         (which == kDownState && shown == kStateDown);
    if (showing)
        refresh(shown, true);
    // The hit state is never drawn, so nothing else marks its change.
    if (DisplayList* list = button->getDisplayList())
        list->invalidateHitCache();
}

void SimpleButtonObject::_updateButton() {
    refresh(kStateUp, false);
}

bool SimpleButtonObject::get_useHandCursor() {
    return node() == nullptr || node()->legacyFlag(SObject::kUseHandCursor, true);
}

void SimpleButtonObject::set_useHandCursor(bool value) {
    if (node() != nullptr)
        node()->setLegacyFlag(SObject::kUseHandCursor, value);
}

bool SimpleButtonObject::get_enabled() {
    return buttonEnabled();
}

void SimpleButtonObject::set_enabled(bool value) {
    setButtonEnabled(value);
}

bool SimpleButtonObject::get_trackAsMenu() {
    return buttonTrackAsMenu();
}

void SimpleButtonObject::set_trackAsMenu(bool value) {
    setButtonTrackAsMenu(value);
}

Nerith::ScriptInstance* SimpleButtonObject::get_soundTransform() {
    CorePlayer* player = playerCore()->player();
    SoundXform xform;
    {
        CriticalSectionHolder hold(&player->globals()->soundLock);
        xform = player->soundState().transform();
    }
    return SoundTransformObject::create(PlayerToplevel::of(this), xform);
}

void SimpleButtonObject::set_soundTransform(Nerith::ScriptInstance* sndTransform) {
    PlayerToplevel::checkObjectParameterNotNull(this, sndTransform, "sndTransform");
    playerCore()->player()->soundState().setTransform(
        static_cast<SoundTransformObject*>(sndTransform)->toXform());
}

}  // namespace PlayerScript

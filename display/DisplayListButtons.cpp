// The button state machines of a stage: two trackers (the pointer's, and
// the keys' for content of SWF 9 and later), the transitions between up,
// over, down and out-down, and showing a button's state.
#include <algorithm>

#include "content/ButtonRecordReader.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "content/parsing/SwfRecords.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/SimpleButtonObject.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"

namespace {

using PlayerScript::SimpleButtonObject;

constexpr int32_t kUp = 1, kOver = 2, kDown = 3, kOutDown = 4;
// The tracker's state after each transition type.
constexpr int32_t kStateAfter[] = {kOver, kUp, kDown, kOver, kOutDown, kDown, kUp, kDown, kUp};
// The button sound entry each transition plays (-1: none).
constexpr int32_t kSoundEntry[] = {1, 0, 2, 3, -1, -1, 0, 1, 0};
constexpr int kTwoTrackerVersion = 8;
// The clip event each transition sends to a sprite used as a button
// (roll-over, roll-out, press, release, drag-out, drag-over, release
// outside; the menu forms drag over and out).
constexpr uint32_t kClipEventOf[] = {0x2000, 0x4000, 0x400, 0x800, 0x10000, 0x8000, 0x1000, 0x8000, 0x10000};

// The DefineButtonSound entry of the transition: its sound character id
// and start record, walking the entries (a character id, and a sound info
// after a non-zero one) without leaving that tag's data; false for none.
bool buttonSoundOf(const SCharacter& button, int32_t entry, uint16_t& id, SoundInfo& info) {
    const SCharacter::DataRange& sounds = button.buttonSounds;
    if (sounds.length <= 0 || button.movie() == nullptr || entry < 0)
        return false;
    SwfStreamParser in;
    in.attachShared(button.movie()->parser(), sounds.position, sounds.position + sounds.length);
    in.position = sounds.position;
    in.end = sounds.position + sounds.length;
    for (int32_t i = 0; i <= entry; i++) {
        id = in.getUI16();
        info = SoundInfo{};
        if (id != 0)
            in.getSoundInfo(&info);
        if (in.overrun || in.position > in.end)
            return false;
    }
    return id != 0;
}

// The record states shown in each button state (up, over, down, and over
// while pressed).
uint8_t recordMaskOf(int32_t state) {
    constexpr uint8_t kMasks[] = {0, ButtonRecord::kUp, ButtonRecord::kOver, ButtonRecord::kDown,
                                  ButtonRecord::kOver};
    return kMasks[state < 0 ? 0 : state > kOutDown ? kOutDown : state];
}

// The key a DefineButton2 condition word waits for (0: none).
int32_t conditionKeyOf(uint16_t conditions) {
    return conditions >> 9;
}

}  // namespace

void DisplayList::setButtonState(SObject* node, int32_t state, bool force) {
    if (node == nullptr || node->characterKind() != SCharacter::kButton)
        return;
    if (state == node->buttonState() && !force)
        return;
    if (SimpleButtonObject* button = SimpleButtonObject::of(node)) {
        while (SObject* child = node->firstChild())
            removeObject(child, true);
        const SimpleButtonObject::State which = state == kOver || state == kOutDown
                                                    ? SimpleButtonObject::kOverState
                                                : state == kDown ? SimpleButtonObject::kDownState
                                                                 : SimpleButtonObject::kUpState;
        auto* shown = static_cast<PlayerScript::DisplayObject*>(button->state(which));
        if (shown != nullptr && shown->node() != nullptr)
            insertChildAt(shown->node(), node, 0, true);
    } else if (!node->hasFlag(SObject::kScriptVersion3)) {
        showRecords(node, node->buttonState(), state);
    }
    node->setButtonStateBits(state);
}

void DisplayList::showRecords(SObject* node, int32_t oldState, int32_t newState) {
    const SCharacter* character = node->character();
    ScriptPlayer* content = character->movie();
    if (content == nullptr || character->dataLength() <= 0)
        return;
    const uint8_t before = recordMaskOf(oldState), after = recordMaskOf(newState);
    ButtonRecord record;
    ButtonRecordReader::Result result;
    // First what leaves, then what comes, so a depth shown in both states
    // is taken down before its new record goes up.
    ButtonRecordReader leaving(*character, content->cachedSwfVersion());
    while ((result = leaving.next(record)) == ButtonRecordReader::kRecord) {
        if ((record.flags & before) != 0 && (record.flags & after) == 0)
            findChildAtDepth(node, node->depth() + record.depth);
    }
    if (result == ButtonRecordReader::kTruncated) {
        m_player->setContentError();
        return;
    }
    ButtonRecordReader coming(*character, content->cachedSwfVersion());
    while ((result = coming.next(record)) == ButtonRecordReader::kRecord) {
        if ((record.flags & after) == 0 || (record.flags & before) != 0)
            continue;
        SCharacter* shown = content->findCharacter(record.characterId);
        if (shown == nullptr)
            continue;
        placeObject(node, placeInfoOf(record, shown, node->depth()));
        if (m_player->contentError())
            return;
    }
    if (result == ButtonRecordReader::kTruncated)
        m_player->setContentError();
}

bool DisplayList::runButtonKeyPress(int32_t key) {
    if (key <= 1)
        return false;
    return runKeyPressIn(m_root, key);
}

bool DisplayList::runKeyPressIn(SObject* parent, int32_t key) {
    for (SObject* child = parent->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->characterKind() == SCharacter::kButton && child->scriptObject() == nullptr &&
            child->legacyFlag(SObject::kEnabled, true)) {
            ButtonActionReader reader(*child->character());
            ButtonActionList actions;
            while (reader.next(actions)) {
                if (conditionKeyOf(actions.conditions) == key) {
                    queueButtonActions(child, actions);
                    return true;
                }
            }
        }
        if (runKeyPressIn(child, key))
            return true;
    }
    return false;
}

void DisplayList::queueButtonActions(SObject* node, const ButtonActionList& actions) {
    SCharacter* character = node->character();
    ScriptPlayer* content = character->movie();
    m_player->actionQueue(CorePlayer::kButtonActionQueue)
        ->queueActions(m_player, content->parser().data(), actions.position, node->thread(),
                       ActionRecord::kPlainActions, content, character, actions.length, nullptr);
}

void DisplayList::queueClipEventActions(SObject* node, uint32_t event) {
    queueClipEventActions(node, event, CorePlayer::kButtonActionQueue);
}

void DisplayList::queueClipEventActions(SObject* node, uint32_t event, uint32_t queue) {
    ScriptThread* timeline = node->thread();
    ScriptPlayer* content = timeline != nullptr ? timeline->scriptPlayer() : nullptr;
    if (content == nullptr || (node->clipEvents() & event) == 0)
        return;
    const int32_t end = std::min(node->clipActionsEnd(), content->parser().bufferLength());
    ClipActionReader reader(content->parser().data(), node->clipActionsStart(), end,
                            content->getSwfVersion());
    uint32_t events = 0;
    ButtonActionList actions;
    while (reader.next(events, actions)) {
        if ((events & event) != 0)
            m_player->actionQueue(queue)->queueActions(m_player, content->parser().data(), actions.position,
                                                       timeline, ActionRecord::kPlainActions, content,
                                                       node->character(), actions.length, nullptr);
    }
}

void DisplayList::buttonTransition(SObject* node, int32_t type) {
    SCharacter* character = node->character();
    const int32_t kind = node->characterKind();
    // A sprite used as a button hears the transition as its clip event;
    // script content's sprites have no clip actions.
    if (character != nullptr && (kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite)) {
        if (!node->hasFlag(SObject::kScriptVersion3))
            queueClipEventActions(node, kClipEventOf[type]);
        return;
    }
    if (character == nullptr || kind != SCharacter::kButton)
        return;
    if (!node->hasFlag(SObject::kScriptVersion3) && node->scriptObject() == nullptr) {
        ButtonActionReader reader(*character);
        ButtonActionList actions;
        while (reader.next(actions)) {
            if ((actions.conditions & (1u << type)) != 0)
                queueButtonActions(node, actions);
        }
    }
    uint16_t id = 0;
    SoundInfo info;
    ScriptThread* timeline = node->thread();
    if (timeline != nullptr && buttonSoundOf(*character, kSoundEntry[type], id, info)) {
        SCharacter* sound = character->movie()->findCharacter(id);
        if (sound != nullptr && sound->kind() == SCharacter::kSound)
            timeline->startEventSound(sound, info);
    }
}

void DisplayList::setTrackerState(SObject* node, int32_t type, bool trackerB) {
    ButtonTracker& tracker = m_trackers[trackerB ? 1 : 0];
    ButtonTracker& other = m_trackers[trackerB ? 0 : 1];
    const bool enabled = node->legacyFlag(SObject::kEnabled, true);
    tracker.state = kStateAfter[type];
    SObject* otherObject = other.object != nullptr ? other.object->getAs<SObject>() : nullptr;
    if (!enabled) {
        tracker.state = kUp;
        setButtonState(node, kUp, false);
    } else if (node->swfVersion() > kTwoTrackerVersion && otherObject == node) {
        // Both inputs track the button: the other one's press holds it down.
        if (other.state != kDown) {
            if (type == kDownToIdleMenu) {
                setButtonState(node, kOver, false);
                buttonTransition(node, kDownToOver);
            } else if (type != kIdleToOver && type != kOverToIdle && type != kOutDownToIdle) {
                setButtonState(node, tracker.state, false);
                buttonTransition(node, type);
            }
        }
    } else {
        setButtonState(node, tracker.state, false);
        buttonTransition(node, type);
    }
    if (tracker.state == kUp)
        tracker.object = nullptr;
    else
        tracker.object = TXgc::GCBase::of(this)->getWeakRef(node);
    // The frame shows while a tracker holds its owner.
    if (node == focusRectOwner())
        invalidateFocusRect();
}

int32_t DisplayList::trackButton(SObject* node, bool pressed, bool trackerB) {
    int32_t first = -1;
    // A transition that empties the tracker runs the step again for the
    // node under the input: leaving one button may enter another.
    for (int pass = 0; pass < 2; pass++) {
        if (node != nullptr && node->hasFlag(SObject::kScriptVersion3) && !node->isDescendantOf(m_root))
            return first;
        const bool useB = trackerB && m_player->getContentVersion() > kTwoTrackerVersion;
        ButtonTracker& tracker = m_trackers[useB ? 1 : 0];
        SObject* tracked = tracker.object != nullptr ? tracker.object->getAs<SObject>() : nullptr;
        if (tracked == nullptr && tracker.state != kUp) {
            tracker.state = kUp;
            tracker.object = nullptr;
        }
        const bool same = node != nullptr && node == tracked;
        SObject* subject = nullptr;
        int32_t type = -1;
        switch (tracker.state) {
            case kUp:
                if (node != nullptr && (!pressed || node->getTrackAsMenu())) {
                    subject = node;
                    type = pressed ? kIdleToDownMenu : kIdleToOver;
                }
                break;
            case kOver:
                if (same && pressed) {
                    subject = node;
                    type = kOverToDown;
                } else if (!same) {
                    subject = tracked;
                    type = kOverToIdle;
                }
                break;
            case kDown:
                if (same && !pressed) {
                    subject = node;
                    type = kDownToOver;
                } else if (!same) {
                    subject = tracked;
                    type = tracked->getTrackAsMenu() ? kDownToIdleMenu : kDownToOutDown;
                }
                break;
            case kOutDown:
                if (same) {
                    subject = node;
                    type = kOutDownToDown;
                } else if (!pressed) {
                    subject = tracked;
                    type = kOutDownToIdle;
                }
                break;
            default:
                break;
        }
        if (type < 0)
            return first;
        setTrackerState(subject, type, useB);
        if (first < 0)
            first = type;
        const bool emptied = tracker.object == nullptr;
        if (!emptied || node == nullptr || node == subject || !node->legacyFlag(SObject::kEnabled, true))
            return first;
    }
    return first;
}

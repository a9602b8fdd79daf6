// The button state machines of a stage: two trackers (the pointer's, and
// the keys' for content of SWF 9 and later), the transitions between up,
// over, down and out-down, and showing a button's state.
#include <cstdio>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/SwfStreamParser.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/SimpleButtonObject.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"

namespace {

using PlayerScript::SimpleButtonObject;

constexpr int32_t kUp = 1, kOver = 2, kDown = 3, kOutDown = 4;
// The tracker's state after each transition type.
constexpr int32_t kStateAfter[] = {kOver, kUp, kDown, kOver, kOutDown, kDown, kUp, kDown, kUp};
// The button sound entry each transition plays (-1: none).
constexpr int32_t kSoundEntry[] = {1, 0, 2, 3, -1, -1, 0, 1, 0};
constexpr int kTwoTrackerVersion = 8;

// The node's sound character for the transition, walking the
// DefineButtonSound entries (a character id, and a sound info after a
// non-zero one) without leaving that tag's data; 0 for none.
uint16_t buttonSoundOf(const SCharacter& button, int32_t entry) {
    const SCharacter::DataRange& sounds = button.buttonSounds;
    if (sounds.length <= 0 || button.movie() == nullptr || entry < 0)
        return 0;
    SwfStreamParser in;
    in.attachShared(button.movie()->parser(), sounds.position, sounds.position + sounds.length);
    in.position = sounds.position;
    in.end = sounds.position + sounds.length;
    for (int32_t i = 0; i <= entry; i++) {
        const uint16_t id = in.getUI16();
        if (in.overrun || in.position > in.end)
            return 0;
        if (i == entry)
            return id;
        if (id != 0)
            in.getSoundInfo(nullptr);
        if (in.overrun || in.position > in.end)
            return 0;
    }
    return 0;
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
    }
    node->setButtonStateBits(state);
}

void DisplayList::buttonTransition(SObject* node, int32_t type) {
    const SCharacter* character = node->character();
    if (character == nullptr || node->characterKind() != SCharacter::kButton)
        return;
    // The sound mixer plays no button sounds yet: they are logged.
    if (const uint16_t sound = buttonSoundOf(*character, kSoundEntry[type]))
        std::fprintf(stderr, "button sound %u (transition %d) is not played: no mixer path yet\n", sound,
                     type);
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
}

int32_t DisplayList::trackButton(SObject* node, bool pressed, bool trackerB) {
    int32_t first = -1;
    // A transition that empties the tracker runs the step again for the
    // node under the input: leaving one button may enter another.
    for (int pass = 0; pass < 2; pass++) {
        if (node != nullptr && node->hasFlag(SObject::kScriptVersion3) && !node->isDescendantOf(m_root))
            return first;
        const bool useB = trackerB && node != nullptr && node->swfVersion() > kTwoTrackerVersion;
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

// What the frame step asks of the player's script core, which lives in a
// library above the player. The core installs itself as the player's hooks
// when it is made (CorePlayer::setScriptHooks) and removes itself when it
// goes; without a core the frame step runs no script work.
#pragma once

class DisplayList;

namespace TXgc {
class RCObject;
}

namespace Nerith {
class Exception;
}

class PlayerScriptHooks {
public:
    // "enterFrame" to the enter-frame listeners of the stage of
    // `displayList`.
    virtual void dispatchEnterFrame(DisplayList* displayList) = 0;
    // The frame's queued script work: the script objects of nodes placed
    // since the last pass, frame scripts, "frameConstructed" and
    // "exitFrame".
    virtual void executeQueuedActions() = 0;
    // "soundComplete" on the script channel object of a channel that played
    // to its end.
    virtual void dispatchSoundComplete(TXgc::RCObject* channelObject) = 0;
    // A script error ended the frame step: it is reported as uncaught.
    virtual void reportFrameStepException(Nerith::Exception* exception) = 0;

protected:
    ~PlayerScriptHooks() = default;
};

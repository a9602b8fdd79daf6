// ClipScriptObject: the legacy object of a timeline. Movie-clip values
// refer to it through its handle; it knows its timeline, and the timeline
// holds a counted reference to it. The player's side of the legacy model:
// the model reaches it through LegacyHost::clipObjectOf.
#pragma once

#include "legacy/ScriptObject.h"
#include "memory/GCMember.h"

class CorePlayer;

class ClipScriptObject : public ScriptObject {
public:
    // The timeline's object, made on first use with the security context of
    // the root clip object of the timeline's movie.
    static ScriptObject* forTimeline(ScriptThread* timeline);

    // Capacity 4; stores the timeline.
    ClipScriptObject(ScriptThread* timeline, CorePlayer* player);
    // Clears the timeline's reference to this object and its own timeline
    // field before the object's own destruction runs.
    ~ClipScriptObject() override;

    ScriptThread* getScriptThread() const override { return m_timeline; }
    // The timeline lets go of this object (it takes another, or it dies
    // first): the object must not reach it again, not even from its
    // finalizer, which may run much later.
    void forgetTimeline() { m_timeline = nullptr; }
    // Content before SWF 6 and objects without a security context take no
    // handlers; clips of shapes and buttons keep only the bits of their
    // kind.
    bool takesEventHandlers() const override;
    uint32_t keptEventBits(uint32_t mask) const override;

private:
    TXgc::GCMember<ScriptThread> m_timeline;
};

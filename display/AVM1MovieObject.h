// AVM1MovieClass and AVM1MovieObject: the engine side of
// zarvo.display.AVM1Movie, the script face of a loaded legacy movie. No
// legacy script runs on this platform, so the transport natives answer
// "not available" and do nothing.
//
// The core keeps every legacy movie object in a list (newest first); an
// object links itself in when made and out when it is finalized. Before
// each sweep the core detaches the objects about to die from their nodes
// (detachAVM1Movie). When the core ends first, it tells each object so,
// and the object leaves the core alone.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"

class SObject;

namespace PlayerScript {

class PlayerToplevel;

class AVM1MovieClass final : public Nerith::ClassClosure {
public:
    explicit AVM1MovieClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // ArgumentError 2012 unless the player binds a legacy movie's node.
    Nerith::TaggedValue construct(uint32_t argc, Nerith::TaggedValue* argv) override;
};

class AVM1MovieObject final : public DisplayObject {
public:
    AVM1MovieObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~AVM1MovieObject() override;
    // Where the script slots (callbackTable) begin.
    static const uint32_t kScriptSlotOffset;

    // The AVM1Movie of a legacy movie's node (the node is the one being
    // bound during the construction, and no more afterwards, also when the
    // construction throws).
    static AVM1MovieObject* createFor(PlayerToplevel* toplevel, SObject* node);
    // Unbinds the object from its node when the node shows a timeline and
    // is not already being detached (SObject::kBusy): the node is taken out
    // of its parent (DisplayList::removeLegacyMovieNode) and keeps kBusy
    // unless that refused.
    void detachAVM1Movie();
    // The core is ending: the list is no more.
    void coreGone() { m_coreGone = true; }
    AVM1MovieObject* nextMovie() const { return m_next; }
    AVM1MovieObject* previousMovie() const { return m_previous; }

    // ---- Natives ----
    bool get__interopAvailable() { return false; }
    void _callAS2(Nerith::String* functionName, Nerith::ScriptInstance* data);
    void _setCallAS3(Nerith::ScriptInstance* closure);

private:
    void unlink();

    // The core's list; not traced (each object unlinks itself).
    AVM1MovieObject* m_next = nullptr;
    AVM1MovieObject* m_previous = nullptr;
    bool m_coreGone = false;
};

inline const uint32_t AVM1MovieObject::kScriptSlotOffset = sizeof(AVM1MovieObject);

}  // namespace PlayerScript

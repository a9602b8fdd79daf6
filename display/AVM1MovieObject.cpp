#include "display/AVM1MovieObject.h"

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

// ---- AVM1MovieClass ----

AVM1MovieClass::AVM1MovieClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<AVM1MovieObject>) {}

Nerith::ClassClosure* AVM1MovieClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<AVM1MovieClass>(classTable);
}

Nerith::TaggedValue AVM1MovieClass::construct(uint32_t argc, Nerith::TaggedValue* argv) {
    if (static_cast<PlayerAvmCore*>(core())->nodeBeingBound() == nullptr)
        raiseNotInstantiable();
    return ClassClosure::construct(argc, argv);
}

// ---- AVM1MovieObject ----

AVM1MovieObject::AVM1MovieObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : DisplayObject(vtable, delegate) {
    PlayerAvmCore* vm = playerCore();
    m_next = vm->avm1MovieHead();
    if (m_next != nullptr)
        m_next->m_previous = this;
    vm->setAvm1MovieHead(this);
}

// The neighbours are plain words: a neighbour finalized in the same sweep
// unlinked itself first, so each finalizer sees a whole list. The core's
// sweep detached the object from its node before the finalizers ran (the
// node may be finalized already now), so only the list is left.
AVM1MovieObject::~AVM1MovieObject() {
    unlink();
}

void AVM1MovieObject::detachAVM1Movie() {
    SObject* shown = node();
    if (shown == nullptr || shown->thread() == nullptr || shown->hasFlag(SObject::kBusy))
        return;
    shown->setFlag(SObject::kBusy, true);
    if (!DisplayList::removeLegacyMovieNode(shown, shown->thread()))
        shown->setFlag(SObject::kBusy, false);
    bindSObject(this, nullptr);
}

void AVM1MovieObject::unlink() {
    if (m_previous != nullptr)
        m_previous->m_next = m_next;
    else if (!m_coreGone)
        playerCore()->setAvm1MovieHead(m_next);
    if (m_next != nullptr)
        m_next->m_previous = m_previous;
    m_next = nullptr;
    m_previous = nullptr;
}

AVM1MovieObject* AVM1MovieObject::createFor(PlayerToplevel* toplevel, SObject* node) {
    auto* vm = static_cast<PlayerAvmCore*>(toplevel->core());
    struct BindingScope {
        PlayerAvmCore* vm;
        ~BindingScope() { vm->setNodeBeingBound(nullptr); }
    } binding{vm};
    vm->setNodeBeingBound(node);
    return static_cast<AVM1MovieObject*>(
        toplevel->playerClass(PlayerLibraryAbc::AVM1Movie::kClassId)->constructNoArguments());
}

// No legacy script runs here: there is nothing to hand the request to.
void AVM1MovieObject::_callAS2(Nerith::String*, Nerith::ScriptInstance*) {}

// Nor anything that could call back.
void AVM1MovieObject::_setCallAS3(Nerith::ScriptInstance*) {}

}  // namespace PlayerScript

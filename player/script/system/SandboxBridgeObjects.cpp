#include "player/script/system/SandboxBridgeObjects.h"

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/SandboxBridge.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

SandboxBridgeClass::SandboxBridgeClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, ClassClosure::throwNotInstantiable) {}

Nerith::ClassClosure* SandboxBridgeClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SandboxBridgeClass>(classTable);
}

SandboxBridgeObject* SandboxBridgeObject::create(PlayerToplevel* caller, Nerith::ScriptInstance* wrapped) {
    Nerith::ClassClosure* cls = caller->playerClass(PlayerLibraryAbc::SandboxBridge::kClassId);
    auto* bridge = static_cast<SandboxBridgeObject*>(Nerith::createNativeInstance<SandboxBridgeObject>(cls));
    bridge->m_wrapped.set(bridge, wrapped);
    return bridge;
}

SandboxBridgeObject::~SandboxBridgeObject() = default;

bool SandboxBridgeObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    if (cursor == 0)
        gc->markReachable(m_wrapped.value());
    return ScriptInstance::traceExact(gc, cursor);
}

template <class Work>
Nerith::TaggedValue SandboxBridgeObject::runOnWrappedSide(Work&& work) const {
    Nerith::AvmCore* core = toplevel()->core();
    bool failed = false;
    const Nerith::TaggedValue value = Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll, [&] { return work(); },
        [&](Nerith::Exception* exception) {
            failed = true;
            return exception->value();
        });
    if (failed)
        core->throwValue(SandboxBridge::duplicateValue(m_wrapped->toplevel(), toplevel(), value));
    return value;
}

template <class Read>
Nerith::TaggedValue SandboxBridgeObject::readAcross(Read&& read) const {
    Nerith::Toplevel* wrappedSide = m_wrapped->toplevel();
    const Nerith::TaggedValue value = runOnWrappedSide(read);
    if (Nerith::isObjectValue(value) && !Nerith::isNull(value) &&
        wrappedSide->builtinClass(Nerith::kBuiltinClassFunction)->isInstance(value))
        return SandboxBridge::proxyFunction(wrappedSide, toplevel(), value, m_wrapped->toValue());
    return SandboxBridge::duplicateValue(wrappedSide, toplevel(), value);
}

Nerith::TaggedValue SandboxBridgeObject::getNamedProperty(Nerith::TaggedValue name) const {
    return readAcross([&] { return m_wrapped->getNamedProperty(name); });
}

Nerith::TaggedValue SandboxBridgeObject::getPropertyByMultiname(const Nerith::Multiname* name) const {
    return readAcross([&] { return m_wrapped->getPropertyByMultiname(name); });
}

Nerith::TaggedValue SandboxBridgeObject::getIndexedProperty(uint32_t index) const {
    return readAcross([&] { return m_wrapped->getIndexedProperty(index); });
}

// The call runs on the wrapped object with copies of the arguments. The
// receiver is the wrapped object itself rather than a copy of this bridge:
// a copy of the bridge would be an object of neither side.
Nerith::TaggedValue SandboxBridgeObject::callProperty(const Nerith::Multiname* name, uint32_t argc,
                                                      Nerith::TaggedValue* argv) {
    Nerith::Toplevel* callerSide = toplevel();
    Nerith::Toplevel* wrappedSide = m_wrapped->toplevel();
    Nerith::ArrayObject* arguments = Nerith::ArrayClass::ofToplevel(callerSide)->newArrayFromValues(argv + 1, argc);
    Nerith::ArrayObject* copies = SandboxBridge::duplicate(callerSide, wrappedSide, arguments);
    const Nerith::TaggedValue result = runOnWrappedSide([&] {
        // The copies go into the argument area: nothing of the caller's
        // side reaches the call.
        for (uint32_t i = 0; i < argc; i++)
            argv[i + 1] = copies->getIndexedProperty(i);
        argv[0] = m_wrapped->toValue();
        return m_wrapped->callProperty(name, argc, argv);
    });
    return SandboxBridge::duplicateValue(wrappedSide, callerSide, result);
}

bool SandboxBridgeObject::hasNamedProperty(Nerith::TaggedValue name) const {
    return m_wrapped->hasNamedProperty(name);
}

bool SandboxBridgeObject::hasPropertyByMultiname(const Nerith::Multiname* name) const {
    return m_wrapped->hasPropertyByMultiname(name);
}

bool SandboxBridgeObject::hasIndexedProperty(uint32_t index) const {
    return m_wrapped->hasIndexedProperty(index);
}

// Writes and deletes through a bridge change nothing on either side.
void SandboxBridgeObject::setNamedProperty(Nerith::TaggedValue, Nerith::TaggedValue) {}
void SandboxBridgeObject::setPropertyByMultiname(const Nerith::Multiname*, Nerith::TaggedValue) {}
void SandboxBridgeObject::setIndexedProperty(uint32_t, Nerith::TaggedValue) {}

bool SandboxBridgeObject::deleteNamedProperty(Nerith::TaggedValue) {
    return false;
}

bool SandboxBridgeObject::deletePropertyByMultiname(const Nerith::Multiname*) {
    return false;
}

bool SandboxBridgeObject::deleteIndexedProperty(uint32_t) {
    return false;
}

uint32_t SandboxBridgeObject::nextNameIndex(uint32_t index) {
    return m_wrapped->nextNameIndex(index);
}

Nerith::TaggedValue SandboxBridgeObject::nextName(uint32_t index) {
    return m_wrapped->nextName(index);
}

// Values read by enumeration are copies too, like reads by name: an object
// of the other side never reaches the caller.
Nerith::TaggedValue SandboxBridgeObject::nextValue(uint32_t index) {
    return readAcross([&] { return m_wrapped->nextValue(index); });
}

}  // namespace PlayerScript

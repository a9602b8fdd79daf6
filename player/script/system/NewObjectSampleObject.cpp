#include "player/script/system/NewObjectSampleObject.h"

#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

namespace {

// What a sample reports for a value that is not a pointer.
constexpr double kNonPointerSize = 4;

}  // namespace

NewObjectSampleClass::NewObjectSampleClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<NewObjectSampleObject>) {}

Nerith::ClassClosure* NewObjectSampleClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<NewObjectSampleClass>(classTable);
}

NewObjectSampleObject::NewObjectSampleObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

bool NewObjectSampleObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_object.get());
    return more;
}

void NewObjectSampleObject::recordSampledObject(Nerith::ScriptInstance* object, uint64_t size) {
    m_object = object != nullptr ? TXgc::GCBase::of(this)->getWeakRef(object) : nullptr;
    m_size = size;
}

Nerith::ScriptInstance* NewObjectSampleObject::sampledObject() const {
    return m_object != nullptr ? m_object->getAs<Nerith::ScriptInstance>() : nullptr;
}

Nerith::TaggedValue NewObjectSampleObject::get_object() {
    Nerith::ScriptInstance* object = sampledObject();
    return object != nullptr ? object->toValue() : Nerith::kUndefinedValue;
}

double NewObjectSampleObject::get_size() {
    if (m_size != 0)
        return double(m_size);
    Nerith::ScriptInstance* object = sampledObject();
    return object != nullptr ? double(object->memorySize()) : kNonPointerSize;
}

}  // namespace PlayerScript

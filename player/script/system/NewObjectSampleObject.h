// NewObjectSampleClass and NewObjectSampleObject: the class object of
// zarvo.sampler.NewObjectSample and the engine side of its instances, which
// hold the sampled object weakly and the size the sampler recorded. The
// id, type, time and stack are script slots.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace TXgc {
class GCWeakRef;
}

namespace PlayerScript {

class NewObjectSampleClass final : public Nerith::ClassClosure {
public:
    explicit NewObjectSampleClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t NewObjectSampleClass::kScriptSlotOffset = sizeof(NewObjectSampleClass);

class NewObjectSampleObject final : public Nerith::ScriptInstance {
public:
    NewObjectSampleObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    static const uint32_t kScriptSlotOffset;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // What the sampler records for a new object: the object (held weakly)
    // and its size, 0 when it recorded none.
    void recordSampledObject(Nerith::ScriptInstance* object, uint64_t size);

    // ---- Natives ----
    // Undefined when there is no object or it has been collected.
    Nerith::TaggedValue get_object();
    // The recorded size; else the live object's own size report; else 4.
    double get_size();

private:
    Nerith::ScriptInstance* sampledObject() const;

    TXgc::GCMember<TXgc::GCWeakRef> m_object;
    uint64_t m_size = 0;
};
inline const uint32_t NewObjectSampleObject::kScriptSlotOffset = sizeof(NewObjectSampleObject);

}  // namespace PlayerScript

// ObjectEncodingClass: the class object of ObjectEncoding, which holds the
// dynamic-property writer that the AMF3 encoder hands the dynamic
// properties of every object it writes (none until script sets one).
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith {

class ObjectEncodingClass final : public ClassClosure {
public:
    explicit ObjectEncodingClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    ScriptInstance* dynamicPropertyWriter() const { return m_dynamicPropertyWriter.value(); }

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    ScriptInstance* get_dynamicPropertyWriter();
    void set_dynamicPropertyWriter(ScriptInstance* value);

private:
    TXgc::RCMember<ScriptInstance> m_dynamicPropertyWriter;
};
inline const uint32_t ObjectEncodingClass::kScriptSlotOffset = sizeof(ObjectEncodingClass);

}  // namespace Nerith

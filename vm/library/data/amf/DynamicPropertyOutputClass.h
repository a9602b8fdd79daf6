// DynamicPropertyOutputClass and DynamicPropertyOutputObject: the output a
// dynamic-property writer (ObjectEncoding.dynamicPropertyWriter) receives,
// through which it writes the dynamic properties it chooses into the AMF3
// writer it is attached to.
//
// The writer is attached only while the writeDynamicProperties call runs;
// an instance kept beyond it, or made by script, has none, and writing
// then raises IllegalOperationError 2004.
#pragma once

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class Amf3Writer;

class DynamicPropertyOutputClass final : public ClassClosure {
public:
    explicit DynamicPropertyOutputClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class DynamicPropertyOutputObject final : public ScriptInstance {
public:
    DynamicPropertyOutputObject(DispatchTable* vtable, ScriptInstance* delegate);

    // Attaches the writer for as long as it lives, exceptions included.
    class Attachment {
    public:
        Attachment(DynamicPropertyOutputObject* output, Amf3Writer* writer) : m_output(output) {
            m_output->m_writer = writer;
        }
        ~Attachment() { m_output->m_writer = nullptr; }
        Attachment(const Attachment&) = delete;
        Attachment& operator=(const Attachment&) = delete;

    private:
        DynamicPropertyOutputObject* m_output;
    };

    // ---- Natives ----
    // The attached writer's writeDynamicProperty.
    void writeDynamicProperty(String* name, TaggedValue value);

private:
    Amf3Writer* m_writer = nullptr;
};

}  // namespace Nerith

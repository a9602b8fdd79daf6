// ObjectOutputClass and ObjectOutputObject: the output stream handed to
// IExternalizable.writeExternal. Its typed writes go into the AMF3 writer
// it is attached to, and its writeObject writes through that writer, so a
// value written here shares the references of the whole encoding.
//
// The writer is attached only while the writeExternal call runs; an
// instance kept beyond the call, or made by script, has none, and every
// write then raises IllegalOperationError 2004.
#pragma once

#include <cstdint>

#include "vm/library/data/DataOutput.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class Amf3Writer;

class ObjectOutputClass final : public ClassClosure {
public:
    explicit ObjectOutputClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class ObjectOutputObject final : public ScriptInstance, public DataOutput {
public:
    ObjectOutputObject(DispatchTable* vtable, ScriptInstance* delegate);

    // Attaches the writer for as long as it lives, exceptions included.
    class Attachment {
    public:
        Attachment(ObjectOutputObject* output, Amf3Writer* writer) : m_output(output) {
            m_output->m_writer = writer;
        }
        ~Attachment() { m_output->m_writer = nullptr; }
        Attachment(const Attachment&) = delete;
        Attachment& operator=(const Attachment&) = delete;

    private:
        ObjectOutputObject* m_output;
    };

    // ---- The stream ----
    Toplevel* toplevel() const override { return ScriptInstance::toplevel(); }
    void write(const void* source, uint32_t count) override;

    // ---- Natives ----
    void writeBytes(ScriptInstance* bytes, uint32_t offset, uint32_t length);
    void writeBoolean(bool value);
    void writeByte(int32_t value);
    void writeShort(int32_t value);
    void writeInt(int32_t value);
    void writeUnsignedInt(uint32_t value);
    void writeFloat(double value);
    void writeDouble(double value);
    void writeMultiByte(String* value, String* charSet);
    void writeUTF(String* value);
    void writeUTFBytes(String* value);
    void writeObject(TaggedValue object);
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t version);
    String* get_endian();
    void set_endian(String* type);

private:
    Amf3Writer& attached();

    Amf3Writer* m_writer = nullptr;
};

}  // namespace Nerith

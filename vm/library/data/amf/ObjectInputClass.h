// ObjectInputClass and ObjectInputObject: the input stream handed to
// IExternalizable.readExternal. Its typed reads take bytes from the AMF3
// reader it is attached to, and its readObject reads through that reader,
// so a value read here shares the references of the whole decoding.
//
// The reader is attached only while the readExternal call runs; an
// instance kept beyond the call, or made by script, has none: it has no
// bytes available and every read raises EOFError 2030.
#pragma once

#include <cstdint>

#include "vm/library/data/DataInput.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class Amf3Reader;

class ObjectInputClass final : public ClassClosure {
public:
    explicit ObjectInputClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class ObjectInputObject final : public ScriptInstance, public DataInput {
public:
    ObjectInputObject(DispatchTable* vtable, ScriptInstance* delegate);

    // Attaches the reader for as long as it lives, exceptions included.
    class Attachment {
    public:
        Attachment(ObjectInputObject* input, Amf3Reader* reader) : m_input(input) {
            m_input->m_reader = reader;
        }
        ~Attachment() { m_input->m_reader = nullptr; }
        Attachment(const Attachment&) = delete;
        Attachment& operator=(const Attachment&) = delete;

    private:
        ObjectInputObject* m_input;
    };

    // ---- The stream ----
    Toplevel* toplevel() const override { return ScriptInstance::toplevel(); }
    uint32_t available() override;
    void read(void* destination, uint32_t count) override;

    // ---- Natives ----
    void readBytes(ScriptInstance* bytes, uint32_t offset, uint32_t length);
    bool readBoolean();
    int32_t readByte();
    uint32_t readUnsignedByte();
    int32_t readShort();
    uint32_t readUnsignedShort();
    int32_t readInt();
    uint32_t readUnsignedInt();
    double readFloat();
    double readDouble();
    String* readMultiByte(uint32_t length, String* charSet);
    String* readUTF();
    String* readUTFBytes(uint32_t length);
    uint32_t get_bytesAvailable();
    TaggedValue readObject();
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t version);
    String* get_endian();
    void set_endian(String* type);

private:
    Amf3Reader& attached();

    Amf3Reader* m_reader = nullptr;
};

}  // namespace Nerith

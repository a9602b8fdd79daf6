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
#include "vm/library/data/DataStreamNatives.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class Amf3Reader;

class ObjectInputClass final : public ClassClosure {
public:
    explicit ObjectInputClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class ObjectInputObject;
// The input natives over the object itself, which is the stream.
using ObjectInputNatives = DataStreamSettingNatives<ObjectInputObject, DataInputNatives<ObjectInputObject>>;

class ObjectInputObject final : public ScriptInstance, public DataInput, public ObjectInputNatives {
public:
    ObjectInputObject(DispatchTable* vtable, ScriptInstance* delegate);

    DataInput& dataInput() { return *this; }
    DataIOBase& dataStream() { return *this; }
    // The script sees the natives, not the stream's typed reads of the same
    // names.
    using ObjectInputNatives::readBoolean;
    using ObjectInputNatives::readBytes;
    using ObjectInputNatives::readDouble;
    using ObjectInputNatives::readMultiByte;
    using ObjectInputNatives::readUnsignedByte;
    using ObjectInputNatives::readUnsignedInt;
    using ObjectInputNatives::readUnsignedShort;
    using ObjectInputNatives::readUTF;
    using ObjectInputNatives::readUTFBytes;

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
    TaggedValue readObject();

private:
    Amf3Reader& attached();

    Amf3Reader* m_reader = nullptr;
};

}  // namespace Nerith

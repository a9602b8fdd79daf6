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
#include "vm/library/data/DataStreamNatives.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class Amf3Writer;

class ObjectOutputClass final : public ClassClosure {
public:
    explicit ObjectOutputClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class ObjectOutputObject;
// The output natives over the object itself, which is the stream.
using ObjectOutputNatives =
    DataStreamSettingNatives<ObjectOutputObject, DataOutputNatives<ObjectOutputObject>>;

class ObjectOutputObject final : public ScriptInstance, public DataOutput, public ObjectOutputNatives {
public:
    ObjectOutputObject(DispatchTable* vtable, ScriptInstance* delegate);

    DataOutput& dataOutput() { return *this; }
    DataIOBase& dataStream() { return *this; }
    // The script sees the natives, not the stream's typed writes of the
    // same names.
    using ObjectOutputNatives::writeBoolean;
    using ObjectOutputNatives::writeByte;
    using ObjectOutputNatives::writeBytes;
    using ObjectOutputNatives::writeDouble;
    using ObjectOutputNatives::writeInt;
    using ObjectOutputNatives::writeMultiByte;
    using ObjectOutputNatives::writeShort;
    using ObjectOutputNatives::writeUTF;
    using ObjectOutputNatives::writeUTFBytes;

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
    void writeObject(TaggedValue object);

private:
    Amf3Writer& attached();

    Amf3Writer* m_writer = nullptr;
};

}  // namespace Nerith

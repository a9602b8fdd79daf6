// The core's own AMF3 codec pair, behind the toplevel's readObject and
// writeObject (through the core library's hooks): hooks that never claim a
// value, and a dynamic property written as its name and then its value.
//
// The reader forwards its raw reads to the stream it wraps. The writer
// collects its bytes and hands them to its stream only once the whole value
// has been written (commit), so a write that fails part-way leaves the
// stream exactly as it was: no partial value, no overwritten bytes, the
// same length and position.
#pragma once

#include <cstdint>
#include <vector>

#include "vm/library/data/amf/Amf3Reader.h"
#include "vm/library/data/amf/Amf3Writer.h"

namespace Nerith {

class CoreAmf3Writer final : public Amf3Writer {
public:
    CoreAmf3Writer(Toplevel* toplevel, DataOutput* sink);

    Toplevel* toplevel() const override { return m_toplevel; }
    // MemoryError 1000 when the value grows past what a byte array holds.
    void write(const void* source, uint32_t count) override;
    // TypeError 2007 for a null name.
    void writeDynamicProperty(String* name, TaggedValue value) override;
    bool writeHook(TaggedValue) override { return false; }

    // Hands the bytes written so far to the stream.
    void commit();

private:
    Toplevel* const m_toplevel;
    DataOutput* const m_sink;
    std::vector<uint8_t> m_bytes;
};

class CoreAmf3Reader final : public Amf3Reader {
public:
    CoreAmf3Reader(Toplevel* toplevel, DataInput* source);

    Toplevel* toplevel() const override { return m_toplevel; }
    uint32_t available() override { return m_source->available(); }
    void read(void* destination, uint32_t count) override { m_source->read(destination, count); }
    bool readHook(uint8_t, TaggedValue&) override { return false; }

private:
    Toplevel* const m_toplevel;
    DataInput* const m_source;
};

// One value read with the core's reader.
TaggedValue readCoreObject(Toplevel* toplevel, DataInput* source);
// One value written with the core's writer and committed.
void writeCoreObject(Toplevel* toplevel, DataOutput* sink, TaggedValue value);

}  // namespace Nerith

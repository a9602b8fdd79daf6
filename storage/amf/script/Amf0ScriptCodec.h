// The AMF0 form of script-VM values. The writer and reader parts are AMF3
// codec objects used for their class descriptions (the writer's cache of
// sealed names) and their dynamic-property output; their AMF0 reference
// tables are their own. Bytes go to (come from) a record buffer, a shared
// object's file image or a message, or a script byte stream (a ByteArray
// whose object encoding is AMF0).
//
// Nesting deeper than the AMF3 codec's limit raises Error 1023 in both
// directions; a count or length read is checked against the bytes left
// before anything is made for it; names of 65536 bytes or more and
// references past the 65536th object cannot be expressed and raise
// RangeError 2006 instead of being written cut.
#pragma once

#include <cstdint>

#include "memory/RCList.h"
#include "vm/library/data/amf/Amf3Reader.h"
#include "vm/library/data/amf/Amf3Writer.h"

class TagRecordWriter;

namespace Nerith {
class DataInput;
class DataOutput;
class PlainValueHashtableHolder;
}

namespace PlayerScript {

// Appends bytes a codec wrote to a record buffer; MemoryError 1000 when the
// buffer cannot grow.
void appendToRecordBuffer(Nerith::Toplevel* toplevel, TagRecordWriter& buffer, const void* source,
                          uint32_t count);

class Amf0ScriptWriter final : public Nerith::Amf3Writer {
public:
    Amf0ScriptWriter(Nerith::Toplevel* toplevel, TagRecordWriter& buffer, bool strictArrays);
    // Writes to a script byte stream instead.
    Amf0ScriptWriter(Nerith::Toplevel* toplevel, Nerith::DataOutput* sink);

    Nerith::Toplevel* toplevel() const override { return m_toplevel; }
    // MemoryError 1000 when the buffer cannot grow; what the stream raises.
    void write(const void* source, uint32_t count) override;
    // TypeError 2007 for a null name; else the name and the AMF0 value.
    void writeDynamicProperty(Nerith::String* name, Nerith::TaggedValue value) override;
    bool writeHook(Nerith::TaggedValue) override { return false; }

    // One value with its marker.
    void writeAmf0ScriptValue(Nerith::TaggedValue value);
    // u16 length and UTF-8 bytes, no marker.
    void writeAmf0String(Nerith::String* text);
    void writeAmf0LongString(Nerith::String* text);
    // The members of an object or ECMA array and the end marker.
    void writeAmf0ObjectBody(Nerith::ScriptInstance* object);

private:
    class Nesting;

    // Writes marker 7 and the index for an object met before; else enters
    // it and answers false.
    bool writeReferenceOrEnter(Nerith::ScriptInstance* object);
    void writeAmf0Object(Nerith::ScriptInstance* object);
    // Whether one of an Array's dynamic properties that holds no function
    // has a name other than digits.
    bool arrayHasNonIndexName(Nerith::ScriptInstance* array);
    bool isFunction(Nerith::TaggedValue value) const;

    Nerith::Toplevel* const m_toplevel;
    // One of the two is set.
    TagRecordWriter* const m_buffer;
    Nerith::DataOutput* const m_sink;
    const bool m_strictArrays;
    Nerith::PlainValueHashtableHolder* m_references;
    uint32_t m_referenceCount = 0;
    uint32_t m_nesting = 0;
};

class Amf0ScriptReader final : public Nerith::Amf3Reader {
public:
    // Reads the buffer up to `end`.
    Amf0ScriptReader(Nerith::Toplevel* toplevel, TagRecordWriter& buffer, int32_t end);
    // Reads a script byte stream instead, taking only the value's bytes.
    Amf0ScriptReader(Nerith::Toplevel* toplevel, Nerith::DataInput* source);

    Nerith::Toplevel* toplevel() const override { return m_toplevel; }
    uint32_t available() override;
    // EOFError 2030 past the end.
    void read(void* destination, uint32_t count) override;
    bool readHook(uint8_t, Nerith::TaggedValue&) override { return false; }

    // One value; the marker read goes to `marker` (9 ends a member list).
    Nerith::TaggedValue readAmf0TaggedValue(uint8_t& marker);
    // The body of marker 3, 8 or 16.
    Nerith::ScriptInstance* readAmf0ObjectBody(uint8_t marker);
    // A u16 length and that many bytes of UTF-8 (a leading byte-order mark
    // skipped).
    Nerith::String* readAmf0String();

private:
    class Nesting;

    Nerith::String* readUtf8(uint32_t length);
    // Sets a property; what a failing store raises goes to the console and
    // reading goes on.
    void storeProperty(Nerith::ScriptInstance* object, Nerith::String* name, Nerith::TaggedValue value);

    Nerith::Toplevel* const m_toplevel;
    // One of the two is set.
    TagRecordWriter* const m_buffer;
    Nerith::DataInput* const m_source;
    const int32_t m_end;
    TXgc::RCList<Nerith::ScriptInstance> m_objects;
    uint32_t m_nesting = 0;
};

}  // namespace PlayerScript

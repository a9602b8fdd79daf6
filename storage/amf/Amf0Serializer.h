// Amf0Serializer: the one AMF0 codec of legacy values (ScriptAtom,
// ScriptObject). Shared-object files, streaming commands, remoting calls and
// local-connection messages all go through it. A serializer is made for one
// direction: writing into a buffer it owns, or reading bytes its caller owns.
//
// Objects written or read enter the reference table (counted, in order of
// first serialization) and carry their table index in their side record, so
// an object met again is written as a reference (marker 7). A caller that
// serializes several values with one serializer shares one table across
// them; clearReferences ends the sharing.
//
// The script-VM variant (AMF3 values behind marker 17, typed objects of the
// script VM) extends this class through its virtual operations.
#pragma once

#include <cstdint>

#include "memory/RCList.h"
#include "net/stream/rtmp/TagRecordWriter.h"

class CorePlayer;
class ScriptAtom;
class ScriptObject;

enum Amf0Marker : uint8_t {
    kAmf0Number = 0,
    kAmf0Boolean = 1,
    kAmf0String = 2,
    kAmf0Object = 3,
    kAmf0MovieClip = 4,
    kAmf0Null = 5,
    kAmf0Undefined = 6,
    kAmf0Reference = 7,
    kAmf0EcmaArray = 8,
    kAmf0ObjectEnd = 9,
    kAmf0StrictArray = 10,
    kAmf0Date = 11,
    kAmf0LongString = 12,
    kAmf0Unsupported = 13,
    kAmf0RecordSet = 14,
    kAmf0XmlDocument = 15,
    kAmf0TypedObject = 16,
    kAmf0SwitchToAmf3 = 17,
};

class Amf0Serializer {
public:
    // Objects nested deeper than this end reading (an input error) and
    // writing (a refusal) instead of exhausting the stack.
    static constexpr int kMaxDepth = 1000;
    // A u16 reference reaches this many objects.
    static constexpr int32_t kMaxReferences = 65536;

    // A writer with an empty buffer.
    Amf0Serializer(CorePlayer* player, bool strictArrays);
    // A reader over bytes the caller keeps alive.
    Amf0Serializer(const uint8_t* bytes, int32_t length, CorePlayer* player, bool strictArrays);
    // Clears the reference table.
    virtual ~Amf0Serializer();
    Amf0Serializer(const Amf0Serializer&) = delete;
    Amf0Serializer& operator=(const Amf0Serializer&) = delete;

    TagRecordWriter& buffer() { return m_buffer; }
    CorePlayer* player() const { return m_player; }
    bool isWriting() const { return m_buffer.ownsStorage(); }
    // Reading ran past the end, nested too deep or met what cannot be read.
    bool inputError() const { return m_buffer.readError() || m_inputError; }
    // Writing refused something it cannot express (a name or text too long
    // for its length field, a reference past the 65536th object, nesting
    // too deep) or ran out of room: the bytes are not to be used.
    bool outputError() const { return m_outputError; }

    // One value without a name; the table is cleared afterwards when asked.
    // Answers the marker written.
    int writeValue(ScriptAtom value, bool clearAfter);
    // One value into *out (unchanged for markers that carry none); answers
    // the marker read.
    int readValue(ScriptAtom* out, bool clearAfter);
    // A member: its name (u16-length text), then its value.
    int writeMember(const char* name, ScriptAtom value);
    // Reads a name and a value; the name (a new text, systemMalloc, or null
    // when none was read) goes to *name.
    int readMember(char** name, ScriptAtom* out);

    // Every listed object leaves the table (its index becomes -1).
    void clearReferences();
    int32_t referenceCount() const { return int32_t(m_references.length()); }

    // The data section of a shared-object file in AMF0: members of `data`
    // that are enumerable (or hold undefined) and are no functions, each
    // followed by its state byte (its synchronisation state for the local
    // copy of a remote object, else 0). The data object is reference 0.
    // Answers whether any member was written.
    bool writeSharedObjectData(ScriptObject* data, bool remoteCopy);
    // Pairs until `end` (a buffer position), each stored on `data` with its
    // state; stops at an object-end marker or an input error.
    void readSharedObjectData(ScriptObject* data, int32_t end, bool remoteCopy, bool* changesToSend);

protected:
    // A legacy object that wraps a script-VM value (marker 17): nothing in
    // this class, in either direction (written, such a value reads back as
    // undefined).
    virtual void serializeAmf3Value(ScriptAtom* value);
    // Marker 16: the common object routine with type 16.
    virtual int serializeTypedObject(ScriptAtom* value, int depth);
    // Marker 15: the text of a legacy XML document.
    virtual void serializeXml(ScriptAtom* value);

private:
    // ---- Writing ----
    int writeAny(ScriptAtom value, int depth);
    int markerOfObject(ScriptObject* object) const;
    void writeObject(ScriptObject* object, int marker, int depth);
    void writeMembersOfChain(ScriptObject* object, int depth);
    bool writeName(const char* name);
    void writeText(const char* text);
    void addReference(ScriptObject* object);

    // ---- Reading ----
    int readAny(ScriptAtom* out, int depth);
    void readObject(ScriptAtom* out, int marker, int depth);
    void readMembersInto(ScriptObject* object, int depth);
    void storeMember(ScriptObject* object, const char* name, ScriptAtom value, uint32_t flags);

    TagRecordWriter m_buffer;
    CorePlayer* m_player;
    TXgc::RCList<ScriptObject> m_references;
    bool m_strictArrays;
    bool m_inputError = false;
    bool m_outputError = false;
};

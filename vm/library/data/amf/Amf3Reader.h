// Amf3Reader: the decoder of script values from AMF3 (see Amf3Writer.h for
// the format's setting). It is a DataInput whose raw reads a concrete codec
// forwards to the stream it wraps, big-endian whatever that stream's order.
//
// The bytes may come from a user's disk or a peer, so nothing in them is
// trusted: every count and length is checked against the bytes left before
// anything is allocated for it (RangeError 2006 for counts of entries,
// EOFError 2030 for byte lengths), every reference index against its
// table, and nesting deeper than kMaxDepth raises Error 1023.
//
// A reader lives on the stack for the call that reads; its tables are
// lists that the stack scan keeps alive.
#pragma once

#include <cstdint>

#include "memory/GCList.h"
#include "memory/RCList.h"
#include "vm/library/data/DataInput.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class Amf3TraitsInfo;
class ScriptInstance;
class String;
class Toplevel;

class Amf3Reader : public DataInput {
public:
    // Containers nested deeper than this are refused.
    static constexpr uint32_t kMaxDepth = 1000;

    explicit Amf3Reader(Toplevel* toplevel);
    ~Amf3Reader() override;
    Amf3Reader(const Amf3Reader&) = delete;
    Amf3Reader& operator=(const Amf3Reader&) = delete;

    // True, with the value, when the subclass has read the value that
    // `marker` starts itself.
    virtual bool readHook(uint8_t marker, TaggedValue& value) = 0;

    TaggedValue readAtom();
    uint32_t readU29();
    String* readString();

private:
    class Nesting;

    // RangeError 2006 unless `count` entries of at least `minimumBytes`
    // each can follow.
    void checkCount(uint32_t count, uint32_t minimumBytes);
    // EOFError 2030 unless `length` bytes follow.
    void checkLength(uint32_t length);
    TaggedValue objectReference(uint32_t index);
    void enter(ScriptInstance* object);
    // `length` bytes of UTF-8 as a string, zero bytes kept.
    String* readUtf8(uint32_t length);
    // The property set of decoding: any exception but those that end the
    // script (time-out, termination, memory, stack) is written to the
    // console and reading goes on.
    void guardedStore(ScriptInstance* object, String* name, TaggedValue value);

    TaggedValue readXml(uint32_t header);
    TaggedValue readDate(uint32_t header);
    TaggedValue readArray(uint32_t header);
    TaggedValue readScriptObject(uint32_t header);
    TaggedValue readByteArray(uint32_t header);
    TaggedValue readNumberVector(uint8_t marker, uint32_t header);
    TaggedValue readObjectVector(uint32_t header);
    TaggedValue readDictionary(uint32_t header);
    Amf3TraitsInfo* readTraits(uint32_t header);

    AvmCore* const m_core;
    Toplevel* const m_codecToplevel;
    TXgc::RCList<String> m_strings;
    TXgc::RCList<ScriptInstance> m_objects;
    TXgc::GCList<Amf3TraitsInfo> m_traitsInfos;
    uint32_t m_depth = 0;
};

}  // namespace Nerith

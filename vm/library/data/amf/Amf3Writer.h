// Amf3Writer: the encoder of script values in AMF3, the self-describing
// value format of saved data and messages. It is a DataOutput whose raw
// write a concrete codec forwards to the stream it wraps; its own byte
// order is big-endian, as the format's numbers are, whatever the wrapped
// stream's order.
//
// One writer serves one top-level value (or one message) and every value an
// externalizable object writes meanwhile, so all of them share its
// reference tables: strings, objects and class descriptions are each
// written once and referred to by index afterwards.
//
// A writer lives on the stack for the call that writes: its tables are held
// through plain pointers and lists that only a stack scan or a traced
// owner keeps alive.
//
// Every container is read into a snapshot before its count is written, so
// that script code run while writing (getters, writeExternal, a
// dynamic-property writer) cannot make the count disagree with the entries
// that follow. Nesting deeper than kMaxDepth raises Error 1023.
#pragma once

#include <cstdint>

#include "memory/GCList.h"
#include "vm/library/data/DataOutput.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class Amf3TraitsInfo;
class ArrayObject;
class DictionaryObject;
class PlainValueHashtableHolder;
class ScriptInstance;
class String;
class Toplevel;
class Traits;

class Amf3Writer : public DataOutput {
public:
    // Containers nested deeper than this are refused.
    static constexpr uint32_t kMaxDepth = 1000;

    explicit Amf3Writer(Toplevel* toplevel);
    ~Amf3Writer() override;
    Amf3Writer(const Amf3Writer&) = delete;
    Amf3Writer& operator=(const Amf3Writer&) = delete;

    // A name and value a dynamic-property writer chose to write.
    virtual void writeDynamicProperty(String* name, TaggedValue value) = 0;
    // True when the subclass has written `value` itself.
    virtual bool writeHook(TaggedValue value) = 0;

    void writeAtom(TaggedValue value);
    // RangeError 2006 above 0x1FFFFFFF.
    void writeU29(uint32_t value);
    void writeString(String* string);
    // The description of a class (its alias and sealed names) from this
    // writer's cache, made and cached when missing: the AMF0 form of
    // script values writes class instances with it.
    Amf3TraitsInfo* classDescription(Traits* traits);

private:
    class Nesting;

    void writeObjectValue(ScriptInstance* object);
    // Writes the reference and answers true when the object was written
    // before; otherwise enters it.
    bool writeReferenceOrEnter(ScriptInstance* object);
    void writeXml(ScriptInstance* object);
    void writeDate(ScriptInstance* object);
    void writeArray(ArrayObject* array);
    void writeByteArray(ScriptInstance* object);
    void writeDictionary(DictionaryObject* dictionary);
    void writeVector(ScriptInstance* object, uint8_t marker);
    void writeScriptObject(ScriptInstance* object);
    void writeExternal(ScriptInstance* object);
    void writeDynamicMembers(ScriptInstance* object);
    // The description of the object's class: an earlier one (its index in
    // `index`) or a new one, already entered.
    Amf3TraitsInfo* traitsInfoOf(Traits* traits, int32_t& index);
    Amf3TraitsInfo* describeClass(Traits* traits);
    bool isFunction(TaggedValue value) const;

    AvmCore* const m_core;
    Toplevel* const m_codecToplevel;
    TXgc::GCList<Amf3TraitsInfo> m_traitsInfos;
    // Interned string to reference index; object value to reference index.
    PlainValueHashtableHolder* m_stringTable;
    PlainValueHashtableHolder* m_objectTable;
    uint32_t m_stringCount = 0;
    uint32_t m_objectCount = 0;
    // The traits found last, which a run of instances of one class finds
    // again without a search.
    int32_t m_lastTraitsIndex = -1;
    uint32_t m_depth = 0;
};

}  // namespace Nerith

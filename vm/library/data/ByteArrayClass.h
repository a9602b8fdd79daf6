// ByteArrayClass and ByteArrayObject: the class object of ByteArray (with the
// default object encoding of new byte arrays) and its instances, each a
// script object around an embedded byte store. Besides the natives of the
// data interfaces, an instance answers indexed access: the byte at an index
// reads as 0..255 (undefined past the end), and a store writes the low byte
// of the value, growing the length to reach it.
#pragma once

#include <cstdint>

#include "vm/library/data/ByteArray.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ByteArrayClass final : public ClassClosure {
public:
    explicit ByteArrayClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // The encoding a new byte array starts with.
    uint32_t defaultObjectEncoding() const { return m_defaultObjectEncoding; }

    // ---- Natives ----
    uint32_t get_defaultObjectEncoding();
    // ArgumentError 2008 for anything but 0 and 3, as for objectEncoding.
    void set_defaultObjectEncoding(uint32_t version);

private:
    static ScriptInstance* createByteArrayInstance(ClassClosure* cls);

    uint32_t m_defaultObjectEncoding;
};
inline const uint32_t ByteArrayClass::kScriptSlotOffset = sizeof(ByteArrayClass);

class ByteArrayObject;
// The natives of both data interfaces, over the store.
using ByteArrayStreamNatives =
    DataStreamSettingNatives<ByteArrayObject,
                             DataOutputNatives<ByteArrayObject, DataInputNatives<ByteArrayObject>>>;

class ByteArrayObject final : public ScriptInstance, public ByteArrayStreamNatives {
public:
    ByteArrayObject(DispatchTable* vtable, ScriptInstance* delegate, uint32_t objectEncoding);

    ByteArray& store() { return m_store; }
    // The stream the data natives use.
    DataInput& dataInput() { return m_store; }
    DataOutput& dataOutput() { return m_store; }
    DataIOBase& dataStream() { return m_store; }

    // "zlib", "deflate" or "lzma"; TypeError 2007 for null, IOError 2058
    // for any other name.
    static CompressionAlgorithmId algorithmFromName(Toplevel* toplevel, String* name);

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    size_t memorySize() const override;
    TaggedValue getNamedProperty(TaggedValue name) const override;
    void setNamedProperty(TaggedValue name, TaggedValue value) override;
    bool hasNamedProperty(TaggedValue name) const override;
    TaggedValue getPropertyByMultiname(const Multiname* name) const override;
    void setPropertyByMultiname(const Multiname* name, TaggedValue value) override;
    bool hasPropertyByMultiname(const Multiname* name) const override;
    TaggedValue getIndexedProperty(uint32_t index) const override;
    void setIndexedProperty(uint32_t index, TaggedValue value) override;
    bool hasIndexedProperty(uint32_t index) const override;

    // ---- Natives (the typed reads and writes: ByteArrayStreamNatives) ----
    TaggedValue readObject();
    void writeObject(TaggedValue object);
    uint32_t get_length();
    void set_length(uint32_t value);
    uint32_t get_position();
    void set_position(uint32_t offset);
    void clear();
    int32_t atomicCompareAndSwapIntAt(int32_t byteIndex, int32_t expectedValue, int32_t newValue);
    int32_t atomicCompareAndSwapLength(int32_t expectedLength, int32_t newLength);
    bool get_shareable();
    void set_shareable(bool newValue);
    void _compress(String* algorithm);
    void _uncompress(String* algorithm);
    String* _toString();

private:
    // Whether a property name names a byte: an array index.
    bool isByteIndex(TaggedValue name, uint32_t& index) const;
    bool isByteIndex(const Multiname* name, uint32_t& index) const;

    ByteArray m_store;
};

}  // namespace Nerith

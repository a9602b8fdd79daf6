#include "vm/library/data/ByteArrayClass.h"

#include <cstring>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/Compression.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

bool isAcceptedObjectEncoding(uint32_t encoding) {
    return encoding == DataIOBase::kEncodingAmf0 || encoding == DataIOBase::kEncodingAmf3;
}

}  // namespace

// ---- The class ----------------------------------------------------------------------

ByteArrayClass::ByteArrayClass(DispatchTable* classTable)
    : ClassClosure(classTable, createByteArrayInstance), m_defaultObjectEncoding(DataIOBase::kEncodingAmf3) {}

ClassClosure* ByteArrayClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ByteArrayClass>(classTable);
}

// Subclasses made by script use this creator too; the default encoding is
// ByteArray's own.
ScriptInstance* ByteArrayClass::createByteArrayInstance(ClassClosure* cls) {
    Toplevel* toplevel = cls->toplevel();
    const auto* byteArrayClass =
        static_cast<ByteArrayClass*>(toplevel->builtinClass(CoreLibraryAbc::ByteArray::kClassId));
    DispatchTable* vtable = cls->instanceTable();
    ByteArrayObject* array = new (TXgc::GCBase::gcOf(vtable), vtable->traits()->totalSize())
        ByteArrayObject(vtable, cls->prototype(), byteArrayClass->defaultObjectEncoding());
    toplevel->byteArrayCreated(array);
    return array;
}

uint32_t ByteArrayClass::get_defaultObjectEncoding() {
    return m_defaultObjectEncoding;
}

void ByteArrayClass::set_defaultObjectEncoding(uint32_t version) {
    if (!isAcceptedObjectEncoding(version))
        toplevel()->throwArgumentErrorName(kErrorParameterNotAcceptedValue, "defaultObjectEncoding");
    m_defaultObjectEncoding = version;
}

// ---- Instances ------------------------------------------------------------------------

ByteArrayObject::ByteArrayObject(DispatchTable* vtable, ScriptInstance* delegate, uint32_t objectEncoding)
    : ScriptInstance(vtable, delegate), m_store(toplevel()) {
    m_store.setObjectEncoding(objectEncoding);
}

bool ByteArrayObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        m_store.traceExact(gc);
    return more;
}

size_t ByteArrayObject::memorySize() const {
    return ScriptInstance::memorySize() + m_store.ownedCapacity();
}

CompressionAlgorithmId ByteArrayObject::algorithmFromName(Toplevel* toplevel, String* name) {
    if (name == nullptr)
        toplevel->throwNullParameterError("algorithm");
    if (name->equalsLatin1("zlib"))
        return CompressionAlgorithmId::kZlib;
    if (name->equalsLatin1("deflate"))
        return CompressionAlgorithmId::kDeflate;
    if (name->equalsLatin1("lzma"))
        return CompressionAlgorithmId::kLzma;
    toplevel->throwIOError(kErrorDecompressionFailed);
}

// ---- Objects (the other typed reads and writes are DataStreamNatives) ----

TaggedValue ByteArrayObject::readObject() {
    return m_store.readObject();
}

void ByteArrayObject::writeObject(TaggedValue object) {
    m_store.writeObject(object);
}

// ---- Properties ----

uint32_t ByteArrayObject::get_length() {
    return m_store.length();
}

void ByteArrayObject::set_length(uint32_t value) {
    m_store.setLengthFromScript(value);
}

uint32_t ByteArrayObject::get_position() {
    return m_store.position();
}

void ByteArrayObject::set_position(uint32_t offset) {
    m_store.setPosition(offset);
}

void ByteArrayObject::clear() {
    m_store.clear();
    m_store.setPosition(0);
}

int32_t ByteArrayObject::atomicCompareAndSwapIntAt(int32_t byteIndex, int32_t expectedValue, int32_t newValue) {
    // A negative index is past any end.
    return m_store.atomicCompareAndSwapIntAt(uint32_t(byteIndex), expectedValue, newValue);
}

int32_t ByteArrayObject::atomicCompareAndSwapLength(int32_t expectedLength, int32_t newLength) {
    return int32_t(m_store.atomicCompareAndSwapLength(uint32_t(expectedLength), uint32_t(newLength)));
}

bool ByteArrayObject::get_shareable() {
    return m_store.isShareable();
}

void ByteArrayObject::set_shareable(bool newValue) {
    m_store.setShareable(newValue);
}

void ByteArrayObject::_compress(String* algorithm) {
    m_store.compress(algorithmFromName(toplevel(), algorithm));
}

void ByteArrayObject::_uncompress(String* algorithm) {
    m_store.uncompress(algorithmFromName(toplevel(), algorithm));
}

// The bytes as text: UTF-16 or UTF-8 after a byte-order mark, else the
// platform's code page when the toplevel uses it, else UTF-8.
String* ByteArrayObject::_toString() {
    AvmCore* avm = core();
    const uint8_t* bytes = m_store.bytes();
    const uint32_t length = m_store.length();
    if (length > 2) {
        const bool littleEndianMark = bytes[0] == 0xFF && bytes[1] == 0xFE;
        if (littleEndianMark || (bytes[0] == 0xFE && bytes[1] == 0xFF)) {
            const uint32_t units = (length - 2) / 2;
            std::vector<char16_t> text(units);
            // A mark and one byte leave no unit (and no storage to copy into).
            if (units != 0)
                std::memcpy(text.data(), bytes + 2, size_t(units) * 2);
            const bool hostLittleEndian = std::endian::native == std::endian::little;
            const int32_t order = littleEndianMark == hostLittleEndian ? AvmCore::kNativeByteOrder : 0;
            return avm->makeStringUTF16Ordered(order, text.data(), int32_t(units));
        }
        if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            return avm->newStringUTF8(reinterpret_cast<const char*>(bytes) + 3, int32_t(length - 3));
    }
    const std::string text =
        length != 0 ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string();
    if (String* converted = toplevel()->fromPlatformCodePage(text.c_str()))
        return converted;
    return avm->newStringUTF8(text.data(), int32_t(length));
}

}  // namespace Nerith

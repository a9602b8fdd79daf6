#include "vm/library/data/amf/Amf3Reader.h"

#include <cmath>
#include <memory>

#include "CoreLibraryConstants.h"
#include "memory/GCBase.h"
#include "memory/SystemMalloc.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/Exception.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/library/data/amf/Amf3TraitsInfo.h"
#include "vm/library/data/amf/ObjectInputClass.h"
#include "vm/library/errors/ErrorObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

namespace Abc = CoreLibraryAbc;
namespace ErrorSlots = Abc::Error::Instance;

constexpr auto kErrorIdSlot =
    slotField<int32_t, ErrorObject>(ErrorSlots::kAnchor, ErrorSlots::Offset::_errorID);

constexpr uint32_t kInitialListCapacity = 64;
constexpr uint32_t kReadNameCapacity = 128;
// Text longer than this is read into memory of its own; shorter text into
// the stack.
constexpr uint32_t kStackTextLength = 256;

struct HeapTextFree {
    void operator()(char* block) const { TXgc::systemFree(block); }
};

// The errors that end the running script rather than one property store:
// the guarded store of decoding passes them on.
bool endsTheScript(AvmCore* core, Exception* exception) {
    if (exception->hasFlag(Exception::kNotCatchable))
        return true;
    const TaggedValue value = exception->value();
    Traits* errorType = core->builtinTraits().errorType;
    if (!isObjectValue(value) || errorType == nullptr ||
        !scriptObjectOf(value)->traits()->subtypeof(errorType))
        return false;
    switch (kErrorIdSlot.get(static_cast<ErrorObject*>(scriptObjectOf(value)))) {
        case kErrorOutOfMemory:
        case kErrorStackOverflow:
        case kErrorScriptTimeout:
        case kErrorScriptTerminated:
            return true;
        default:
            return false;
    }
}

}  // namespace

class Amf3Reader::Nesting {
public:
    explicit Nesting(Amf3Reader& reader) : m_reader(reader) {
        if (m_reader.m_depth >= kMaxDepth)
            m_reader.m_codecToplevel->throwError(kErrorStackOverflow);
        ++m_reader.m_depth;
    }
    ~Nesting() { --m_reader.m_depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    Amf3Reader& m_reader;
};

Amf3Reader::Amf3Reader(Toplevel* toplevel)
    : m_core(toplevel->core()),
      m_codecToplevel(toplevel),
      m_strings(toplevel->gc(), kInitialListCapacity),
      m_objects(toplevel->gc(), kInitialListCapacity),
      m_traitsInfos(toplevel->gc(), kInitialListCapacity) {
    setEndian(kBigEndian);
    setObjectEncoding(kEncodingAmf3);
}

Amf3Reader::~Amf3Reader() = default;

// ---- Checks and tables ----

void Amf3Reader::checkCount(uint32_t count, uint32_t minimumBytes) {
    if (uint64_t(count) * minimumBytes > available())
        m_codecToplevel->throwRangeError(kErrorIndexOutOfBounds);
}

void Amf3Reader::checkLength(uint32_t length) {
    if (length > available())
        m_codecToplevel->throwEOFError(kErrorEndOfFileEncountered);
}

TaggedValue Amf3Reader::objectReference(uint32_t index) {
    if (index >= m_objects.length())
        m_codecToplevel->throwRangeError(kErrorIndexOutOfBounds);
    return m_objects.get(index)->toValue();
}

void Amf3Reader::enter(ScriptInstance* object) {
    m_objects.add(object);
}

// ---- Numbers and strings ----

uint32_t Amf3Reader::readU29() {
    uint32_t value = 0;
    for (int i = 0; i < 3; i++) {
        const uint8_t byte = readUnsignedByte();
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return value;
    }
    return (value << 8) | readUnsignedByte();
}

String* Amf3Reader::readUtf8(uint32_t length) {
    checkLength(length);
    if (length <= kStackTextLength) {
        char text[kStackTextLength];
        read(text, length);
        return m_core->newStringUTF8(text, int32_t(length));
    }
    std::unique_ptr<char, HeapTextFree> text(
        static_cast<char*>(TXgc::systemMalloc(size_t(length) + 1, TXgc::kSystemMallocCanFail)));
    if (text == nullptr)
        m_codecToplevel->throwMemoryError(kErrorOutOfMemory);
    read(text.get(), length);
    return m_core->newStringUTF8(text.get(), int32_t(length));
}

String* Amf3Reader::readString() {
    const uint32_t header = readU29();
    if ((header & 1) == 0) {
        const uint32_t index = header >> 1;
        if (index >= m_strings.length())
            m_codecToplevel->throwRangeError(kErrorIndexOutOfBounds);
        return m_strings.get(index);
    }
    const uint32_t length = header >> 1;
    if (length == 0)
        return m_core->emptyString();
    String* text = readUtf8(length);
    m_strings.add(text);
    return text;
}

// ---- Values ----

TaggedValue Amf3Reader::readAtom() {
    const uint8_t marker = readUnsignedByte();
    TaggedValue hooked = kUndefinedValue;
    if (readHook(marker, hooked))
        return hooked;
    switch (marker) {
        case kAmf3Undefined:
            return kUndefinedValue;
        case kAmf3Null:
            return kNullObjectValue;
        case kAmf3False:
            return kFalseValue;
        case kAmf3True:
            return kTrueValue;
        case kAmf3Integer: {
            const uint32_t bits = readU29();
            // Sign-extended from bit 28.
            return integerValue(int32_t(bits << 3) >> 3);
        }
        case kAmf3Double:
            return m_core->doubleToValue(readDouble());
        case kAmf3String:
            return stringValue(readString());
        default:
            break;
    }
    if (marker > kAmf3LastRefused)
        m_codecToplevel->throwRangeError(kErrorIndexOutOfBounds);
    Nesting nesting(*this);
    const uint32_t header = readU29();
    if ((header & 1) == 0)
        return objectReference(header >> 1);
    switch (marker) {
        case kAmf3XmlDocument:
        case kAmf3Xml:
            return readXml(header);
        case kAmf3Date:
            return readDate(header);
        case kAmf3Array:
            return readArray(header);
        case kAmf3Object:
            return readScriptObject(header);
        case kAmf3ByteArray:
            return readByteArray(header);
        case kAmf3VectorInt:
        case kAmf3VectorUint:
        case kAmf3VectorDouble:
            return readNumberVector(marker, header);
        case kAmf3VectorObject:
            return readObjectVector(header);
        case kAmf3Dictionary:
            return readDictionary(header);
        default:
            readUnsignedByte();
            m_codecToplevel->throwArgumentError(kErrorInvalidParameter);
    }
}

TaggedValue Amf3Reader::readXml(uint32_t header) {
    TaggedValue argv[2] = {kUndefinedValue, stringValue(readUtf8(header >> 1))};
    ClassClosure* xmlClass = m_codecToplevel->builtinClass(Abc::XML::kClassId);
    argv[0] = xmlClass->toValue();
    const TaggedValue xml = xmlClass->construct(1, argv);
    if (isObjectValue(xml))
        enter(scriptObjectOf(xml));
    return xml;
}

// The Date is made as `new Date(time)` makes it.
TaggedValue Amf3Reader::readDate(uint32_t) {
    ClassClosure* dateClass = m_codecToplevel->builtinClass(Abc::Date::kClassId);
    TaggedValue argv[2] = {dateClass->toValue(), m_core->doubleToValue(amfTimeValueOf(readDouble()))};
    const TaggedValue date = dateClass->construct(1, argv);
    enter(scriptObjectOf(date));
    return date;
}

TaggedValue Amf3Reader::readArray(uint32_t header) {
    const uint32_t count = header >> 1;
    checkCount(count, 1);
    auto* arrayClass = static_cast<ArrayClass*>(m_codecToplevel->builtinClass(Abc::Array::kClassId));
    ArrayObject* array = arrayClass->newArray(count);
    enter(array);
    for (;;) {
        String* name = readString();
        if (name->length() == 0)
            break;
        guardedStore(array, name, readAtom());
    }
    for (uint32_t i = 0; i < count; i++)
        array->setIndexedProperty(i, readAtom());
    return array->toValue();
}

Amf3TraitsInfo* Amf3Reader::readTraits(uint32_t header) {
    if ((header & 2) == 0) {
        const uint32_t index = header >> 2;
        if (index >= m_traitsInfos.length())
            m_codecToplevel->throwRangeError(kErrorIndexOutOfBounds);
        return m_traitsInfos.get(index);
    }
    const bool externalizable = (header & 4) != 0;
    const bool dynamic = (header & 8) != 0;
    const uint32_t nameCount = header >> 4;
    String* alias = m_core->internString(readString());
    ClassClosure* cls = m_codecToplevel->getClassOfAlias(alias);
    if (externalizable && !implementsExternalizable(m_codecToplevel, cls->instanceTraits()))
        m_codecToplevel->throwArgumentError(kErrorExternalizableNotImplemented, alias);
    checkCount(nameCount, 1);
    Amf3TraitsInfo* info = Amf3TraitsInfo::create(m_codecToplevel->gc(), nullptr, cls, alias, dynamic,
                                                  externalizable, kReadNameCapacity);
    for (uint32_t i = 0; i < nameCount; i++)
        info->names().add(m_core->internString(readString()));
    m_traitsInfos.add(info);
    return info;
}

TaggedValue Amf3Reader::readScriptObject(uint32_t header) {
    Amf3TraitsInfo* info = readTraits(header);
    ScriptInstance* object = info->classObject()->constructNoArguments();
    enter(object);
    if (info->isExternalizable()) {
        ClassClosure* inputClass = m_codecToplevel->builtinClass(Abc::ObjectInput::kClassId);
        auto* input = static_cast<ObjectInputObject*>(inputClass->constructNoArguments());
        ObjectInputObject::Attachment attached(input, this);
        TaggedValue argument = input->toValue();
        callPublicMethod(m_codecToplevel, object->toValue(), "readExternal", 1, &argument);
        return object->toValue();
    }
    for (uint32_t i = 0; i < info->names().length(); i++) {
        const TaggedValue value = readAtom();
        guardedStore(object, info->names().get(i), value);
    }
    if (info->isDynamic()) {
        for (;;) {
            String* name = readString();
            if (name->length() == 0)
                break;
            guardedStore(object, name, readAtom());
        }
    }
    return object->toValue();
}

// The bytes go in from 0; the position stays there.
TaggedValue Amf3Reader::readByteArray(uint32_t header) {
    const uint32_t length = header >> 1;
    checkLength(length);
    ClassClosure* byteArrayClass = m_codecToplevel->builtinClass(Abc::ByteArray::kClassId);
    auto* object = static_cast<ByteArrayObject*>(byteArrayClass->constructNoArguments());
    enter(object);
    ByteArray& bytes = object->store();
    bytes.setLength(length);
    if (length > 0)
        read(bytes.writableBytes(), length);
    bytes.setPosition(0);
    return object->toValue();
}

TaggedValue Amf3Reader::readNumberVector(uint8_t marker, uint32_t header) {
    const uint32_t count = header >> 1;
    const bool fixed = readUnsignedByte() != 0;
    checkCount(count, marker == kAmf3VectorDouble ? 8 : 4);
    const uint32_t classId = marker == kAmf3VectorInt    ? Abc::Vector_int::kClassId
                             : marker == kAmf3VectorUint ? Abc::Vector_uint::kClassId
                                                         : Abc::Vector_double::kClassId;
    auto* vectorClass = static_cast<TypedVectorClass*>(m_codecToplevel->builtinClass(classId));
    ScriptInstance* vector = vectorClass->newVector(count, false);
    enter(vector);
    for (uint32_t i = 0; i < count; i++) {
        if (marker == kAmf3VectorInt)
            static_cast<IntVectorObject*>(vector)->storeElement(i, int32_t(readUnsignedInt()));
        else if (marker == kAmf3VectorUint)
            static_cast<UIntVectorObject*>(vector)->storeElement(i, readUnsignedInt());
        else
            static_cast<DoubleVectorObject*>(vector)->storeElement(i, readDouble());
    }
    if (marker == kAmf3VectorInt)
        static_cast<IntVectorObject*>(vector)->setFixed(fixed);
    else if (marker == kAmf3VectorUint)
        static_cast<UIntVectorObject*>(vector)->setFixed(fixed);
    else
        static_cast<DoubleVectorObject*>(vector)->setFixed(fixed);
    return vector->toValue();
}

// The element type travels as its class alias: "*" for none, an unknown
// alias as Object.
TaggedValue Amf3Reader::readObjectVector(uint32_t header) {
    const uint32_t count = header >> 1;
    const bool fixed = readUnsignedByte() != 0;
    String* typeName = readString();
    checkCount(count, 1);
    ClassClosure* elementClass = typeName->equalsLatin1("*")
                                     ? nullptr
                                     : m_codecToplevel->getClassOfAlias(m_core->internString(typeName));
    ScriptInstance* vector =
        VectorClass::getTypedVectorClass(m_codecToplevel, elementClass)->newVector(count, false);
    enter(vector);
    for (uint32_t i = 0; i < count; i++)
        vector->setIndexedProperty(i, readAtom());
    static_cast<ObjectVectorObject*>(vector)->setFixed(fixed);
    return vector->toValue();
}

// Keys are strings (interned) or objects; anything else raises 2004.
TaggedValue Amf3Reader::readDictionary(uint32_t header) {
    const uint32_t count = header >> 1;
    const bool weakKeys = readUnsignedByte() != 0;
    checkCount(count, 2);
    ClassClosure* dictionaryClass = m_codecToplevel->builtinClass(Abc::Dictionary::kClassId);
    TaggedValue argv[2] = {dictionaryClass->toValue(), booleanValue(weakKeys)};
    ScriptInstance* dictionary = scriptObjectOf(dictionaryClass->construct(1, argv));
    enter(dictionary);
    for (uint32_t i = 0; i < count; i++) {
        TaggedValue key = readAtom();
        const TaggedValue value = readAtom();
        if (isStringValue(key))
            key = stringValue(m_core->internString(stringOf(key)));
        else if (!isObjectValue(key))
            m_codecToplevel->throwArgumentError(kErrorInvalidParameter);
        dictionary->setNamedProperty(key, value);
    }
    return dictionary->toValue();
}

void Amf3Reader::guardedStore(ScriptInstance* object, String* name, TaggedValue value) {
    AvmCore* core = m_core;
    Toplevel* toplevel = m_codecToplevel;
    tryCatch(
        core, TryFrame::kCatchAll, [&] { toplevel->setPublicProperty(object->toValue(), name, value); },
        [&](Exception* exception) {
            if (endsTheScript(core, exception))
                core->throwException(exception);
            UTF8Text text(core->valueToString(exception->value()));
            core->console().writeBytes(text.c_str(), size_t(text.length()));
            core->console().writeChar('\n');
        });
}

}  // namespace Nerith

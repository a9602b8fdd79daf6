#include "vm/library/data/amf/Amf3Writer.h"

#include "CoreLibraryConstants.h"
#include "memory/GCBase.h"
#include "memory/TaggedValueList.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/data/DictionaryClass.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/library/data/amf/Amf3TraitsInfo.h"
#include "vm/library/data/amf/DynamicPropertyOutputClass.h"
#include "vm/library/data/amf/ObjectEncodingClass.h"
#include "vm/library/data/amf/ObjectOutputClass.h"
#include "vm/library/dates/DateClass.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/types/TraitsMetadata.h"
#include "vm/values/ValueHashtableHolder.h"

namespace Nerith {

namespace {

namespace Abc = CoreLibraryAbc;

constexpr uint32_t kMaxU29 = 0x1FFFFFFF;
constexpr uint32_t kInitialTraitsCapacity = 64;
constexpr uint32_t kWrittenNameCapacity = 64;

// The pairs a snapshot holds: name (or key), then value.
constexpr uint32_t kPairCapacity = 8;

}  // namespace

// Counts one level of containers for as long as it is written.
class Amf3Writer::Nesting {
public:
    explicit Nesting(Amf3Writer& writer) : m_writer(writer) {
        if (m_writer.m_depth >= kMaxDepth)
            m_writer.m_codecToplevel->throwError(kErrorStackOverflow);
        ++m_writer.m_depth;
    }
    ~Nesting() { --m_writer.m_depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    Amf3Writer& m_writer;
};

Amf3Writer::Amf3Writer(Toplevel* toplevel)
    : m_core(toplevel->core()),
      m_codecToplevel(toplevel),
      m_traitsInfos(toplevel->gc(), kInitialTraitsCapacity),
      m_stringTable(PlainValueHashtableHolder::create(toplevel->gc(), 2)),
      m_objectTable(PlainValueHashtableHolder::create(toplevel->gc(), 2)) {
    setEndian(kBigEndian);
    setObjectEncoding(kEncodingAmf3);
}

Amf3Writer::~Amf3Writer() = default;

// ---- Numbers and strings ----

void Amf3Writer::writeU29(uint32_t value) {
    if (value > kMaxU29)
        m_codecToplevel->throwRangeError(kErrorIndexOutOfBounds);
    uint8_t bytes[4];
    uint32_t count;
    if (value < 0x80) {
        bytes[0] = uint8_t(value);
        count = 1;
    } else if (value < 0x4000) {
        bytes[0] = uint8_t((value >> 7) | 0x80);
        bytes[1] = uint8_t(value & 0x7F);
        count = 2;
    } else if (value < 0x200000) {
        bytes[0] = uint8_t((value >> 14) | 0x80);
        bytes[1] = uint8_t(((value >> 7) & 0x7F) | 0x80);
        bytes[2] = uint8_t(value & 0x7F);
        count = 3;
    } else {
        bytes[0] = uint8_t((value >> 22) | 0x80);
        bytes[1] = uint8_t(((value >> 15) & 0x7F) | 0x80);
        bytes[2] = uint8_t(((value >> 8) & 0x7F) | 0x80);
        bytes[3] = uint8_t(value & 0xFF);
        count = 4;
    }
    write(bytes, count);
}

void Amf3Writer::writeString(String* string) {
    if (string == nullptr || string->length() == 0) {
        writeU29(1);
        return;
    }
    const TaggedValue key = stringValue(m_core->internString(string));
    const TaggedValue index = m_stringTable->table().get(key);
    if (isIntegerValue(index)) {
        writeU29(uint32_t(integerOf(index)) << 1);
        return;
    }
    UTF8Text text(string);
    writeU29((uint32_t(text.length()) << 1) | 1);
    write(text.bytes(), uint32_t(text.length()));
    if (fitsIntegerValue(m_stringCount))
        m_stringTable->table().add(key, integerValue(int32_t(m_stringCount++)));
}

// ---- Values ----

bool Amf3Writer::isFunction(TaggedValue value) const {
    Traits* functionType = m_core->builtinTraits().functionType;
    return isObjectValue(value) && functionType != nullptr &&
           scriptObjectOf(value)->traits()->subtypeof(functionType);
}

void Amf3Writer::writeAtom(TaggedValue value) {
    if (writeHook(value))
        return;
    if (value == kUndefinedValue) {
        writeByte(kAmf3Undefined);
        return;
    }
    if (isNull(value)) {
        writeByte(kAmf3Null);
        return;
    }
    switch (kindOf(value)) {
        case kTagDouble:
            writeByte(kAmf3Double);
            writeDouble(doubleOf(value));
            return;
        case kTagInteger:
            writeByte(kAmf3Integer);
            writeU29(uint32_t(integerOf(value)) & kMaxU29);
            return;
        case kTagBoolean:
            writeByte(booleanOf(value) ? kAmf3True : kAmf3False);
            return;
        case kTagString:
            writeByte(kAmf3String);
            writeString(stringOf(value));
            return;
        case kTagNamespace:
            m_codecToplevel->throwArgumentError(kErrorInvalidParameter);
        default:
            break;
    }
    if (isFunction(value)) {
        writeByte(kAmf3Undefined);
        return;
    }
    writeObjectValue(scriptObjectOf(value));
}

bool Amf3Writer::writeReferenceOrEnter(ScriptInstance* object) {
    const TaggedValue key = object->toValue();
    const TaggedValue index = m_objectTable->table().get(key);
    if (isIntegerValue(index)) {
        writeU29(uint32_t(integerOf(index)) << 1);
        return true;
    }
    if (fitsIntegerValue(m_objectCount))
        m_objectTable->table().add(key, integerValue(int32_t(m_objectCount++)));
    return false;
}

void Amf3Writer::writeObjectValue(ScriptInstance* object) {
    Nesting nesting(*this);
    Traits* type = object->traits();
    const BuiltinTraits& builtins = m_core->builtinTraits();
    Toplevel* toplevel = m_codecToplevel;
    if (type->builtinType() == kBuiltinXML) {
        writeByte(kAmf3Xml);
        if (!writeReferenceOrEnter(object))
            writeXml(object);
    } else if (type->builtinType() == kBuiltinDate) {
        writeByte(kAmf3Date);
        if (!writeReferenceOrEnter(object))
            writeDate(object);
    } else if (ArrayObject* array = object->asArrayObject()) {
        writeByte(kAmf3Array);
        if (!writeReferenceOrEnter(object))
            writeArray(array);
    } else if (type->subtypeof(toplevel->builtinClass(Abc::ByteArray::kClassId)->instanceTraits())) {
        writeByte(kAmf3ByteArray);
        if (!writeReferenceOrEnter(object))
            writeByteArray(object);
    } else if (type->subtypeof(toplevel->builtinClass(Abc::Dictionary::kClassId)->instanceTraits())) {
        writeByte(kAmf3Dictionary);
        if (!writeReferenceOrEnter(object))
            writeDictionary(static_cast<DictionaryObject*>(object));
    } else if (type->builtinType() == kBuiltinVectorInt) {
        writeVector(object, kAmf3VectorInt);
    } else if (type->builtinType() == kBuiltinVectorUint) {
        writeVector(object, kAmf3VectorUint);
    } else if (type->builtinType() == kBuiltinVectorDouble) {
        writeVector(object, kAmf3VectorDouble);
    } else if (builtins.vectorObjectType != nullptr && type->subtypeof(builtins.vectorObjectType)) {
        writeVector(object, kAmf3VectorObject);
    } else {
        writeByte(kAmf3Object);
        if (!writeReferenceOrEnter(object))
            writeScriptObject(object);
    }
}

// The text of XML is written whole each time, never through the string table.
void Amf3Writer::writeXml(ScriptInstance* object) {
    const TaggedValue text = callPublicMethod(m_codecToplevel, object->toValue(), "toXMLString", 0, nullptr);
    UTF8Text utf8(m_core->valueToString(text));
    writeU29((uint32_t(utf8.length()) << 1) | 1);
    write(utf8.bytes(), uint32_t(utf8.length()));
}

void Amf3Writer::writeDate(ScriptInstance* object) {
    const double time = static_cast<DateObject*>(object)->AS3_valueOf();
    writeU29(1);
    writeDouble(time);
}

// The dense part runs from index 0 to the first missing index or function;
// everything else enumerable (functions left out) is written by name.
void Amf3Writer::writeArray(ArrayObject* array) {
    TXgc::GC* gc = m_codecToplevel->gc();
    const uint32_t length = array->getLength();
    TXgc::TaggedValueList dense(gc, kPairCapacity);
    uint32_t count = 0;
    while (count < length && array->hasIndexedProperty(count)) {
        const TaggedValue element = array->getIndexedProperty(count);
        if (isFunction(element))
            break;
        dense.add(element);
        ++count;
    }
    TXgc::TaggedValueList named(gc, kPairCapacity);
    for (uint32_t index = array->nextNameIndex(0); index != 0; index = array->nextNameIndex(index)) {
        const TaggedValue name = array->nextName(index);
        if (isIntegerValue(name) && integerOf(name) >= 0 && uint32_t(integerOf(name)) < count)
            continue;
        const TaggedValue value = array->nextValue(index);
        if (isFunction(value))
            continue;
        named.add(stringValue(m_core->valueToString(name)));
        named.add(value);
    }
    writeU29((count << 1) | 1);
    for (uint32_t i = 0; i + 1 < named.length(); i += 2) {
        writeString(stringOf(named.get(i)));
        writeAtom(named.get(i + 1));
    }
    writeString(nullptr);
    for (uint32_t i = 0; i < dense.length(); i++)
        writeAtom(dense.get(i));
}

// Every byte from 0 to the length, whatever the position.
void Amf3Writer::writeByteArray(ScriptInstance* object) {
    ByteArray& bytes = static_cast<ByteArrayObject*>(object)->store();
    const uint32_t length = bytes.length();
    writeU29((length << 1) | 1);
    if (length > 0)
        write(bytes.bytes(), length);
}

// Entries whose weak key has been collected are left out, and integer keys
// travel as their decimal text.
void Amf3Writer::writeDictionary(DictionaryObject* dictionary) {
    TXgc::TaggedValueList pairs(m_codecToplevel->gc(), kPairCapacity);
    for (uint32_t index = dictionary->nextNameIndex(0); index != 0;
         index = dictionary->nextNameIndex(index)) {
        TaggedValue key = dictionary->nextName(index);
        if (key == kUndefinedValue)
            continue;
        if (isIntegerValue(key))
            key = stringValue(m_core->internInt(integerOf(key)));
        pairs.add(key);
        pairs.add(dictionary->nextValue(index));
    }
    writeU29(((pairs.length() / 2) << 1) | 1);
    writeByte(dictionary->hasWeakKeys() ? 1 : 0);
    for (uint32_t i = 0; i + 1 < pairs.length(); i += 2) {
        writeAtom(pairs.get(i));
        writeAtom(pairs.get(i + 1));
    }
}

void Amf3Writer::writeVector(ScriptInstance* object, uint8_t marker) {
    writeByte(marker);
    if (writeReferenceOrEnter(object))
        return;
    switch (marker) {
        case kAmf3VectorInt: {
            auto* vector = static_cast<IntVectorObject*>(object);
            const uint32_t length = vector->getLength();
            writeU29((length << 1) | 1);
            writeByte(vector->isFixed() ? 1 : 0);
            for (uint32_t i = 0; i < length; i++)
                writeInt(uint32_t(vector->elementAt(i)));
            return;
        }
        case kAmf3VectorUint: {
            auto* vector = static_cast<UIntVectorObject*>(object);
            const uint32_t length = vector->getLength();
            writeU29((length << 1) | 1);
            writeByte(vector->isFixed() ? 1 : 0);
            for (uint32_t i = 0; i < length; i++)
                writeInt(vector->elementAt(i));
            return;
        }
        case kAmf3VectorDouble: {
            auto* vector = static_cast<DoubleVectorObject*>(object);
            const uint32_t length = vector->getLength();
            writeU29((length << 1) | 1);
            writeByte(vector->isFixed() ? 1 : 0);
            for (uint32_t i = 0; i < length; i++)
                writeDouble(vector->elementAt(i));
            return;
        }
        default:
            break;
    }
    auto* vector = static_cast<ObjectVectorObject*>(object);
    const uint32_t length = vector->getLength();
    TXgc::TaggedValueList elements(m_codecToplevel->gc(), length);
    for (uint32_t i = 0; i < length; i++)
        elements.add(vector->valueAt(i));
    writeU29((length << 1) | 1);
    writeByte(vector->isFixed() ? 1 : 0);
    ClassClosure* elementClass = vector->vectorClass()->elementClass();
    writeString(elementClass == nullptr ? m_core->internCStringConstant("*")
                                        : m_codecToplevel->getAliasOfClass(elementClass->instanceTraits()));
    for (uint32_t i = 0; i < elements.length(); i++)
        writeAtom(elements.get(i));
}

// ---- Class instances ----

Amf3TraitsInfo* Amf3Writer::traitsInfoOf(Traits* traits, int32_t& index) {
    if (m_lastTraitsIndex >= 0 && m_traitsInfos.get(uint32_t(m_lastTraitsIndex))->traits() == traits) {
        index = m_lastTraitsIndex;
        return m_traitsInfos.get(uint32_t(index));
    }
    for (uint32_t i = 0; i < m_traitsInfos.length(); i++) {
        if (m_traitsInfos.get(i)->traits() == traits) {
            index = m_lastTraitsIndex = int32_t(i);
            return m_traitsInfos.get(i);
        }
    }
    index = -1;
    return nullptr;
}

// The sealed names: public variables and read-write accessors that code of
// the running API version sees, neither marked [Transient], from the class
// down its base chain, each name once.
Amf3TraitsInfo* Amf3Writer::describeClass(Traits* traits) {
    Toplevel* toplevel = m_codecToplevel;
    TXgc::GC* gc = toplevel->gc();
    String* alias = toplevel->getAliasOfClass(traits);
    const bool externalizable = implementsExternalizable(toplevel, traits);
    if (externalizable && alias->length() == 0)
        toplevel->throwArgumentError(kErrorInvalidParameter);
    Amf3TraitsInfo* info = Amf3TraitsInfo::create(gc, traits, nullptr, alias, traits->isDynamic(),
                                                  externalizable, kWrittenNameCapacity);
    if (externalizable)
        return info;
    String* transient = m_core->internCStringConstant("Transient");
    Namespace* publicNamespace = m_core->currentPublicNamespace();
    TraitsMetadata* metadata = traits->getTraitsMetadata();
    for (Traits* level = traits; level != nullptr; level = level->base()) {
        MultinameBindingTable* table = level->getTraitsBindings()->table();
        for (uint32_t entry = table->nextIndex(0); entry != 0; entry = table->nextIndex(entry)) {
            Namespace* ns = table->namespaceAt(entry);
            String* name = table->nameAt(entry);
            const Binding binding = table->valueAt(entry);
            if (ns == nullptr || name == nullptr || !ns->isPublic())
                continue;
            const BindingKind kind = bindingKind(binding);
            if (kind != BindingKind::Variable && kind != BindingKind::GetterSetter)
                continue;
            Multiname multiname(publicNamespace, name);
            if (toplevel->getBinding(traits, &multiname) != binding || info->names().indexOf(name) >= 0)
                continue;
            PoolObject* pool = nullptr;
            if (kind == BindingKind::Variable) {
                const uint32_t position = metadata->slotMetadataPos(bindingId(binding), &pool);
                if (pool != nullptr && pool->hasMetadataNamed(position, transient))
                    continue;
            } else {
                const uint32_t getter = metadata->methodMetadataPos(bindingId(binding), &pool);
                if (pool != nullptr && pool->hasMetadataNamed(getter, transient))
                    continue;
                const uint32_t setter = metadata->methodMetadataPos(bindingId(binding) + 1, &pool);
                if (pool != nullptr && pool->hasMetadataNamed(setter, transient))
                    continue;
            }
            info->names().add(name);
        }
    }
    return info;
}

Amf3TraitsInfo* Amf3Writer::classDescription(Traits* traits) {
    int32_t index;
    if (Amf3TraitsInfo* info = traitsInfoOf(traits, index))
        return info;
    Amf3TraitsInfo* info = describeClass(traits);
    m_lastTraitsIndex = int32_t(m_traitsInfos.length());
    m_traitsInfos.add(info);
    return info;
}

void Amf3Writer::writeScriptObject(ScriptInstance* object) {
    Traits* traits = object->traits();
    int32_t index;
    Amf3TraitsInfo* info = traitsInfoOf(traits, index);
    if (info != nullptr) {
        writeU29((uint32_t(index) << 2) | 1);
    } else {
        info = describeClass(traits);
        const uint32_t nameCount = info->names().length();
        writeU29((nameCount << 4) | (info->isDynamic() ? 8 : 0) | (info->isExternalizable() ? 7 : 3));
        writeString(info->alias());
        for (uint32_t i = 0; i < nameCount; i++)
            writeString(info->names().get(i));
        m_lastTraitsIndex = int32_t(m_traitsInfos.length());
        m_traitsInfos.add(info);
    }
    if (info->isExternalizable()) {
        writeExternal(object);
        return;
    }
    for (uint32_t i = 0; i < info->names().length(); i++)
        writeAtom(m_codecToplevel->getPublicProperty(object->toValue(), info->names().get(i)));
    if (info->isDynamic())
        writeDynamicMembers(object);
}

void Amf3Writer::writeExternal(ScriptInstance* object) {
    ClassClosure* outputClass = m_codecToplevel->builtinClass(Abc::ObjectOutput::kClassId);
    auto* output = static_cast<ObjectOutputObject*>(outputClass->constructNoArguments());
    ObjectOutputObject::Attachment attached(output, this);
    TaggedValue argument = output->toValue();
    callPublicMethod(m_codecToplevel, object->toValue(), "writeExternal", 1, &argument);
}

void Amf3Writer::writeDynamicMembers(ScriptInstance* object) {
    auto* encoding =
        static_cast<ObjectEncodingClass*>(m_codecToplevel->builtinClass(Abc::ObjectEncoding::kClassId));
    if (ScriptInstance* propertyWriter = encoding->dynamicPropertyWriter()) {
        ClassClosure* outputClass = m_codecToplevel->builtinClass(Abc::DynamicPropertyOutput::kClassId);
        auto* output = static_cast<DynamicPropertyOutputObject*>(outputClass->constructNoArguments());
        DynamicPropertyOutputObject::Attachment attached(output, this);
        TaggedValue arguments[2] = {object->toValue(), output->toValue()};
        callPublicMethod(m_codecToplevel, propertyWriter->toValue(), "writeDynamicProperties", 2, arguments);
    } else {
        TXgc::TaggedValueList pairs(m_codecToplevel->gc(), kPairCapacity);
        for (uint32_t index = object->nextNameIndex(0); index != 0; index = object->nextNameIndex(index)) {
            const TaggedValue value = object->nextValue(index);
            if (isFunction(value))
                continue;
            String* name = m_core->valueToString(object->nextName(index));
            if (name->length() == 0)
                continue;
            pairs.add(stringValue(name));
            pairs.add(value);
        }
        for (uint32_t i = 0; i + 1 < pairs.length(); i += 2) {
            writeString(stringOf(pairs.get(i)));
            writeAtom(pairs.get(i + 1));
        }
    }
    writeString(nullptr);
}

}  // namespace Nerith

#include "storage/amf/script/Amf0ScriptCodec.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "memory/SystemMalloc.h"
#include "memory/TaggedValueList.h"
#include "memory/VMPI.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "player/script/PlayerToplevel.h"
#include "storage/amf/Amf0Serializer.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/DataInput.h"
#include "vm/library/data/DataOutput.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/library/data/amf/Amf3TraitsInfo.h"
#include "vm/library/data/amf/DynamicPropertyOutputClass.h"
#include "vm/library/data/amf/ObjectEncodingClass.h"
#include "vm/library/dates/DateClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"
#include "vm/values/ValueHashtableHolder.h"

namespace PlayerScript {

namespace {

namespace CoreAbc = Nerith::CoreLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

constexpr uint32_t kTableCapacity = 16;
constexpr uint32_t kPairCapacity = 16;
constexpr uint32_t kListCapacity = 16;
constexpr uint32_t kStackTextLength = 256;
// A u16 reaches this many objects and name bytes.
constexpr uint32_t kU16Limit = 65536;

struct SystemFree {
    void operator()(char* text) const { TXgc::systemFree(text); }
};

}  // namespace

// ---- Writing ----

class Amf0ScriptWriter::Nesting {
public:
    explicit Nesting(Amf0ScriptWriter& writer) : m_writer(writer) {
        if (m_writer.m_nesting >= kMaxDepth)
            m_writer.m_toplevel->throwError(Nerith::kErrorStackOverflow);
        ++m_writer.m_nesting;
    }
    ~Nesting() { --m_writer.m_nesting; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    Amf0ScriptWriter& m_writer;
};

Amf0ScriptWriter::Amf0ScriptWriter(Nerith::Toplevel* toplevel, TagRecordWriter& buffer, bool strictArrays)
    : Amf3Writer(toplevel),
      m_toplevel(toplevel),
      m_buffer(&buffer),
      m_sink(nullptr),
      m_strictArrays(strictArrays),
      m_references(Nerith::PlainValueHashtableHolder::create(toplevel->gc(), kTableCapacity)) {}

Amf0ScriptWriter::Amf0ScriptWriter(Nerith::Toplevel* toplevel, Nerith::DataOutput* sink)
    : Amf3Writer(toplevel),
      m_toplevel(toplevel),
      m_buffer(nullptr),
      m_sink(sink),
      m_strictArrays(false),
      m_references(Nerith::PlainValueHashtableHolder::create(toplevel->gc(), kTableCapacity)) {}

void appendToRecordBuffer(Nerith::Toplevel* toplevel, TagRecordWriter& buffer, const void* source,
                          uint32_t count) {
    if (count > uint32_t(INT32_MAX) || buffer.reserve(count) == 0)
        toplevel->throwMemoryError(Nerith::kErrorOutOfMemory);
    buffer.writeBytes(source, int32_t(count));
}

void Amf0ScriptWriter::write(const void* source, uint32_t count) {
    if (m_sink != nullptr)
        m_sink->write(source, count);
    else
        appendToRecordBuffer(m_toplevel, *m_buffer, source, count);
}

void Amf0ScriptWriter::writeDynamicProperty(String* name, TaggedValue value) {
    if (name == nullptr)
        m_toplevel->throwTypeError(Nerith::kErrorNullParameter, m_toplevel->core()->newStringUTF8("name"));
    writeAmf0String(name);
    writeAmf0ScriptValue(value);
}

void Amf0ScriptWriter::writeAmf0String(String* text) {
    const Nerith::UTF8Text utf8(text);
    if (uint32_t(utf8.length()) >= kU16Limit)
        m_toplevel->throwRangeError(Nerith::kErrorIndexOutOfBounds);
    writeShort(uint16_t(utf8.length()));
    write(utf8.bytes(), uint32_t(utf8.length()));
}

void Amf0ScriptWriter::writeAmf0LongString(String* text) {
    const Nerith::UTF8Text utf8(text);
    writeInt(uint32_t(utf8.length()));
    write(utf8.bytes(), uint32_t(utf8.length()));
}

bool Amf0ScriptWriter::isFunction(TaggedValue value) const {
    Nerith::Traits* functionType = m_toplevel->core()->builtinTraits().functionType;
    return Nerith::isObjectValue(value) && functionType != nullptr &&
           Nerith::scriptObjectOf(value)->traits()->subtypeof(functionType);
}

void Amf0ScriptWriter::writeAmf0ScriptValue(TaggedValue value) {
    if (value == Nerith::kUndefinedValue) {
        writeByte(kAmf0Undefined);
    } else if (Nerith::isNull(value)) {
        writeByte(kAmf0Null);
    } else if (Nerith::isBooleanValue(value)) {
        writeByte(kAmf0Boolean);
        writeByte(Nerith::booleanOf(value) ? 1 : 0);
    } else if (Nerith::isNumberValue(value)) {
        writeByte(kAmf0Number);
        writeDouble(m_toplevel->core()->valueToNumber(value));
    } else if (Nerith::isStringValue(value)) {
        const Nerith::UTF8Text utf8(Nerith::stringOf(value));
        const bool isLong = uint32_t(utf8.length()) >= kU16Limit;
        writeByte(isLong ? kAmf0LongString : kAmf0String);
        if (isLong)
            writeInt(uint32_t(utf8.length()));
        else
            writeShort(uint16_t(utf8.length()));
        write(utf8.bytes(), uint32_t(utf8.length()));
    } else if (!Nerith::isObjectValue(value)) {
        writeByte(kAmf0Unsupported);
    } else {
        writeAmf0Object(Nerith::scriptObjectOf(value));
    }
}

bool Amf0ScriptWriter::writeReferenceOrEnter(ScriptInstance* object) {
    const TaggedValue index = m_references->table().get(object->toValue());
    if (Nerith::isIntegerValue(index)) {
        const uint32_t position = uint32_t(Nerith::integerOf(index));
        if (position >= kU16Limit)
            m_toplevel->throwRangeError(Nerith::kErrorIndexOutOfBounds);
        writeByte(kAmf0Reference);
        writeShort(uint16_t(position));
        return true;
    }
    if (Nerith::fitsIntegerValue(m_referenceCount))
        m_references->table().add(object->toValue(), Nerith::integerValue(int32_t(m_referenceCount++)));
    return false;
}

void Amf0ScriptWriter::writeAmf0Object(ScriptInstance* object) {
    auto* toplevel = static_cast<PlayerToplevel*>(m_toplevel);
    Nerith::Traits* type = object->traits();
    Nerith::ClassClosure* movieClip = toplevel->playerClass(PlayerLibraryAbc::MovieClip::kClassId);
    if (isFunction(object->toValue()) ||
        (movieClip != nullptr && type->subtypeof(movieClip->instanceTraits()))) {
        writeByte(kAmf0Undefined);
        return;
    }
    Nesting nesting(*this);
    if (writeReferenceOrEnter(object))
        return;
    if (type->builtinType() == Nerith::kBuiltinDate) {
        const double time = static_cast<Nerith::DateObject*>(object)->timeValue();
        // getTimezoneOffset: minutes, negative east of UTC.
        const double offset = std::isnan(time) ? 0 : -vmpiLocalTimeOffset(time) / 60000;
        writeByte(kAmf0Date);
        writeDouble(time);
        writeShort(uint16_t(int16_t(offset)));
        return;
    }
    if (Nerith::ArrayObject* array = object->asArrayObject()) {
        const uint32_t length = array->getLength();
        if (m_strictArrays && !arrayHasNonIndexName(array)) {
            writeByte(kAmf0StrictArray);
            writeInt(length);
            for (uint32_t i = 0; i < length; i++) {
                const TaggedValue element = array->getIndexedProperty(i);
                if (isFunction(element))
                    writeByte(kAmf0Undefined);
                else
                    writeAmf0ScriptValue(element);
            }
            return;
        }
        writeByte(kAmf0EcmaArray);
        writeInt(length);
        writeAmf0ObjectBody(object);
        return;
    }
    String* alias =
        type == m_toplevel->objectClass()->instanceTraits() ? nullptr : m_toplevel->getAliasOfClass(type);
    if (alias != nullptr && alias->length() > 0) {
        writeByte(kAmf0TypedObject);
        writeAmf0String(alias);
    } else {
        writeByte(kAmf0Object);
    }
    writeAmf0ObjectBody(object);
}

bool Amf0ScriptWriter::arrayHasNonIndexName(ScriptInstance* array) {
    Nerith::AvmCore* core = m_toplevel->core();
    for (uint32_t index = array->nextNameIndex(0); index != 0; index = array->nextNameIndex(index)) {
        if (isFunction(array->nextValue(index)))
            continue;
        const Nerith::UTF8Text name(core->valueToString(array->nextName(index)));
        for (int32_t i = 0; i < name.length(); i++) {
            if (name.c_str()[i] < '0' || name.c_str()[i] > '9')
                return true;
        }
    }
    return false;
}

void Amf0ScriptWriter::writeAmf0ObjectBody(ScriptInstance* object) {
    Nerith::Toplevel* toplevel = m_toplevel;
    Nerith::AvmCore* core = toplevel->core();
    bool dynamic = true;
    if (object->asArrayObject() == nullptr) {
        Nerith::Amf3TraitsInfo* info = classDescription(object->traits());
        for (uint32_t i = 0; i < info->names().length(); i++) {
            String* name = info->names().get(i);
            writeAmf0String(name);
            writeAmf0ScriptValue(toplevel->getPublicProperty(object->toValue(), name));
        }
        dynamic = info->isDynamic();
    }
    if (dynamic) {
        auto* encoding = static_cast<Nerith::ObjectEncodingClass*>(
            toplevel->builtinClass(CoreAbc::ObjectEncoding::kClassId));
        if (ScriptInstance* propertyWriter = encoding->dynamicPropertyWriter()) {
            Nerith::ClassClosure* outputClass =
                toplevel->builtinClass(CoreAbc::DynamicPropertyOutput::kClassId);
            auto* output =
                static_cast<Nerith::DynamicPropertyOutputObject*>(outputClass->constructNoArguments());
            Nerith::DynamicPropertyOutputObject::Attachment attached(output, this);
            TaggedValue arguments[2] = {object->toValue(), output->toValue()};
            Nerith::callPublicMethod(toplevel, propertyWriter->toValue(), "writeDynamicProperties", 2,
                                     arguments);
        } else {
            // The pairs are taken first: writing a value may run script.
            TXgc::TaggedValueList pairs(toplevel->gc(), kPairCapacity);
            for (uint32_t index = object->nextNameIndex(0); index != 0;
                 index = object->nextNameIndex(index)) {
                const TaggedValue value = object->nextValue(index);
                if (isFunction(value))
                    continue;
                pairs.add(Nerith::stringValue(core->valueToString(object->nextName(index))));
                pairs.add(value);
            }
            for (uint32_t i = 0; i + 1 < pairs.length(); i += 2) {
                writeAmf0String(Nerith::stringOf(pairs.get(i)));
                writeAmf0ScriptValue(pairs.get(i + 1));
            }
        }
    }
    writeShort(0);
    writeByte(kAmf0ObjectEnd);
}

// ---- Reading ----

class Amf0ScriptReader::Nesting {
public:
    explicit Nesting(Amf0ScriptReader& reader) : m_reader(reader) {
        if (m_reader.m_nesting >= kMaxDepth)
            m_reader.m_toplevel->throwError(Nerith::kErrorStackOverflow);
        ++m_reader.m_nesting;
    }
    ~Nesting() { --m_reader.m_nesting; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    Amf0ScriptReader& m_reader;
};

Amf0ScriptReader::Amf0ScriptReader(Nerith::Toplevel* toplevel, TagRecordWriter& buffer, int32_t end)
    : Amf3Reader(toplevel),
      m_toplevel(toplevel),
      m_buffer(&buffer),
      m_source(nullptr),
      m_end(end),
      m_objects(toplevel->gc(), kListCapacity) {}

Amf0ScriptReader::Amf0ScriptReader(Nerith::Toplevel* toplevel, Nerith::DataInput* source)
    : Amf3Reader(toplevel),
      m_toplevel(toplevel),
      m_buffer(nullptr),
      m_source(source),
      m_end(0),
      m_objects(toplevel->gc(), kListCapacity) {}

uint32_t Amf0ScriptReader::available() {
    if (m_source != nullptr)
        return m_source->available();
    const int32_t left = m_end - m_buffer->position();
    return left > 0 ? uint32_t(left) : 0;
}

void Amf0ScriptReader::read(void* destination, uint32_t count) {
    if (count > available())
        m_toplevel->throwEOFError(Nerith::kErrorEndOfFileEncountered);
    if (m_source != nullptr) {
        m_source->read(destination, count);
        return;
    }
    memcpy(destination, m_buffer->data() + m_buffer->position(), count);
    m_buffer->setPosition(m_buffer->position() + int32_t(count));
}

// The BOM is dropped from the text read, after the read, so that the
// stream is left where the bytes end either way.
String* Amf0ScriptReader::readUtf8(uint32_t length) {
    if (length > available())
        m_toplevel->throwEOFError(Nerith::kErrorEndOfFileEncountered);
    Nerith::AvmCore* core = m_toplevel->core();
    char stackText[kStackTextLength];
    std::unique_ptr<char, SystemFree> heapText;
    char* text = stackText;
    if (length >= kStackTextLength) {
        heapText.reset(static_cast<char*>(TXgc::systemMalloc(size_t(length) + 1, TXgc::kSystemMallocCanFail)));
        if (heapText == nullptr)
            m_toplevel->throwMemoryError(Nerith::kErrorOutOfMemory);
        text = heapText.get();
    }
    read(text, length);
    // A leading byte-order mark is not part of the text.
    const char* start = text;
    if (length >= 3 && uint8_t(text[0]) == 0xEF && uint8_t(text[1]) == 0xBB && uint8_t(text[2]) == 0xBF) {
        start += 3;
        length -= 3;
    }
    return core->newStringUTF8(start, int32_t(length));
}

String* Amf0ScriptReader::readAmf0String() {
    return readUtf8(readUnsignedShort());
}

TaggedValue Amf0ScriptReader::readAmf0TaggedValue(uint8_t& marker) {
    Nerith::Toplevel* toplevel = m_toplevel;
    Nerith::AvmCore* core = toplevel->core();
    marker = readUnsignedByte();
    switch (marker) {
        case kAmf0Number:
            return core->doubleToValue(readDouble());
        case kAmf0Boolean:
            return Nerith::booleanValue(readUnsignedByte() != 0);
        case kAmf0String:
            return Nerith::stringValue(readUtf8(readUnsignedShort()));
        case kAmf0LongString:
            return Nerith::stringValue(readUtf8(readUnsignedInt()));
        case kAmf0Object:
        case kAmf0EcmaArray:
        case kAmf0TypedObject:
            return readAmf0ObjectBody(marker)->toValue();
        case kAmf0Null:
            return Nerith::kNullObjectValue;
        case kAmf0Reference: {
            const uint32_t index = readUnsignedShort();
            if (index >= m_objects.length())
                toplevel->throwRangeError(Nerith::kErrorIndexOutOfBounds);
            return m_objects.get(index)->toValue();
        }
        case kAmf0StrictArray: {
            Nesting nesting(*this);
            const uint32_t count = readUnsignedInt();
            // Every element takes a byte at least.
            if (count > available())
                toplevel->throwRangeError(Nerith::kErrorIndexOutOfBounds);
            auto* arrayClass =
                static_cast<Nerith::ArrayClass*>(toplevel->builtinClass(CoreAbc::Array::kClassId));
            Nerith::ArrayObject* array = arrayClass->newArray(count);
            m_objects.add(array);
            array->setLength(count);
            for (uint32_t i = 0; i < count; i++) {
                uint8_t elementMarker = 0;
                array->setIndexedProperty(i, readAmf0TaggedValue(elementMarker));
            }
            return array->toValue();
        }
        case kAmf0Date: {
            const double time = Nerith::amfTimeValueOf(readDouble());
            readUnsignedShort();
            auto* dateClass =
                static_cast<Nerith::DateClass*>(toplevel->builtinClass(CoreAbc::Date::kClassId));
            Nerith::DateObject* date = dateClass->newDate(time);
            m_objects.add(date);
            return date->toValue();
        }
        case kAmf0XmlDocument:
            // There is no XMLDocument class to make one of.
            toplevel->throwError(Nerith::kErrorNotImplemented,
                                 static_cast<PlayerToplevel*>(toplevel)->errorArg("zarvo.xml.XMLDocument"));
        default:
            return Nerith::kUndefinedValue;
    }
}

ScriptInstance* Amf0ScriptReader::readAmf0ObjectBody(uint8_t marker) {
    Nesting nesting(*this);
    Nerith::Toplevel* toplevel = m_toplevel;
    ScriptInstance* object = nullptr;
    uint32_t ecmaLength = 0;
    if (marker == kAmf0TypedObject) {
        String* alias = toplevel->core()->internString(readAmf0String());
        object = toplevel->getClassOfAlias(alias)->constructNoArguments();
    } else if (marker == kAmf0EcmaArray) {
        // The count is the array's length, which a sparse array's members
        // do not fill: it is set once they are read, where the array's own
        // density rule decides its storage (a count alone allocates nothing).
        ecmaLength = readUnsignedInt();
        auto* arrayClass = static_cast<Nerith::ArrayClass*>(toplevel->builtinClass(CoreAbc::Array::kClassId));
        object = arrayClass->newArray(0);
    } else {
        object = toplevel->objectClass()->constructNoArguments();
    }
    m_objects.add(object);
    for (;;) {
        String* name = toplevel->core()->internString(readAmf0String());
        uint8_t valueMarker = 0;
        const TaggedValue value = readAmf0TaggedValue(valueMarker);
        if (valueMarker == kAmf0ObjectEnd)
            break;
        storeProperty(object, name, value);
    }
    if (marker == kAmf0EcmaArray) {
        auto* array = static_cast<Nerith::ArrayObject*>(object);
        if (ecmaLength > array->getLength())
            array->setLength(ecmaLength);
    }
    return object;
}

void Amf0ScriptReader::storeProperty(ScriptInstance* object, String* name, TaggedValue value) {
    Nerith::Toplevel* toplevel = m_toplevel;
    Nerith::AvmCore* core = toplevel->core();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] { toplevel->setPublicProperty(object->toValue(), name, value); },
        [&](Nerith::Exception* exception) {
            if (exception->hasFlag(Nerith::Exception::kNotCatchable))
                core->throwException(exception);
            const Nerith::UTF8Text text(core->valueToString(exception->value()));
            core->console().writeBytes(text.c_str(), size_t(text.length()));
            core->console().writeChar('\n');
        });
}

}  // namespace PlayerScript

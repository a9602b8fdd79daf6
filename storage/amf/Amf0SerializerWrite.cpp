// Writing legacy values as AMF0.
#include <cstring>

#include "legacy/AuxiliaryData.h"
#include "legacy/DateObject.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/xml/XMLNodeImpl.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/legacy/InternedNames.h"
#include "player/util/ZarvoString.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/sharedobject/PlayerSharedObject.h"

namespace {

constexpr uint32_t kLongStringThreshold = 65536;

// A new 8-bit text of a value, freed at the end of the scope.
class ValueText {
public:
    ValueText(CorePlayer* player, ScriptAtom value) : m_text(player->atomToCString(value)) {}
    ~ValueText() { TXgc::systemFree(m_text); }
    ValueText(const ValueText&) = delete;
    ValueText& operator=(const ValueText&) = delete;
    const char* get() const { return m_text != nullptr ? m_text : ""; }

private:
    char* m_text;
};

bool holdsFunction(ScriptAtom value) {
    ScriptObject* object = value.objectValue();
    return object != nullptr && object->isFunction();
}

// Enumerable members that hold no function are written.
bool isWrittenMember(const ScriptMember* member) {
    return !member->isEmpty() && (member->getFlags() & kMemberDontEnum) == 0 && !holdsFunction(member->value);
}

// Every name of a strict array is made of decimal digits.
bool hasOnlyIndexNames(CorePlayer* player, ScriptObject* array) {
    ScriptMemberIterator members(array, false);
    while (ScriptMember* member = members.next()) {
        if (!isWrittenMember(member))
            continue;
        ValueText name(player, member->getName());
        for (const char* p = name.get(); *p != 0; p++) {
            if (*p < '0' || *p > '9')
                return false;
        }
    }
    return true;
}

}  // namespace

int Amf0Serializer::writeValue(ScriptAtom value, bool clearAfter) {
    const int marker = writeAny(value, 0);
    if (clearAfter)
        clearReferences();
    return marker;
}

int Amf0Serializer::writeMember(const char* name, ScriptAtom value) {
    if (!writeName(name))
        return kAmf0Undefined;
    return writeAny(value, 0);
}

bool Amf0Serializer::writeName(const char* name) {
    // A name's length field has 16 bits: a longer name is refused, never cut.
    if (m_buffer.writeString(name, TagRecordWriter::kShortString) == 0) {
        m_outputError = true;
        return false;
    }
    return true;
}

void Amf0Serializer::writeText(const char* text) {
    const size_t length = strlen(text);
    const int kind =
        length >= kLongStringThreshold ? TagRecordWriter::kLongString : TagRecordWriter::kShortString;
    m_buffer.writeU8(uint32_t(kind));
    if (m_buffer.writeString(text, kind) == 0)
        m_outputError = true;
}

int Amf0Serializer::markerOfObject(ScriptObject* object) const {
    if (object->auxiliaryData()->serialIndex() >= 0)
        return kAmf0Reference;
    switch (object->kind()) {
        case kObjectKindPlain:
        case kObjectKindSharedObjectData:
            // Typed objects need a registered class of the security context;
            // no context registers classes yet, so every plain object is an
            // anonymous one.
            return kAmf0Object;
        case kObjectKindArray:
            return m_strictArrays && hasOnlyIndexNames(m_player, object) ? kAmf0StrictArray : kAmf0EcmaArray;
        case kObjectKindDate:
            return kAmf0Date;
        case kObjectKindXMLDocument:
            return kAmf0XmlDocument;
        case kObjectKindVmValue:
            return kAmf0SwitchToAmf3;
        default:
            return kAmf0Unsupported;
    }
}

int Amf0Serializer::writeAny(ScriptAtom value, int depth) {
    value = value.unwrapped();
    int marker = kAmf0Unsupported;
    switch (value.kind()) {
        case ScriptAtom::kKindInteger:
        case ScriptAtom::kKindNumber:
            marker = kAmf0Number;
            break;
        case ScriptAtom::kKindUndefined:
        case ScriptAtom::kKindMovieClip:
            marker = kAmf0Undefined;
            break;
        case ScriptAtom::kKindString:
        case ScriptAtom::kKindName: {
            ValueText text(m_player, value);
            writeText(text.get());
            return strlen(text.get()) >= kLongStringThreshold ? kAmf0LongString : kAmf0String;
        }
        case ScriptAtom::kKindNull:
            marker = kAmf0Null;
            break;
        case ScriptAtom::kKindBoolean:
            marker = kAmf0Boolean;
            break;
        case ScriptAtom::kKindObject:
            marker = markerOfObject(value.objectValue());
            break;
        default:
            break;
    }
    if (marker == kAmf0SwitchToAmf3) {
        const int32_t before = m_buffer.position();
        serializeAmf3Value(&value);
        // A serializer without the script-VM encoding writes nothing for the
        // value; undefined stands in for it, so that a member's name is never
        // left without a value.
        if (m_buffer.position() == before) {
            m_buffer.writeU8(kAmf0Undefined);
            return kAmf0Undefined;
        }
        return marker;
    }
    if (depth >= kMaxDepth &&
        (marker == kAmf0Object || marker == kAmf0EcmaArray || marker == kAmf0StrictArray)) {
        m_outputError = true;
        return marker;
    }
    if (marker == kAmf0Reference && value.objectValue()->auxiliaryData()->serialIndex() >= kMaxReferences) {
        // A u16 cannot reach the object: refused rather than pointing
        // at another one.
        m_outputError = true;
        return marker;
    }
    m_buffer.writeU8(uint32_t(marker));
    switch (marker) {
        case kAmf0Number:
            m_buffer.writeDouble(value.getNumber());
            break;
        case kAmf0Boolean:
            m_buffer.writeU8(value.booleanValue() ? 1 : 0);
            break;
        case kAmf0Reference:
            m_buffer.writeU16(uint32_t(value.objectValue()->auxiliaryData()->serialIndex()));
            break;
        case kAmf0Date: {
            const double time = dateTimeValue(value.objectValue());
            m_buffer.writeDouble(time);
            m_buffer.writeU16(uint32_t(dateTimezoneOffset(time)) & 0xFFFF);
            break;
        }
        case kAmf0XmlDocument:
            serializeXml(&value);
            break;
        case kAmf0TypedObject:
            serializeTypedObject(&value, depth);
            break;
        case kAmf0Object:
        case kAmf0EcmaArray:
        case kAmf0StrictArray:
            writeObject(value.objectValue(), marker, depth);
            break;
        default:
            break;
    }
    return marker;
}

void Amf0Serializer::writeObject(ScriptObject* object, int marker, int depth) {
    addReference(object);
    if (marker == kAmf0EcmaArray || marker == kAmf0StrictArray) {
        const int32_t length = object->getArrayLength();
        m_buffer.writeU32(uint32_t(length > 0 ? length : 0));
        if (marker == kAmf0StrictArray) {
            for (int32_t i = 0; i < length && !m_outputError; i++) {
                ZarvoString indexName("");
                indexName.appendInt(i, 10);
                ScriptMember* member = object->findMemberByName(indexName.c_str());
                if (member == nullptr || !isWrittenMember(member))
                    m_buffer.writeU8(kAmf0Undefined);
                else
                    writeAny(member->value, depth + 1);
            }
            return;
        }
    }
    writeMembersOfChain(object, depth);
    m_buffer.writeU16(0);
    m_buffer.writeU8(kAmf0ObjectEnd);
}

void Amf0Serializer::writeMembersOfChain(ScriptObject* object, int depth) {
    const bool caseSensitive = m_player->isCaseSensitive();
    // The object, then its prototypes: an inherited member is written unless
    // an object nearer the start already wrote a member of that name.
    ScriptObject* chain[ScriptObject::kMaxPrototypeWalk + 1];
    int chainLength = 0;
    for (ScriptObject* current = object;
         current != nullptr && chainLength <= ScriptObject::kMaxPrototypeWalk;) {
        chain[chainLength++] = current;
        ScriptMember* proto = current->getProto();
        current = proto != nullptr ? proto->value.atom().objectValue() : nullptr;
    }
    for (int level = 0; level < chainLength && !m_outputError; level++) {
        ScriptMemberIterator members(chain[level], false);
        while (ScriptMember* member = members.next()) {
            if (!isWrittenMember(member))
                continue;
            const ScriptAtom name = member->getName();
            bool hidden = false;
            for (int nearer = 0; nearer < level && !hidden; nearer++) {
                ScriptMember* same = chain[nearer]->findMember(name, caseSensitive);
                hidden = same != nullptr && isWrittenMember(same);
            }
            if (hidden)
                continue;
            ValueText text(m_player, name);
            if (!writeName(text.get()))
                return;
            writeAny(member->value, depth + 1);
        }
    }
}

bool Amf0Serializer::writeSharedObjectData(ScriptObject* data, bool remoteCopy) {
    addReference(data);
    bool wrote = false;
    ScriptMemberIterator members(data, false);
    while (ScriptMember* member = members.next()) {
        if (member->isEmpty() || holdsFunction(member->value))
            continue;
        const bool enumerable = (member->getFlags() & kMemberDontEnum) == 0;
        if (!enumerable && !member->value.atom().isUndefined())
            continue;
        ValueText name(m_player, member->getName());
        if (!writeName(name.get()))
            return wrote;
        writeAny(member->value, 1);
        m_buffer.writeU8(remoteCopy ? member->getSyncState() : 0);
        wrote = true;
    }
    return wrote;
}

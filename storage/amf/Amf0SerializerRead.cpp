// Reading AMF0 into legacy values.
#include <cstdio>

#include "legacy/DateObject.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoString.h"
#include "storage/amf/Amf0Serializer.h"

namespace {

// A text read from the buffer, freed at the end of the scope.
class ReadText {
public:
    explicit ReadText(char* text) : m_text(text) {}
    ~ReadText() { TXgc::systemFree(m_text); }
    ReadText(const ReadText&) = delete;
    ReadText& operator=(const ReadText&) = delete;
    const char* get() const { return m_text; }
    char* release() {
        char* text = m_text;
        m_text = nullptr;
        return text;
    }

private:
    char* m_text;
};

}  // namespace

int Amf0Serializer::readValue(ScriptAtom* out, bool clearAfter) {
    const int marker = readAny(out, 0);
    if (clearAfter)
        clearReferences();
    return marker;
}

int Amf0Serializer::readMember(char** name, ScriptAtom* out) {
    ReadText text(m_buffer.readString(TagRecordWriter::kShortString));
    const int marker = readAny(out, 0);
    *name = inputError() ? nullptr : text.release();
    return marker;
}

int Amf0Serializer::readAny(ScriptAtom* out, int depth) {
    // An input error reads as marker 0 (and a zero number).
    const int marker = int(m_buffer.readU8());
    const int version = m_player->getContentVersion();
    switch (marker) {
        case kAmf0Number:
            out->setDouble(m_player, m_buffer.readDouble());
            break;
        case kAmf0Boolean:
            out->setBool(m_buffer.readU8() != 0);
            break;
        case kAmf0String:
        case kAmf0LongString:
        case kAmf0MovieClip: {
            const int kind =
                marker == kAmf0LongString ? TagRecordWriter::kLongString : TagRecordWriter::kShortString;
            ReadText text(m_buffer.readString(kind));
            out->setCString(m_player, text.get(), version);
            break;
        }
        case kAmf0Null:
            out->setNull();
            break;
        case kAmf0Undefined:
        case kAmf0Unsupported:
            out->setUndefined();
            break;
        case kAmf0Reference: {
            const uint32_t index = m_buffer.readU16();
            if (!m_buffer.readError() && index < m_references.length())
                *out = ScriptAtom::ofObject(m_references.get(index));
            break;
        }
        case kAmf0Date: {
            const double time = m_buffer.readDouble();
            m_buffer.readU16();  // the writer's zone: the time is UTC already
            *out = ScriptAtom::ofObject(newDateObject(m_player, time));
            break;
        }
        case kAmf0XmlDocument:
            serializeXml(out);
            break;
        case kAmf0TypedObject:
            serializeTypedObject(out, depth);
            break;
        case kAmf0SwitchToAmf3:
            serializeAmf3Value(out);
            break;
        case kAmf0Object:
        case kAmf0EcmaArray:
        case kAmf0StrictArray:
            readObject(out, marker, depth);
            break;
        default:
            // Object end, record set and markers above 17 carry nothing.
            break;
    }
    return marker;
}

void Amf0Serializer::readObject(ScriptAtom* out, int marker, int depth) {
    if (depth >= kMaxDepth) {
        m_inputError = true;
        return;
    }
    ScriptObject* object = nullptr;
    uint32_t length = 0;
    if (marker == kAmf0Object || marker == kAmf0TypedObject) {
        object = m_player->newScriptObject(0);
        *out = ScriptAtom::ofObject(object);
        if (marker == kAmf0TypedObject) {
            // No security context registers classes yet: a typed object reads
            // as a plain Object from SWF 8 on.
            ReadText className(m_buffer.readString(TagRecordWriter::kShortString));
            if (m_player->getContentVersion() >= 8)
                m_player->initAsInstanceOf(object, "Object");
        } else {
            m_player->initAsInstanceOf(object, "Object");
        }
    } else {
        object = m_player->newArray(0);
        *out = ScriptAtom::ofObject(object);
        length = m_buffer.readU32();
        // The length is only a number: no room is made for it before the
        // elements are there.
        object->setArrayLength(length > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(length), true);
    }
    addReference(object);
    if (marker == kAmf0StrictArray) {
        for (uint32_t i = 0; i < length && !inputError(); i++) {
            ScriptAtom element;
            readAny(&element, depth + 1);
            if (inputError())
                break;
            ZarvoString name("");
            name.appendInt(int32_t(i), 10);
            storeMember(object, name.c_str(), element, 0);
        }
        return;
    }
    readMembersInto(object, depth);
}

void Amf0Serializer::readMembersInto(ScriptObject* object, int depth) {
    while (!inputError()) {
        ReadText name(m_buffer.readString(TagRecordWriter::kShortString));
        ScriptAtom value;
        const int marker = readAny(&value, depth + 1);
        if (marker == kAmf0ObjectEnd || inputError())
            return;
        storeMember(object, name.get(), value, 0);
    }
}

void Amf0Serializer::storeMember(ScriptObject* object, const char* name, ScriptAtom value, uint32_t flags) {
    const ScriptAtom memberName = m_player->cStringToStringAtom(name, m_player->getContentVersion());
    object->setMember(memberName, value, flags);
}

void Amf0Serializer::readSharedObjectData(ScriptObject* data, int32_t end, bool remoteCopy,
                                          bool* changesToSend) {
    addReference(data);
    while (!inputError() && m_buffer.position() < end) {
        ReadText name(m_buffer.readString(TagRecordWriter::kShortString));
        ScriptAtom value;
        const int marker = readAny(&value, 1);
        if (marker == kAmf0ObjectEnd || inputError())
            return;
        const uint32_t state = m_buffer.readU8();
        if (inputError())
            return;
        const ScriptAtom memberName =
            m_player->cStringToStringAtom(name.get(), m_player->getContentVersion());
        ScriptMember* member = data->setMember(memberName, value, 0);
        if (member != nullptr && (state & 3) != 0)
            member->setSyncState(1);
        if (remoteCopy && (state & 1) != 0 && changesToSend != nullptr)
            *changesToSend = true;
    }
}

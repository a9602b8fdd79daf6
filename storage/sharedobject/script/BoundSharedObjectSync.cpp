// The script class's remote synchronisation: property states, the change
// requests it sends, and the events of the server's messages applied to its
// data, reported with one "sync" event per message.
#include <cstring>

#include "memory/SystemMalloc.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/system/ScriptBridge.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "storage/sharedobject/RemoteSharedObjects.h"
#include "storage/sharedobject/script/BoundSharedObject.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace PlayerScript {

namespace {

// A remote call carries its handler name and at most 63 arguments.
constexpr uint32_t kMostCallValues = 64;

// Names a server may not call: the object's own operations and callbacks.
constexpr const char* kReservedHandlerNames[] = {"connect", "send",      "flush",       "close",
                                                 "getSize", "setFps",    "onSync",      "onStatus",
                                                 "data",    "deleteAll", "getDiskUsage"};

bool holdsFunction(Nerith::AvmCore* core, Nerith::TaggedValue value) {
    Nerith::Traits* functionType = core->builtinTraits().functionType;
    return Nerith::isObjectValue(value) && functionType != nullptr &&
           Nerith::scriptObjectOf(value)->traits()->subtypeof(functionType);
}

// A u16-length UTF-8 name of the message, interned; null past the end.
Nerith::String* readEventName(Nerith::AvmCore* core, TagRecordWriter& reader) {
    char* text = reader.readString(TagRecordWriter::kShortString);
    Nerith::String* name = reader.readError() ? nullptr : core->internStringUTF8(text);
    TXgc::systemFree(text);
    return name;
}

// One value: AMF3 behind marker 17 when the object and the message carry
// AMF3, else AMF0.
Nerith::TaggedValue readEventValue(Amf0ScriptReader& values, TagRecordWriter& reader, bool amf3) {
    const int32_t at = reader.position();
    if (amf3 && reader.readU8() == kAmf0SwitchToAmf3)
        return values.readAtom();
    reader.setPosition(at);
    uint8_t marker = 0;
    return values.readAmf0TaggedValue(marker);
}

void writeEventValue(Amf0ScriptWriter& values, TagRecordWriter& message, Nerith::TaggedValue value,
                     bool amf3) {
    if (amf3) {
        message.writeU8(kAmf0SwitchToAmf3);
        values.writeAtom(value);
    } else {
        values.writeAmf0ScriptValue(value);
    }
}

// {name, code, oldValue} for the sync event's list.
Nerith::ScriptInstance* changeInfo(Nerith::Toplevel* toplevel, Nerith::String* name, const char* code,
                                   const Nerith::TaggedValue* oldValue) {
    Nerith::AvmCore* core = toplevel->core();
    Nerith::ScriptInstance* info = toplevel->objectClass()->constructNoArguments();
    if (name != nullptr)
        toplevel->setPublicProperty(info->toValue(), core->internStringUTF8("name"),
                                    Nerith::stringValue(name));
    toplevel->setPublicProperty(info->toValue(), core->internStringUTF8("code"),
                                Nerith::stringValue(core->internStringUTF8(code)));
    if (oldValue != nullptr)
        toplevel->setPublicProperty(info->toValue(), core->internStringUTF8("oldValue"), *oldValue);
    return info;
}

}  // namespace

uint8_t BoundSharedObject::propertyState(const std::string& name) const {
    const auto found = m_propertyStates.find(name);
    return found != m_propertyStates.end() ? found->second : 0;
}

void BoundSharedObject::markPropertyDirty(const std::string& name) {
    m_propertyStates[name] |= kChanged;
}

uint32_t BoundSharedObject::remoteEncoding() const {
    return connection != nullptr ? connection->objectEncoding() : 3;
}

uint8_t BoundSharedObject::messageType() const {
    return remoteEncoding() > 2 ? kStreamingSharedObjectAmf3 : kStreamingSharedObjectAmf0;
}

int BoundSharedObject::writeRemoteChanges(TagRecordWriter& message) {
    SharedObjectObject* object = instance();
    Nerith::AvmCore* core = object->core();
    Nerith::ScriptInstance* data = object->dataObject();
    const bool amf3 = remoteEncoding() > 2;
    // One writer for the message: its values share its tables.
    Amf0ScriptWriter values(object->toplevel(), message, false);
    int written = 0;
    for (uint32_t index = data->nextNameIndex(0); index != 0; index = data->nextNameIndex(index)) {
        const Nerith::TaggedValue value = data->nextValue(index);
        if (holdsFunction(core, value))
            continue;
        const Nerith::UTF8Text name(core->valueToString(data->nextName(index)));
        const auto state = m_propertyStates.find(name.c_str());
        if (state == m_propertyStates.end() || state->second != kChanged)
            continue;
        state->second = kSent;
        const bool removal = value == Nerith::kUndefinedValue || value == Nerith::kNullObjectValue;
        const int32_t lengthAt = beginSharedObjectEvent(
            message, removal ? kSharedObjectEventRequestRemove : kSharedObjectEventRequestChange);
        message.writeString(name.c_str(), TagRecordWriter::kShortString);
        if (!removal)
            writeEventValue(values, message, value, amf3);
        endSharedObjectEvent(message, lengthAt);
        written++;
    }
    return written;
}

void BoundSharedObject::returnSentChanges() {
    for (auto& [name, state] : m_propertyStates) {
        if ((state & kSent) != 0) {
            state = kChanged;
            changesToSend = 1;
        }
    }
}

bool BoundSharedObject::dispatchStatus(const char* code, const char* level, const char* description,
                                       const char* details) {
    SharedObjectObject* object = instance();
    Nerith::AvmCore* core = object->core();
    const bool heard = object->hasEventListener(core->internStringUTF8("netStatus"));
    inHandler = 1;
    ScriptBridge::dispatchNetStatus(
        object, code, level, description != nullptr ? core->newStringUTF8(description) : nullptr,
        details != nullptr ? core->newStringUTF8(details) : nullptr, nullptr, {}, false);
    inHandler = 0;
    return heard;
}

void BoundSharedObject::sendArguments(const Nerith::TaggedValue* arguments, uint32_t count) {
    if (connection == nullptr)
        return;
    SharedObjectObject* object = instance();
    const bool amf3 = remoteEncoding() > 2;
    TagRecordWriter message;
    writeMessageHeader(message, nullptr);
    const int32_t lengthAt = beginSharedObjectEvent(message, kSharedObjectEventSendMessage);
    Amf0ScriptWriter values(object->toplevel(), message, false);
    for (uint32_t i = 0; i < count; i++) {
        // The handler name is always an AMF0 string, as the server reads it.
        if (i == 0)
            values.writeAmf0ScriptValue(arguments[i]);
        else
            writeEventValue(values, message, arguments[i], amf3);
    }
    endSharedObjectEvent(message, lengthAt);
    sendMessage(message);
}

void BoundSharedObject::callFromPayload(TagRecordWriter& reader, int32_t end, uint8_t type) {
    SharedObjectObject* object = instance();
    Nerith::Toplevel* toplevel = object->toplevel();
    const bool amf3 = type != kStreamingSharedObjectAmf0 && remoteEncoding() > 2;
    Nerith::TaggedValue values[kMostCallValues];
    uint32_t count = 0;
    Amf0ScriptReader reader0(toplevel, reader, end);
    uint8_t marker = 0;
    const Nerith::TaggedValue handler = reader0.readAmf0TaggedValue(marker);
    if (!Nerith::isStringValue(handler))
        return;
    while (count < kMostCallValues - 1 && reader.position() < end)
        values[count++] = readEventValue(reader0, reader, amf3);
    const Nerith::UTF8Text name(Nerith::stringOf(handler));
    for (const char* reserved : kReservedHandlerNames) {
        if (strcmp(name.c_str(), reserved) == 0)
            return;
    }
    Nerith::callPublicMethod(toplevel, object->get_client(), name.c_str(), count, values);
}

void BoundSharedObject::applySyncEvents(TagRecordWriter& reader, int32_t end, uint8_t type) {
    SharedObjectObject* object = instance();
    Nerith::Toplevel* toplevel = object->toplevel();
    Nerith::AvmCore* core = object->core();
    const bool amf3 = type != kStreamingSharedObjectAmf0 && remoteEncoding() > 2;
    Nerith::ArrayObject* changes = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    bool syncDue = false;
    bool acknowledged = false;
    Amf0ScriptReader values(toplevel, reader, end);
    const auto push = [&](Nerith::ScriptInstance* info) {
        const Nerith::TaggedValue entry = info->toValue();
        changes->push(&entry, 1);
    };
    while (reader.position() < end) {
        const uint8_t event = uint8_t(reader.readU8());
        const uint32_t length = reader.readU32();
        if (reader.readError() || length > uint32_t(end - reader.position()))
            break;
        const int32_t eventEnd = reader.position() + int32_t(length);
        if (awaitingUse != 0 && event != kSharedObjectEventUseSuccess) {
            reader.setPosition(eventEnd);
            continue;
        }
        // A failure inside an event (a value that cannot be read, a setter
        // that throws) ends that event only.
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll,
            [&] {
                Nerith::ScriptInstance* data = object->dataObject();
                switch (event) {
                    case kSharedObjectEventChange: {
                        Nerith::String* name = readEventName(core, reader);
                        if (name == nullptr)
                            return;
                        const Nerith::TaggedValue value = readEventValue(values, reader, amf3);
                        const std::string key = Nerith::UTF8Text(name).c_str();
                        const uint8_t state = propertyState(key);
                        if (data->hasNamedProperty(Nerith::stringValue(name))) {
                            const Nerith::TaggedValue old =
                                toplevel->getPublicProperty(data->toValue(), name);
                            push(changeInfo(toplevel, name, state != 0 ? "reject" : "change", &old));
                            if ((state & kSent) != 0)
                                acknowledged = true;
                        } else {
                            push(changeInfo(toplevel, name, "change", nullptr));
                        }
                        m_propertyStates.erase(key);
                        toplevel->setPublicProperty(data->toValue(), name, value);
                        modified = 1;
                        return;
                    }
                    case kSharedObjectEventSuccess:
                        modified = 1;
                        acknowledged = true;
                        if (length == 0)
                            syncDue = true;
                        while (reader.position() < eventEnd) {
                            Nerith::String* name = readEventName(core, reader);
                            if (name == nullptr)
                                return;
                            const std::string key = Nerith::UTF8Text(name).c_str();
                            if (!data->hasNamedProperty(Nerith::stringValue(name)))
                                continue;
                            const uint8_t state = propertyState(key);
                            if (state == (kSent | kChanged)) {
                                m_propertyStates[key] = kChanged;
                                // Changed again while in flight: it goes out
                                // with the next changes.
                                changesToSend = 1;
                            } else if (state == kSent) {
                                push(changeInfo(toplevel, name, "success", nullptr));
                                m_propertyStates.erase(key);
                                const Nerith::TaggedValue value =
                                    toplevel->getPublicProperty(data->toValue(), name);
                                if (value == Nerith::kUndefinedValue || value == Nerith::kNullObjectValue)
                                    data->deleteNamedProperty(Nerith::stringValue(name));
                            }
                        }
                        return;
                    case kSharedObjectEventSendMessage:
                        inHandler = 1;
                        callFromPayload(reader, eventEnd, type);
                        inHandler = 0;
                        return;
                    case kSharedObjectEventStatus: {
                        char* code = reader.readString(TagRecordWriter::kShortString);
                        char* level = reader.readString(TagRecordWriter::kShortString);
                        if (!reader.readError())
                            reportStatus(code, level);
                        TXgc::systemFree(code);
                        TXgc::systemFree(level);
                        acknowledged = true;
                        return;
                    }
                    case kSharedObjectEventClear:
                        object->setDataObject(toplevel->objectClass()->constructNoArguments());
                        m_propertyStates.clear();
                        push(changeInfo(toplevel, nullptr, "clear", nullptr));
                        modified = 1;
                        syncDue = true;
                        acknowledged = true;
                        return;
                    case kSharedObjectEventRemove: {
                        Nerith::String* name = readEventName(core, reader);
                        if (name == nullptr)
                            return;
                        const std::string key = Nerith::UTF8Text(name).c_str();
                        const bool wasSent = (propertyState(key) & kSent) != 0;
                        if (data->hasNamedProperty(Nerith::stringValue(name)) &&
                            data->deleteNamedProperty(Nerith::stringValue(name))) {
                            m_propertyStates.erase(key);
                            push(changeInfo(toplevel, name, "delete", nullptr));
                            if (wasSent)
                                acknowledged = true;
                        }
                        modified = 1;
                        return;
                    }
                    case kSharedObjectEventUseSuccess:
                        awaitingUse = 0;
                        syncDue = true;
                        acknowledged = true;
                        return;
                    default:
                        return;
                }
            },
            [&](Nerith::Exception* exception) {
                if (exception->hasFlag(Nerith::Exception::kNotCatchable))
                    core->throwException(exception);
            });
        reader.setPosition(eventEnd);
    }
    if (changes->getLengthValue() > 0 || syncDue) {
        dispatchSyncEvent(object, core->internStringUTF8("sync"), false, false, changes);
        if (isPersistentOnDevice())
            modified = 1;
    }
    if (acknowledged)
        awaitingAck = 0;
}

}  // namespace PlayerScript

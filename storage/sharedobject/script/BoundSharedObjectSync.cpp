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
    m_propertyStates[name] |= kSyncChanged;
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
        if (state == m_propertyStates.end() || state->second != kSyncChanged)
            continue;
        state->second = kSyncSent;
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
        if ((state & kSyncSent) != 0) {
            state = kSyncChanged;
            changesToSend = 1;
        }
    }
}

bool BoundSharedObject::dispatchStatus(const char* code, const char* level, const char* description,
                                       const char* details) {
    SharedObjectObject* object = instance();
    Nerith::AvmCore* core = object->core();
    const bool heard = object->hasEventListener(core->internStringUTF8("netStatus"));
    const uint8_t outer = inHandler;
    inHandler = 1;
    ScriptBridge::dispatchNetStatus(
        object, code, level, description != nullptr ? core->newStringUTF8(description) : nullptr,
        details != nullptr ? core->newStringUTF8(details) : nullptr, nullptr, {}, false);
    inHandler = outer;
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
    if (isReservedHandlerName(name.c_str()))
        return;
    Nerith::callPublicMethod(toplevel, object->get_client(), name.c_str(), count, values);
}

class BoundSharedObject::DataSyncEvents : public SyncEvents {
public:
    DataSyncEvents(BoundSharedObject& owner, TagRecordWriter& reader, int32_t end, uint8_t type)
        : m_owner(owner),
          m_object(owner.instance()),
          m_toplevel(m_object->toplevel()),
          m_core(m_object->core()),
          m_reader(reader),
          m_type(type),
          m_amf3(type != kStreamingSharedObjectAmf0 && owner.remoteEncoding() > 2),
          m_values(m_toplevel, reader, end),
          m_changes(Nerith::ArrayClass::ofToplevel(m_toplevel)->newArray()) {}

    void apply(uint8_t event, int32_t eventEnd, SyncOutcome& outcome) override {
        // A failure inside an event (a value that cannot be read, a setter
        // that throws) ends that event only.
        Nerith::tryCatch(
            m_core, Nerith::TryFrame::kCatchAll, [&] { applyToData(event, eventEnd, outcome); },
            [&](Nerith::Exception* exception) {
                if (exception->hasFlag(Nerith::Exception::kNotCatchable))
                    m_core->throwException(exception);
            });
    }

    bool report(bool syncDue) override {
        if (m_changes->getLengthValue() == 0 && !syncDue)
            return false;
        dispatchSyncEvent(m_object, m_core->internStringUTF8("sync"), false, false, m_changes);
        return true;
    }

private:
    void push(Nerith::ScriptInstance* info) {
        const Nerith::TaggedValue entry = info->toValue();
        m_changes->push(&entry, 1);
    }

    void applyToData(uint8_t event, int32_t eventEnd, SyncOutcome& outcome) {
        Nerith::ScriptInstance* data = m_object->dataObject();
        auto& states = m_owner.m_propertyStates;
        switch (event) {
            case kSharedObjectEventChange: {
                Nerith::String* name = readEventName(m_core, m_reader);
                if (name == nullptr)
                    return;
                const Nerith::TaggedValue value = readEventValue(m_values, m_reader, m_amf3);
                const std::string key = Nerith::UTF8Text(name).c_str();
                const uint8_t state = m_owner.propertyState(key);
                if (data->hasNamedProperty(Nerith::stringValue(name))) {
                    const Nerith::TaggedValue old = m_toplevel->getPublicProperty(data->toValue(), name);
                    push(changeInfo(m_toplevel, name, state != 0 ? "reject" : "change", &old));
                    if ((state & kSyncSent) != 0)
                        outcome.acknowledged = true;
                } else {
                    push(changeInfo(m_toplevel, name, "change", nullptr));
                }
                states.erase(key);
                m_toplevel->setPublicProperty(data->toValue(), name, value);
                m_owner.modified = 1;
                return;
            }
            case kSharedObjectEventSuccess:
                m_owner.modified = 1;
                outcome.acknowledged = true;
                if (m_reader.position() == eventEnd)
                    outcome.syncDue = true;
                while (m_reader.position() < eventEnd) {
                    Nerith::String* name = readEventName(m_core, m_reader);
                    if (name == nullptr)
                        return;
                    const std::string key = Nerith::UTF8Text(name).c_str();
                    if (!data->hasNamedProperty(Nerith::stringValue(name)))
                        continue;
                    const uint8_t state = m_owner.propertyState(key);
                    if (state == (kSyncSent | kSyncChanged)) {
                        states[key] = kSyncChanged;
                        // Changed again while in flight: it goes out with
                        // the next changes.
                        m_owner.changesToSend = 1;
                    } else if (state == kSyncSent) {
                        push(changeInfo(m_toplevel, name, "success", nullptr));
                        states.erase(key);
                        const Nerith::TaggedValue value =
                            m_toplevel->getPublicProperty(data->toValue(), name);
                        if (value == Nerith::kUndefinedValue || value == Nerith::kNullObjectValue)
                            data->deleteNamedProperty(Nerith::stringValue(name));
                    }
                }
                return;
            case kSharedObjectEventSendMessage:
                m_owner.callFromPayload(m_reader, eventEnd, m_type);
                return;
            case kSharedObjectEventClear:
                m_object->setDataObject(m_toplevel->objectClass()->constructNoArguments());
                states.clear();
                push(changeInfo(m_toplevel, nullptr, "clear", nullptr));
                m_owner.modified = 1;
                outcome.syncDue = true;
                outcome.acknowledged = true;
                return;
            case kSharedObjectEventRemove: {
                Nerith::String* name = readEventName(m_core, m_reader);
                if (name == nullptr)
                    return;
                const std::string key = Nerith::UTF8Text(name).c_str();
                const bool wasSent = (m_owner.propertyState(key) & kSyncSent) != 0;
                if (data->hasNamedProperty(Nerith::stringValue(name)) &&
                    data->deleteNamedProperty(Nerith::stringValue(name))) {
                    states.erase(key);
                    push(changeInfo(m_toplevel, name, "delete", nullptr));
                    if (wasSent)
                        outcome.acknowledged = true;
                }
                m_owner.modified = 1;
                return;
            }
            default:
                m_owner.applyConnectionEvent(event, m_reader, outcome);
                return;
        }
    }

    BoundSharedObject& m_owner;
    SharedObjectObject* m_object;
    Nerith::Toplevel* m_toplevel;
    Nerith::AvmCore* m_core;
    TagRecordWriter& m_reader;
    uint8_t m_type;
    bool m_amf3;
    // One reader for the message: its values share its tables.
    Amf0ScriptReader m_values;
    Nerith::ArrayObject* m_changes;
};

void BoundSharedObject::applySyncEvents(TagRecordWriter& reader, int32_t end, uint8_t type) {
    DataSyncEvents events(*this, reader, end, type);
    runSyncEvents(events, reader, end);
}

}  // namespace PlayerScript

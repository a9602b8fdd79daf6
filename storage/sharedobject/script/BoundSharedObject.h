// BoundSharedObject: the engine's shared object behind a script
// SharedObject instance. It keeps the instance, and its data section is the
// instance's data object, written and read with the script VM's codec.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "memory/RCMember.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

class SharedObjectObject;

class BoundSharedObject : public PlayerSharedObject {
public:
    BoundSharedObject(CorePlayer* player, ScriptObject* legacyObject, SharedObjectObject* instance);

    void* getScriptObject() const override;
    // The legacy "data" member, and with `fromClear` a new empty data
    // object for the instance.
    void resetData(bool fromClear) override;
    // The instance's encoding word, then each enumerable property that is no
    // function: its name and value, and a state byte.
    bool writeData(Amf0Serializer& serializer, bool clearAfter) override;
    // A section that cannot be read leaves the data empty.
    void readData(Amf0Serializer& serializer, int32_t end, bool clearAfter) override;
    // Script data keeps no owner links.
    void afterRead() override {}

    SharedObjectObject* instance() const;

    // ---- Remote synchronisation (BoundSharedObjectSync.cpp) ----
    // The state of a data property (0 when it has none).
    uint8_t propertyState(const std::string& name) const;
    // setDirty: the state gains bit 0 (the engine is told by the caller).
    void markPropertyDirty(const std::string& name);
    // The encoding a remote object's values travel in: its connection's,
    // else the connection default, 3.
    uint32_t remoteEncoding() const;
    uint8_t messageType() const override;
    int writeRemoteChanges(TagRecordWriter& message) override;
    void applySyncEvents(TagRecordWriter& reader, int32_t end, uint8_t messageType) override;
    void returnSentChanges() override;
    // "netStatus" on the instance; handled when it has a listener.
    bool dispatchStatus(const char* code, const char* level, const char* description,
                        const char* details) override;
    // send(): a message with event 6 carrying the arguments (the handler
    // name first), sent at once; nothing without a connection.
    void sendArguments(const Nerith::TaggedValue* arguments, uint32_t count);

private:
    // The events of one message applied to the instance's data.
    class DataSyncEvents;

    // The payload of a send-message event: the client's method of that
    // name, unless the name is one of the object's own.
    void callFromPayload(TagRecordWriter& reader, int32_t end, uint8_t messageType);

    TXgc::RCMember<Nerith::ScriptInstance> m_instance;
    // Property states by name (UTF-8): the names are plain text, so no
    // collected string is kept outside the collector.
    std::map<std::string, uint8_t> m_propertyStates;
};

// The list's record factory: the engine object of the instance that
// `scriptWrapper` wraps.
PlayerSharedObject* createSharedObjectRecord(CorePlayer* player, ScriptObject* legacy,
                                             ScriptObject* scriptWrapper);

}  // namespace PlayerScript

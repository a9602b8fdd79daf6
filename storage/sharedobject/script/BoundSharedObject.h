// BoundSharedObject: the engine's shared object behind a script
// SharedObject instance. It keeps the instance, and its data section is the
// instance's data object, written and read with the script VM's codec.
#pragma once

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

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_instance;
};

// The list's record factory: the engine object of the instance that
// `scriptWrapper` wraps.
PlayerSharedObject* createSharedObjectRecord(CorePlayer* player, ScriptObject* legacy,
                                             ScriptObject* scriptWrapper);

}  // namespace PlayerScript

// SharedObjectClass and SharedObjectObject: the class object of
// zarvo.net.SharedObject and its instances. An instance made by getLocal is
// bound: its legacy peer is the legacy object that stands for the engine's
// shared object (a BoundSharedObject, which points back to the instance),
// and it reaches the engine's operations through it. An instance made by
// script has no peer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "player/script/system/BoundEventDispatcherObject.h"
#include "storage/sharedobject/SharedObjectNative.h"

class CorePlayer;
class PlayerSharedObject;
class ScriptAtom;
class ScriptObject;

namespace PlayerScript {

class SharedObjectObject;

class SharedObjectClass : public Nerith::ClassClosure {
public:
    explicit SharedObjectClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the class's script slots (its constants) begin.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    Nerith::ScriptInstance* getLocal(Nerith::String* name, Nerith::String* localPath, bool secure);
    // SharedObjectRemote.cpp.
    Nerith::ScriptInstance* getRemote(Nerith::String* name, Nerith::String* remotePath,
                                      Nerith::TaggedValue persistence, bool secure);
    uint32_t get_defaultObjectEncoding() { return m_defaultObjectEncoding; }
    void set_defaultObjectEncoding(uint32_t value) { m_defaultObjectEncoding = value; }

    // A script text as a legacy string of the running content's version.
    static ScriptAtom legacyString(CorePlayer* player, Nerith::String* text);

private:
    // The object the legacy find native `findMethod` answers for the
    // identity in arguments[1 .. identityCount], else a new script object
    // bound to a new legacy object that `createMethod` registers under it
    // (arguments[0] becomes the wrapper it takes); Error `createError` when
    // the registration fails.
    SharedObjectObject* findOrCreate(CorePlayer* player, SharedObjectMethod findMethod,
                                     SharedObjectMethod createMethod, ScriptAtom* arguments,
                                     int32_t identityCount, int32_t createError);

    uint32_t m_defaultObjectEncoding = 3;
};

inline const uint32_t SharedObjectClass::kScriptSlotOffset = sizeof(SharedObjectClass);

class SharedObjectObject : public BoundEventDispatcherObject {
public:
    SharedObjectObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    Nerith::TaggedValue get_data();
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t value);
    Nerith::TaggedValue get_client();
    void set_client(Nerith::TaggedValue value);
    void setDirty(Nerith::String* propertyName);
    // The engine's operation `index` on the peer, its arguments and result
    // crossing through the bridge's conversions.
    Nerith::TaggedValue invoke(uint32_t index, Nerith::TaggedValue* args, uint32_t argc);
    // connect's operation: a NetConnection crosses as its connection bridge
    // (a legacy copy of it would be no connection), the parameters as
    // invoke converts them (SharedObjectRemote.cpp).
    Nerith::TaggedValue invokeConnect(Nerith::ScriptInstance* connection, Nerith::TaggedValue parameters);

    // ---- Engine side ----
    // What the constructor sets: the class's default encoding and an empty
    // data object.
    void initialize();
    Nerith::ScriptInstance* dataObject() const { return m_data; }
    void setDataObject(Nerith::ScriptInstance* data) { m_data.set(this, data); }
    // The encoding the data section is written in (not a connection's).
    uint32_t objectEncoding() const { return m_objectEncoding; }
    ScriptObject* boundLegacyObject() const { return legacyPeer(); }
    // The legacy object becomes the peer, under the legacy SharedObject
    // class number.
    void bind(ScriptObject* legacy);
    // The engine object behind the bound legacy object, or null.
    PlayerSharedObject* engineObject() const;
    CorePlayer* player() const;
    // send(): the arguments go out at once on a connected remote object
    // (SharedObjectRemote.cpp).
    void sendArguments(const Nerith::TaggedValue* arguments, uint32_t count);

private:
    // Error 2159 unless the instance is bound.
    void checkBound();
    // invoke with its arguments already legacy values.
    Nerith::TaggedValue invokeLegacy(uint32_t index, const ScriptAtom* arguments, uint32_t argc);

    uint32_t m_objectEncoding;
    TXgc::RCMember<Nerith::ScriptInstance> m_data;
    TXgc::RCMember<Nerith::ScriptInstance> m_client;
};

}  // namespace PlayerScript

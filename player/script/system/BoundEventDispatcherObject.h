// BoundEventDispatcherObject: the base of the script classes that front an
// implementation of the legacy object model (the updater, the product
// manager, the shared object; later the network classes). It remembers the
// content whose code made it, holds the legacy peer that does its work, and
// is the bridge both ways: calls from script into the peer's native
// methods (found by legacy class number and method index), and calls from
// the legacy layer back into script methods of the object or its client.
//
// Calls into the peer run in the peer's security context; values cross
// through the conversions of ScriptAtomConversions, deep when the subclass
// asks for it.
#pragma once

#include <cstdint>

#include "legacy/ScriptAtom.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

class ScriptObject;
class ScriptPlayer;
struct ScriptPlayerHandle;

namespace Nerith {
class ArrayObject;
}

namespace PlayerScript {

class BoundEventDispatcherObject : public EventDispatcherObject {
public:
    // The content of the running code is kept (through its counted handle);
    // none when no content's code runs.
    BoundEventDispatcherObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~BoundEventDispatcherObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The content that was running at construction while it lives; null
    // once it is gone or when there was none.
    ScriptPlayer* content() const;

    // ---- The legacy peer ----
    ScriptObject* legacyPeer() const { return m_legacyPeer; }
    void setLegacyPeer(ScriptObject* peer) { m_legacyPeer = peer; }
    int32_t legacyClassNumber() const { return m_legacyClassNumber; }
    void setLegacyClassNumber(int32_t number) { m_legacyClassNumber = number; }
    bool convertsDeeply() const { return m_deepConversion != 0; }
    void setConvertsDeeply(bool deep) { m_deepConversion = deep ? 1 : 0; }

    // Makes the peer by constructing the legacy global `constructorName`
    // (on the global object, or on the object the global `receiverGlobal`
    // holds) with the arguments; the peer stays none when that gives no
    // object.
    void createLegacyPeer(const char* constructorName, int32_t classNumber, const Nerith::TaggedValue* args,
                          uint32_t argc, const char* receiverGlobal = nullptr);

    // ---- Calls into the peer ----
    // The peer's native method `index` of the class number with the
    // arguments; its result converted deeply. Undefined without a peer.
    Nerith::TaggedValue invoke(uint32_t index, const Nerith::TaggedValue* args, uint32_t argc);
    // invoke with the elements of an array as the arguments.
    Nerith::TaggedValue invokeWithArgsArray(uint32_t index, Nerith::ArrayObject* args);
    // Sets the peer's member of that name to the converted value.
    void setPeerMember(const char* name, Nerith::TaggedValue value);

    // ---- Calls back from the legacy layer ----
    // Calls the script method `methodName` of the client (this object when
    // none) with the converted arguments; true when such a method exists
    // and returned. `result`, when given, receives the converted result
    // (undefined when nothing was called). A script error in the method
    // becomes an "asyncError" event 2095 on this object.
    virtual bool bridgeCallback(const char* methodName, const ScriptAtom* args, uint32_t argc,
                                Nerith::ScriptInstance* client, ScriptAtom* result);

protected:
    // One legacy value of an argument, deep or shallow as this object says.
    ScriptAtom legacyArgument(Nerith::TaggedValue value);

private:
    // Pushes the converted arguments on the player's legacy stack, the first
    // argument ending on top.
    void pushArguments(const Nerith::TaggedValue* args, uint32_t argc);

    ScriptPlayerHandle* m_contentHandle = nullptr;
    TXgc::RCMember<ScriptObject> m_legacyPeer;
    int32_t m_legacyClassNumber = -1;
    uint8_t m_deepConversion = 0;
};

}  // namespace PlayerScript

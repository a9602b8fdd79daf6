// BoundNetStreamEngine: the engine of a script NetStream. Its statuses are
// NetStatus events of the stream object; the commands the server sends the
// stream are read into script values: "onStatus" becomes a status event
// (after the engine's own bookkeeping), "_result" and "_error" answer the
// stream's numbered calls, any other name calls the client's method. Data
// messages call the client's handlers when their time comes.
#pragma once

#include "net/stream/NetStreamEngine.h"
#include "vm/values/TaggedValue.h"

class ScriptNetConnection;

namespace Nerith {
class ArrayObject;
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class NetStreamObject;

class BoundNetStreamEngine final : public NetStreamEngine {
public:
    BoundNetStreamEngine(ScriptNetConnection* connection, NetStreamObject* object);

    void dispatchStatus(const char* code, const char* level, const char* description) override;
    void dispatchRender() override;
    void receiveCommand(const MediaMessage& message) override;
    void receiveDataMessage(const MediaMessage& message) override;

    NetStreamObject* object() const { return m_object; }
    // The connection while the stream has one.
    ScriptNetConnection* scriptConnection() const;

private:
    // The body's values, or null (an AMF3 form without its leading 0).
    Nerith::ArrayObject* valuesOf(const MediaMessage& message);
    void receiveStatus(Nerith::ScriptInstance* info);
    // Calls the client's method of that name with values 3 on (commands)
    // or 1 on (data); false when there was none or it threw.
    bool callClient(Nerith::String* name, Nerith::ArrayObject* values, uint32_t first, Nerith::TaggedValue* answer);

    NetStreamObject* m_object;
};

}  // namespace PlayerScript

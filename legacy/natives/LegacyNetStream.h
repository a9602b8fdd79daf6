// LegacyNetStream: the engine of a legacy NetStream object (class 2101) on
// a legacy NetConnection to a streaming server, or to null (then it plays
// files and downloads progressively, LegacyNullConnectionLink). Its
// statuses go to the
// object's "onStatus" (an error no handler took goes on to the
// connection's "onStatus"); the server's commands to
// the stream are read as AMF0: "onStatus" after the engine's own
// bookkeeping, "_result" and "_error" to the responder of a numbered call,
// any other name to the object's method of that name (answered when the
// server numbered it). Data messages call the object's handlers when their
// time comes.
#pragma once

#include <string>

#include "net/stream/NetStreamEngine.h"

class CorePlayer;
class LegacyNetConnection;
class ScriptAtom;
class ScriptObject;

class LegacyNetStream final : public NetStreamEngine {
public:
    // `object` is the stream's legacy object (its native data will be this
    // engine). The NetConnection object of `connection` hears, in its
    // "onStatus", the errors the stream's own handler left.
    LegacyNetStream(CorePlayer* player, LegacyNetConnection* connection, ScriptObject* object);
    bool isLegacyStream() const override { return true; }

    // The engine of an object of kind 16 whose engine is a legacy one, or null.
    static LegacyNetStream* of(ScriptObject* object);

    CorePlayer* player() const { return m_player; }
    ScriptObject* object() const { return m_object; }
    // The connection while the stream has one.
    LegacyNetConnection* legacyConnection() const;

    void dispatchStatus(const char* code, const char* level, const char* description) override;
    void receiveCommand(const MediaMessage& message) override;
    void receiveDataMessage(const MediaMessage& message) override;
    // The object's own "seek" method, with the time in seconds.
    void seekScriptTo(double seconds) override;

    // Hands `info` to the object's "onStatus" (level "error" read from its
    // "level"); an error no handler took goes to the connection's
    // "onStatus". 1 when a handler answered true, else 0.
    int dispatchStatusInfo(ScriptAtom info);
    // The object's own method of that name with the arguments, when it has
    // one, under the object's context.
    void callHandler(const char* name, const ScriptAtom* arguments, int32_t count);

private:
    void receiveStatus(ScriptObject* info);
    bool hasMethod(ScriptObject* target, const char* name) const;

    CorePlayer* m_player;
    ScriptObject* m_object;
};

// ScriptRemotingConnection: a batch of remote calls of a script
// NetConnection to an http: or https: gateway. Its answers reach script:
// a target "/N/onResult" or "/N/onStatus" goes to the Responder of call N,
// a target without "/" is a method of the connection's client, and a
// status is a "netStatus" event of the connection.
#pragma once

#include "net/stream/connection/RemotingConnection.h"

class ScriptNetConnection;

class ScriptRemotingConnection final : public RemotingConnection {
public:
    ScriptRemotingConnection(const char* url, CorePlayer* player, ScriptObject* client,
                             ScriptNetConnection* connection);

    void sendStatus(const char* level, const char* code, const char* description, const char* details) override;
    bool deliver(const char* target, ScriptAtom value, bool isMessage, bool mustUnderstand) override;

private:
    ScriptNetConnection* m_connection;
};

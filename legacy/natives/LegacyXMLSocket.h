// The record of a legacy XML socket object (class 400): the transport it
// reads (none until one connects it; so far only the stand-in that tests
// feed) and the framing every XML socket shares.
#pragma once

#include <cstdint>
#include <memory>

#include "net/SocketTransport.h"
#include "net/XMLSocketFraming.h"

class CorePlayer;
class ScriptObject;

struct LegacyXMLSocketRecord {
    std::unique_ptr<SocketTransport> transport;
    XMLSocketFraming framing;
};

// The record of a legacy XML socket object, or null.
LegacyXMLSocketRecord* legacyXMLSocketOf(ScriptObject* object);
// `count` received bytes are ready in the socket's transport: they are read
// and each message they complete goes to the object's "onData" as a string.
// Nothing without a transport.
void legacyXMLSocketBytesAvailable(CorePlayer* player, ScriptObject* socket, uint32_t count);

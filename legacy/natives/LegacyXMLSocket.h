// The record of a legacy XML socket object (class 400): its connection (the
// endpoint registry owns it), the security check a connect waits for, the
// framing every XML socket shares, and the deadline of a connect in
// progress. The record is the object's native data: it goes with the
// object, cutting its connection and check loose.
//
// A connect is reported once through "onConnect": true when the connection
// opens; false at the second failure (a refused check or a failed connect
// counts once) or when the deadline passes, which the idle pass sweeps.
#pragma once

#include <cstdint>
#include <string>

#include "net/XMLSocketFraming.h"

class CorePlayer;
class LegacyXMLSocketConnection;
class ScriptObject;
class UrlAccessCheck;

struct LegacyXMLSocketRecord {
    LegacyXMLSocketRecord(CorePlayer* player, ScriptObject* object);
    ~LegacyXMLSocketRecord();
    LegacyXMLSocketRecord(const LegacyXMLSocketRecord&) = delete;
    LegacyXMLSocketRecord& operator=(const LegacyXMLSocketRecord&) = delete;

    // Ends the connection and the check quietly.
    void dropConnection();

    CorePlayer* player;
    ScriptObject* object;
    LegacyXMLSocketConnection* connection = nullptr;
    UrlAccessCheck* pendingCheck = nullptr;
    XMLSocketFraming framing;
    std::string host;
    int32_t port = 0;
    // The connect being reported, its deadline on the player's clock.
    bool armed = false;
    bool failedOnce = false;
    int32_t deadline = 0;
};

// The "timeout" member's bounds and default, in milliseconds.
constexpr int32_t kLegacySocketMinTimeoutMs = 250;
constexpr int32_t kLegacySocketMaxTimeoutMs = 600000;
constexpr int32_t kLegacySocketDefaultTimeoutMs = 20000;

// The record of a legacy XML socket object, or null.
LegacyXMLSocketRecord* legacyXMLSocketOf(ScriptObject* object);
// Received bytes: each message they complete goes to the object's
// "onData" as a string.
void legacyXMLSocketReceived(LegacyXMLSocketRecord* record, const uint8_t* bytes, size_t count);
// Reports the connect (see above); nothing while the player closes.
void reportLegacyConnect(LegacyXMLSocketRecord* record, bool success);
// The idle pass: connects whose deadline passed are given up and reported.
void sweepLegacyXMLSockets(CorePlayer* player);

// Remote shared objects: the methods of the shared-object entry that find,
// create, connect, send on and pace them, and the connection's side: the
// messages it hands in and its loss. The message body (big-endian): for
// types 15 and 16 a lead byte 0, the name (u16 length), version, flags
// and reserved word (u32 each), then events: a type byte, a u32 length and
// the payload.
#pragma once

#include <cstdint>

#include "player/util/ZarvoString.h"

class CorePlayer;
class NetConnectionCore;
class PlayerSharedObject;
class ScriptAtom;
class ScriptObject;
class SharedObjectList;
class TagRecordWriter;

enum SharedObjectEventType : uint8_t {
    kSharedObjectEventUse = 1,
    kSharedObjectEventRelease = 2,
    kSharedObjectEventRequestChange = 3,
    kSharedObjectEventChange = 4,
    kSharedObjectEventSuccess = 5,
    kSharedObjectEventSendMessage = 6,
    kSharedObjectEventStatus = 7,
    kSharedObjectEventClear = 8,
    kSharedObjectEventRemove = 9,
    kSharedObjectEventRequestRemove = 10,
    kSharedObjectEventUseSuccess = 11,
};

// An event's type and a length placeholder; answers where the length goes.
int32_t beginSharedObjectEvent(TagRecordWriter& message, uint8_t type);
// Fills in the length of the event begun at `lengthAt`.
void endSharedObjectEvent(TagRecordWriter& message, int32_t lengthAt);

// Names a server's send-message event may not call: the shared object's
// own operations and callbacks.
bool isReservedHandlerName(const char* name);

// The part of `text` that starts with "rtmp", "rtmps" or "rtmpt" and "://",
// up to its first "?"; a later such part after that "?" wins. A text
// without one is used whole.
void extractRtmpUri(const char* text, ZarvoString& out);

// ---- Methods of the shared-object entry ----
// 203 (name, remote URI, persistence, secure): the listed object's legacy
// object, or null.
void findRemoteSharedObject(CorePlayer* player, int32_t argc, const ScriptAtom* argv, ScriptAtom* result);
// 303 (script wrapper, name, remote URI, persistence, secure), and 205
// (legacy object, name, remote URI, persistence, secure) with no wrapper:
// creates the object `legacy` stands for; true when made.
void createRemoteSharedObject(CorePlayer* player, ScriptObject* legacy, ScriptObject* scriptWrapper,
                              int32_t argc, const ScriptAtom* argv, ScriptAtom* result);
// 0 (connection, parameters): true once the use request went out.
void connectRemoteSharedObject(PlayerSharedObject& object, int32_t argc, const ScriptAtom* argv,
                               ScriptAtom* result);
// 1 (handler name, arguments): a send-message event with every argument
// in order, sent at once; nothing without a connection.
void sendRemoteArguments(PlayerSharedObject& object, int32_t argc, const ScriptAtom* argv);
// 5 (frames per second): the sending pace, then what is pending goes out.
void setRemoteFrameRate(PlayerSharedObject& object, double framesPerSecond);

// ---- The connection's side ----
// One incoming message; messages for no listed object of this connection,
// or with a bad lead byte, are dropped.
void handleSharedObjectMessage(SharedObjectList& list, uint8_t type, const uint8_t* bytes, int32_t length,
                               NetConnectionCore* connection);
void clearSyncStateOfConnection(SharedObjectList& list, NetConnectionCore* connection);

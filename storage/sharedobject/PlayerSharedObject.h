// PlayerSharedObject: the engine side of one shared object: its key, the
// paths of its file, its flags and the legacy object that stands for it
// (whose "data" member holds what persists). The script class's engine side
// (the SharedObject class) derives from it and overrides its data and event
// operations; this class serves legacy objects.
//
// It is a root of the collector: its legacy object (and so the data tree)
// stays alive while the object is listed, until it is closed or the player
// is torn down.
#pragma once

#include <cstdint>
#include <vector>

#include "legacy/ScriptAtom.h"
#include "memory/GCRoot.h"
#include "memory/RCMember.h"
#include "player/util/ZarvoString.h"

class Amf0Serializer;
class CorePlayer;
class NetConnectionCore;
class TagRecordWriter;
class ScriptObject;
class SharedObjectList;
struct ScriptMember;

// Legacy object kinds of shared objects.
constexpr uint8_t kObjectKindSharedObject = 19;
constexpr uint8_t kObjectKindSharedObjectData = 20;

class PlayerSharedObject : public TXgc::GCRoot {
public:
    enum Flags : uint16_t {
        kPersistentOnDevice = 1,
        kPersistentOnServer = 2,
        kLocalOnly = 4,
        kSecure = 8,
    };
    // The storage limit answers: no limit, or nothing allowed.
    static constexpr int32_t kNoLimit = -2;
    static constexpr int32_t kNothingAllowed = -1;

    PlayerSharedObject(CorePlayer* player, ScriptObject* legacyObject);
    // Unlinks the object (dispose without the flush).
    ~PlayerSharedObject() override;

    // ---- Virtual operations (the script class overrides 3 to 10) ----
    // Releases the object: a device-persistent one is flushed first (not
    // while the heap aborts or the content is in error); the data tree is
    // unlinked and the object leaves the list.
    virtual void dispose();
    // The script object, or null here; its presence selects the script-VM
    // serializer and the snapshot rule.
    virtual void* getScriptObject() const;
    // Gives "data" a new empty object.
    virtual void resetData(bool fromClear);
    // Calls the legacy object's method of that name; true when one ran.
    virtual bool callHandler(const char* name, ScriptAtom* arguments, int count);
    // The data section of the file image; answers whether a property was
    // written.
    virtual bool writeData(Amf0Serializer& serializer, bool clearAfter);
    virtual void readData(Amf0Serializer& serializer, int32_t end, bool clearAfter);
    virtual void afterRead();
    // Passes {code, level, description, details} to "onStatus"; true when
    // a handler took it.
    virtual bool dispatchStatus(const char* code, const char* level, const char* description,
                                const char* details);

    // ---- Remote synchronisation (legacy data in LegacyDataSync.cpp; the
    // script class overrides the virtual ones for its data) ----
    // The state byte of a data property: bit 0 changed here and not sent,
    // bit 1 sent and not yet acknowledged.
    enum SyncState : uint8_t { kSyncChanged = 1, kSyncSent = 2 };
    // What the events of one incoming message came to.
    struct SyncOutcome {
        // "onSync" is due even with an empty change list.
        bool syncDue = false;
        // An event answered what was sent: the next changes may go out.
        bool acknowledged = false;
    };
    // The events of one incoming message applied to one data model: the
    // legacy data tree here, the script object's data in the script class.
    class SyncEvents {
    public:
        virtual ~SyncEvents() = default;
        // One event whose payload runs from the reader's position to
        // `eventEnd`; events the model does not know go to
        // applyConnectionEvent.
        virtual void apply(uint8_t event, int32_t eventEnd, SyncOutcome& outcome) = 0;
        // "onSync" with the change list, when it holds an entry or
        // `syncDue`; answers whether it was called.
        virtual bool report(bool syncDue) = 0;
    };
    // Appends a change request for every property changed and not yet sent
    // (those become "sent"); answers how many events were written.
    virtual int writeRemoteChanges(TagRecordWriter& message);
    // Applies the events of one message from `reader`'s position up to
    // `end` to the data (through runSyncEvents, with the model's
    // SyncEvents kept on the stack, where the collector sees what it
    // holds); `messageType` 15 and 16 carry AMF3 values.
    virtual void applySyncEvents(TagRecordWriter& reader, int32_t end, uint8_t messageType);
    // Every property in state "sent" returns to "changed".
    virtual void returnSentChanges();
    // The frame of every message: each event is framed by its type and
    // length, everything but "use success" is skipped until the use is
    // answered, and an object closed meanwhile is released only after the
    // message.
    void runSyncEvents(SyncEvents& events, TagRecordWriter& reader, int32_t end);
    // The events that touch no data: status and use success; false for
    // any other.
    bool applyConnectionEvent(uint8_t event, TagRecordWriter& reader, SyncOutcome& outcome);

    // ---- Operations ----
    // Writes the data when it changed (or when room is asked for): false
    // when the object has no file, no path, passes the limit or the write
    // failed (the stored file is then unchanged).
    bool flush(double minimumDiskSpace, bool skipLimit);
    // The file image's length, or 0 when no property would be written.
    int32_t getSize();
    void clear();
    // Disposes and deletes the object; deferred (closeRequested) while a
    // handler of the object runs.
    void close();
    // A change to the data: the member's state is marked changed (bit 0),
    // and so are the members that lead to its object from "data"; the
    // object counts as changed. Null (or the legacy object): a change
    // without a member.
    void markChanged(ScriptObject* object, ScriptMember* member);
    // Modified when persistent on the device, changes to send when not
    // local-only.
    void noteChange();
    // Objects with a script object notice changes to their data only here:
    // the file image is built and compared with the one kept from the last
    // snapshot; a difference sets `modified`.
    void takeSnapshot();

    // ---- Remote objects (RemoteSharedObject.cpp) ----
    // Sends the pending changes: at once with `force`, else once
    // `syncInterval` has passed on the connection's clock; never while an
    // acknowledgement is awaited.
    void sendChanges(bool force);
    // Flushes a device copy, sends what is pending and the release, and
    // drops the connection (nothing while the heap aborts or the content
    // is in error).
    void release();
    // The connection is dropped; changes sent and not acknowledged are
    // pending again.
    void clearSyncState();
    // The status through dispatchStatus; an unhandled "error" goes on to
    // `via` when given (a connection not yet the object's), else to the
    // object's connection.
    void reportStatus(const char* code, const char* level, NetConnectionCore* via = nullptr);
    // The type of the messages the object sends: 19 (AMF0) here; the script
    // class answers 16 (AMF3, with a lead byte) for its AMF3 encoding.
    virtual uint8_t messageType() const;
    // The lead byte of types 15 and 16, the name (and the suffix), version,
    // flags and reserved word.
    void writeMessageHeader(TagRecordWriter& message, const char* nameSuffix) const;
    // Sends the bytes on the connection with its clock as the time stamp.
    void sendMessage(const TagRecordWriter& message);

    // ---- Fields ----
    CorePlayer* player() const { return m_player; }
    SharedObjectList& list() const;
    ScriptObject* legacyObject() const { return m_legacyObject; }
    ScriptObject* dataObject() const;
    bool isPersistentOnDevice() const { return (flags & kPersistentOnDevice) != 0; }
    bool isLocalOnly() const { return (flags & kLocalOnly) != 0; }
    bool isSecure() const { return (flags & kSecure) != 0; }

    ZarvoString key;
    ZarvoString name;
    ZarvoString remoteUri;
    ZarvoString fullPath;
    ZarvoString oldLocationFile;
    ZarvoString filePath;
    ZarvoString existingFile;
    ZarvoString oldDomainFolder;
    ZarvoString domainFolder;
    NetConnectionCore* connection = nullptr;
    // Milliseconds on the connection's clock; infinity stops timed sending.
    double lastSyncTime = 0;
    double syncInterval = 0;
    uint32_t version = 0;
    uint32_t reservedWord = 0;
    ZarvoString contentUrl;
    PlayerSharedObject* next = nullptr;
    int32_t sequenceNumber = 0;
    uint8_t awaitingAck = 0;
    uint16_t flags = 0;
    uint8_t awaitingUse = 1;
    uint8_t modified = 0;
    uint8_t changesToSend = 0;
    uint8_t inHandler = 0;
    uint8_t closeRequested = 0;
    // The application's own objects are written through its file manager,
    // at their old location.
    bool applicationContext = false;
    bool listed = false;

private:
    CorePlayer* m_player;
    // The file image of the last snapshot (plain bytes).
    std::vector<uint8_t> m_snapshot;
    TXgc::RCMember<ScriptObject> m_legacyObject;
};

// The remote side of PlayerSharedObject: the sending pace, release, the
// sync state a lost connection hands back, the message frame and the frame
// of incoming events. The property states and the events' effect on the
// data belong to the data model: LegacyDataSync.cpp for legacy data trees,
// the script class for its data.
#include <cmath>
#include <cstring>

#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "player/CorePlayer.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/RemoteSharedObjects.h"

uint8_t PlayerSharedObject::messageType() const {
    return kStreamingSharedObjectAmf0;
}

void PlayerSharedObject::writeMessageHeader(TagRecordWriter& message, const char* nameSuffix) const {
    if (messageType() != kStreamingSharedObjectAmf0)
        message.writeU8(0);
    ZarvoString fullName(name.text());
    if (nameSuffix != nullptr)
        fullName.append(nameSuffix);
    message.writeString(fullName.c_str(), TagRecordWriter::kShortString);
    message.writeU32(version);
    message.writeU32(flags);
    message.writeU32(reservedWord);
}

void PlayerSharedObject::sendMessage(const TagRecordWriter& message) {
    connection->sendMessage(NetConnectionCore::kCommandChannel, messageType(), message.data(),
                            message.position(), uint32_t(int64_t(connection->currentTimeMs())));
}

void PlayerSharedObject::sendChanges(bool force) {
    if (changesToSend == 0 || connection == nullptr || awaitingAck != 0)
        return;
    if (!force) {
        const double now = connection->currentTimeMs();
        if (std::isinf(syncInterval) || lastSyncTime + syncInterval > now)
            return;
        lastSyncTime = now;
    }
    TagRecordWriter message;
    writeMessageHeader(message, nullptr);
    const int written = writeRemoteChanges(message);
    changesToSend = 0;
    if (written > 0) {
        sendMessage(message);
        awaitingAck = 1;
    }
}

void PlayerSharedObject::release() {
    if (TXgc::GCHeap::isAborting() || m_player->contentError())
        return;
    if (isPersistentOnDevice())
        flush(0, false);
    if (isLocalOnly())
        return;
    sendChanges(true);
    if (connection == nullptr)
        return;
    TagRecordWriter message;
    writeMessageHeader(message, nullptr);
    message.writeU8(kSharedObjectEventRelease);
    message.writeU32(0);
    sendMessage(message);
    clearSyncState();
}

void PlayerSharedObject::clearSyncState() {
    connection = nullptr;
    returnSentChanges();
}

void PlayerSharedObject::reportStatus(const char* code, const char* level, NetConnectionCore* via) {
    NetConnectionCore* target = via != nullptr ? via : connection;
    if (!dispatchStatus(code, level, nullptr, nullptr) && target != nullptr && strcmp(level, "error") == 0)
        target->forwardStatus(code, level);
}

void PlayerSharedObject::runSyncEvents(SyncEvents& events, TagRecordWriter& reader, int32_t end) {
    // A close asked for by a handler (onStatus, onSync, a setter, a called
    // method) waits for the next frame: the object is still in use here.
    const uint8_t outer = inHandler;
    inHandler = 1;
    SyncOutcome outcome;
    while (reader.position() < end) {
        const uint8_t event = uint8_t(reader.readU8());
        const uint32_t length = reader.readU32();
        if (reader.readError() || length > uint32_t(end - reader.position()))
            break;
        const int32_t eventEnd = reader.position() + int32_t(length);
        if (awaitingUse == 0 || event == kSharedObjectEventUseSuccess)
            events.apply(event, eventEnd, outcome);
        reader.setPosition(eventEnd);
    }
    if (events.report(outcome.syncDue) && isPersistentOnDevice())
        modified = 1;
    if (outcome.acknowledged)
        awaitingAck = 0;
    inHandler = outer;
}

bool PlayerSharedObject::applyConnectionEvent(uint8_t event, TagRecordWriter& reader, SyncOutcome& outcome) {
    switch (event) {
        case kSharedObjectEventStatus: {
            char* code = reader.readString(TagRecordWriter::kShortString);
            char* level = reader.readString(TagRecordWriter::kShortString);
            if (!reader.readError())
                reportStatus(code, level);
            TXgc::systemFree(code);
            TXgc::systemFree(level);
            outcome.acknowledged = true;
            return true;
        }
        case kSharedObjectEventUseSuccess:
            awaitingUse = 0;
            outcome.syncDue = true;
            outcome.acknowledged = true;
            return true;
        default:
            return false;
    }
}

// The remote side of PlayerSharedObject: the sending pace, release, the
// sync state a lost connection hands back, and the message frame. The
// property states and the events themselves belong to the data model: the
// script class builds them over its data; legacy data trees do not sync yet.
#include <cmath>
#include <cstring>

#include "memory/GCHeap.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "player/CorePlayer.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/RemoteSharedObjects.h"
#include "vm/core/NotBuiltYet.h"

int PlayerSharedObject::writeRemoteChanges(TagRecordWriter&) {
    Nerith::notBuiltYet("remote shared objects of legacy objects");
}

void PlayerSharedObject::applySyncEvents(TagRecordWriter&, int32_t, uint8_t) {
    Nerith::notBuiltYet("remote shared objects of legacy objects");
}

void PlayerSharedObject::returnSentChanges() {
    Nerith::notBuiltYet("remote shared objects of legacy objects");
}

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

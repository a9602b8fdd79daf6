// Remote synchronisation of legacy data trees: each member of "data" keeps
// its sync state in its state byte; change requests are written with the
// legacy AMF0 codec (its reference table cleared after each event), and the
// server's events change the members and report through the legacy
// object's "onSync" with an Array of info objects.
#include "legacy/RCScriptAtom.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "player/CorePlayer.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/sharedobject/LegacyDataTracking.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/RemoteSharedObjects.h"

namespace {

// A remote call carries its handler name and at most 63 arguments.
constexpr int kMostCallArguments = 63;

bool isFunctionValue(ScriptAtom value) {
    ScriptObject* object = value.objectValue();
    return object != nullptr && object->isFunction();
}

// The members a change request may carry: enumerable ones, and hidden
// ones that hold undefined (a removal), never functions.
bool isSyncedMember(const ScriptMember* member) {
    if (member->isEmpty() || isFunctionValue(member->value))
        return false;
    return (member->getFlags() & kMemberDontEnum) == 0 || member->value.atom().isUndefined();
}

// A text made with systemMalloc, freed at the end of the scope.
class OwnedText {
public:
    explicit OwnedText(char* text) : m_text(text) {}
    ~OwnedText() { TXgc::systemFree(m_text); }
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    const char* get() const { return m_text; }

private:
    char* m_text;
};

// The events of one message applied to the legacy data tree. Values are
// read by one legacy codec for the whole message, so references between
// events resolve.
class LegacySyncEvents : public PlayerSharedObject::SyncEvents {
public:
    LegacySyncEvents(PlayerSharedObject& owner, TagRecordWriter& reader, int32_t end)
        : m_owner(owner),
          m_player(owner.player()),
          m_reader(reader),
          m_values(reader.data(), end, owner.player(), false) {
        m_changes.setObject(m_player->newArrayObject(0));
    }

    void apply(uint8_t event, int32_t eventEnd, PlayerSharedObject::SyncOutcome& outcome) override {
        TagRecordWriter& in = m_values.buffer();
        in.setPosition(m_reader.position());
        ScriptObject* data = m_owner.dataObject();
        switch (event) {
            case kSharedObjectEventChange: {
                ScriptAtom name;
                if (data == nullptr || !readName(&name))
                    return;
                RCScriptAtom value;
                ScriptAtom read;
                m_values.readValue(&read, false);
                if (m_values.inputError())
                    return;
                value.assign(read);
                ScriptMember* member = data->findMember(name, m_player->isCaseSensitive());
                if (member != nullptr) {
                    const uint8_t state = member->getSyncState();
                    push(name, state != 0 ? "reject" : "change", &member->value);
                    if ((state & PlayerSharedObject::kSyncSent) != 0)
                        outcome.acknowledged = true;
                } else {
                    push(name, "change", nullptr);
                }
                ScriptMember* stored;
                {
                    LegacyDataChangesSuspended serverChange(m_player);
                    stored = data->setMember(name, value, 0);
                }
                if (stored != nullptr) {
                    // A member hidden by a local removal shows again.
                    stored->clearFlags(kMemberDontEnum);
                    stored->setSyncState(0);
                }
                m_owner.modified = 1;
                return;
            }
            case kSharedObjectEventSuccess:
                m_owner.modified = 1;
                outcome.acknowledged = true;
                if (in.position() == eventEnd)
                    outcome.syncDue = true;
                while (data != nullptr && in.position() < eventEnd) {
                    ScriptAtom name;
                    if (!readName(&name))
                        return;
                    ScriptMember* member = data->findMember(name, m_player->isCaseSensitive());
                    if (member == nullptr)
                        continue;
                    const uint8_t state = member->getSyncState();
                    if (state == (PlayerSharedObject::kSyncSent | PlayerSharedObject::kSyncChanged)) {
                        // Changed again while in flight: it goes out with
                        // the next changes.
                        member->setSyncState(PlayerSharedObject::kSyncChanged);
                        m_owner.changesToSend = 1;
                    } else if (state == PlayerSharedObject::kSyncSent) {
                        push(name, "success", nullptr);
                        member->setSyncState(0);
                        const ScriptAtom value = member->value.atom();
                        // A removal the server took is gone for good.
                        if (value.isUndefined() || value.isNull()) {
                            LegacyDataChangesSuspended taken(m_player);
                            data->deleteMember(name);
                        }
                    }
                }
                return;
            case kSharedObjectEventSendMessage:
                callFromPayload(eventEnd);
                return;
            case kSharedObjectEventClear:
                m_owner.resetData(true);
                push(ScriptAtom::undefined(), "clear", nullptr);
                m_owner.modified = 1;
                outcome.syncDue = true;
                outcome.acknowledged = true;
                return;
            case kSharedObjectEventRemove: {
                ScriptAtom name;
                if (data == nullptr || !readName(&name))
                    return;
                ScriptMember* member = data->findMember(name, m_player->isCaseSensitive());
                const bool wasSent =
                    member != nullptr && (member->getSyncState() & PlayerSharedObject::kSyncSent) != 0;
                int deleted = 0;
                if (member != nullptr) {
                    LegacyDataChangesSuspended serverRemoval(m_player);
                    deleted = data->deleteMember(name);
                }
                if (deleted != 0) {
                    push(name, "delete", nullptr);
                    if (wasSent)
                        outcome.acknowledged = true;
                }
                m_owner.modified = 1;
                return;
            }
            default:
                m_owner.applyConnectionEvent(event, m_reader, outcome);
                return;
        }
    }

    bool report(bool syncDue) override {
        ScriptObject* changes = m_changes.atom().objectValue();
        if (changes->getArrayLength() == 0 && !syncDue)
            return false;
        ScriptAtom list = m_changes.atom();
        m_owner.callHandler("onSync", &list, 1);
        return true;
    }

private:
    // A u16-length name of the message as a member name; false past the end.
    bool readName(ScriptAtom* out) {
        OwnedText text(m_values.buffer().readString(TagRecordWriter::kShortString));
        if (m_values.buffer().readError() || text.get() == nullptr)
            return false;
        *out = m_player->cStringToStringAtom(text.get(), m_player->getContentVersion());
        return true;
    }

    // {name, code, oldValue} onto the change list; no name for "clear",
    // no oldValue for a member that did not exist.
    void push(ScriptAtom name, const char* code, const RCScriptAtom* oldValue) {
        ScriptObject* info = m_player->newScriptObject(0);
        m_player->initAsInstanceOf(info, "Object");
        m_changes.atom().objectValue()->pushElement(ScriptAtom::ofObject(info), 0);
        if (!name.isUndefined())
            info->setMember(m_player->cStringToStringAtom("name", m_player->getContentVersion()), name, 0);
        info->setStringMember("code", code);
        if (oldValue != nullptr)
            info->setMember(m_player->cStringToStringAtom("oldValue", m_player->getContentVersion()),
                            oldValue->atom(), 0);
    }

    // The payload of a send-message event: the handler name, then its
    // arguments; the legacy object's method of that name runs, unless the
    // name is one of the object's own.
    void callFromPayload(int32_t eventEnd) {
        ScriptAtom handler;
        m_values.readValue(&handler, false);
        if (m_values.inputError() || !handler.isString())
            return;
        RCScriptAtom arguments[kMostCallArguments];
        int count = 0;
        while (count < kMostCallArguments && m_values.buffer().position() < eventEnd) {
            ScriptAtom value;
            m_values.readValue(&value, false);
            if (m_values.inputError())
                return;
            arguments[count++].assign(value);
        }
        OwnedText name(m_player->atomToCString(handler));
        if (name.get() == nullptr || isReservedHandlerName(name.get()))
            return;
        ScriptAtom passed[kMostCallArguments];
        for (int i = 0; i < count; i++)
            passed[i] = arguments[i].atom();
        m_owner.callHandler(name.get(), passed, count);
    }

    PlayerSharedObject& m_owner;
    CorePlayer* m_player;
    TagRecordWriter& m_reader;
    Amf0Serializer m_values;
    RCScriptAtom m_changes;
};

}  // namespace

void PlayerSharedObject::applySyncEvents(TagRecordWriter& reader, int32_t end, uint8_t) {
    LegacySyncEvents events(*this, reader, end);
    runSyncEvents(events, reader, end);
}

int PlayerSharedObject::writeRemoteChanges(TagRecordWriter& message) {
    ScriptObject* data = dataObject();
    if (data == nullptr)
        return 0;
    int written = 0;
    ScriptMemberIterator members(data, false);
    while (ScriptMember* member = members.next()) {
        if (!isSyncedMember(member) || member->getSyncState() != kSyncChanged)
            continue;
        const ScriptAtom value = member->value.atom();
        const bool removal = value.isUndefined() || value.isNull();
        // Each value starts a table of its own.
        Amf0Serializer values(m_player, false);
        if (!removal) {
            values.writeValue(value, true);
            // A value the codec cannot express stays changed here.
            if (values.outputError())
                continue;
        }
        OwnedText name(m_player->atomToCString(member->getName()));
        member->setSyncState(kSyncSent);
        const int32_t lengthAt = beginSharedObjectEvent(
            message, removal ? kSharedObjectEventRequestRemove : kSharedObjectEventRequestChange);
        message.writeString(name.get() != nullptr ? name.get() : "", TagRecordWriter::kShortString);
        if (!removal)
            message.writeBytes(values.buffer().data(), values.buffer().position());
        endSharedObjectEvent(message, lengthAt);
        written++;
    }
    return written;
}

void PlayerSharedObject::returnSentChanges() {
    ScriptObject* data = dataObject();
    if (data == nullptr)
        return;
    ScriptMemberIterator members(data, false);
    while (ScriptMember* member = members.next()) {
        if ((member->getSyncState() & kSyncSent) != 0) {
            member->setSyncState(kSyncChanged);
            changesToSend = 1;
        }
    }
}
